#!/bin/sh
# Generates the two answer-feedback sounds of the exercises with sox:
#   right.ogg  a bright short chime: three rising sine partials struck one after another
#   wrong.ogg  a soft low tone that sinks a little, gentle rather than a buzzer
# Both are mono, 22050 Hz Ogg Vorbis, normalised to -3 dBFS, faded in and out so they
# start and stop without a click.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/content/exercises/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

fmt="-r 22050 -c 1 -b 16"

# One partial: a sine of $2 Hz, $3 s long, with $4 s of silence before it and $5 s after
# (so every partial spans the 0.6 s of the chime); a 10 ms half-sine attack, then a decay over the
# whole note (the "l" fade is logarithmic: it falls fast, then lingers, like a bell).
partial() {
    sox -n $fmt "$tmp/$1.wav" synth "$3" sine "$2" fade h 0.01 fade l 0 "$3" "$3" pad "$4" "$5" vol 0.5
}
partial c 1046.50 0.50 0.00 0.10   # C6
partial e 1318.51 0.46 0.07 0.07   # E6
partial g 1567.98 0.42 0.14 0.04   # G6
sox -m "$tmp/c.wav" "$tmp/e.wav" "$tmp/g.wav" $fmt "$tmp/right.wav" trim 0 0.6 fade t 0 0.6 0.1 norm -3
sox "$tmp/right.wav" -C 2 "$out/right.ogg"

# The low tone: 210 Hz sinking to 180 Hz, with a quiet octave for body.
sox -n $fmt "$tmp/low.wav" synth 0.45 sine 210-180 fade h 0.03 0.45 0.2
sox -n $fmt "$tmp/oct.wav" synth 0.45 sine 420-360 fade h 0.03 0.45 0.25 vol 0.25
sox -m "$tmp/low.wav" "$tmp/oct.wav" $fmt "$tmp/wrong.wav" lowpass 1200 norm -3
sox "$tmp/wrong.wav" -C 2 "$out/wrong.ogg"
