#!/bin/sh
# Generates the lesson's sounds with sox:
#   exercises/sounds/right.ogg  a bright short chime: three rising sine partials struck one after another
#   exercises/sounds/wrong.ogg  a soft low tone that sinks a little, gentle rather than a buzzer
#   summary/sounds/page01.ogg   the opening cue of the summary's first half (plants): a calm rising
#                               arpeggio of soft bell tones over a held chord, about 6 s
#   summary/sounds/page18.ogg   the opening cue of its second half (digestion): the same voice in a
#                               lower, falling figure, about 6 s
# Both are mono, 22050 Hz Ogg Vorbis, normalised to -3 dBFS, faded in and out so they
# start and stop without a click.
set -eu
# Repeatable: sox's dither noise and the Ogg stream's serial number come from a fixed
# seed, so the same script writes the same bytes.
SOX_OPTS="-R${SOX_OPTS:+ $SOX_OPTS}"
export SOX_OPTS
content="$(cd "$(dirname "$0")/.." && pwd)/content"
out="$content/exercises/sounds"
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

# The summary cues: soft bell tones (a sine with a quiet octave, struck and decaying)
# one after another over a low held chord, quiet (normalised to -9 dBFS) so that they sit
# under the learner's reading. Each bell is padded so that it starts at its time in the cue.
out="$content/summary/sounds"
mkdir -p "$out"
bell() {  # name frequency start length
    sox -n $fmt "$tmp/$1a.wav" synth "$4" sine "$2" fade h 0.02 "$4" "$4" vol 0.5
    sox -n $fmt "$tmp/$1b.wav" synth "$4" sine "$(echo "$2 * 2" | bc -l)" fade h 0.02 "$4" "$4" vol 0.12
    sox -m "$tmp/$1a.wav" "$tmp/$1b.wav" "$tmp/$1.wav" fade l 0 "$4" "$4" pad "$3" 0
}
cue() {  # name length chord-frequencies -- bell "frequency:start" pairs
    name=$1 len=$2 chord=$3
    shift 3
    sox -n $fmt "$tmp/pad.wav" synth "$len" sine $chord fade h 0.8 "$len" 1.5 vol 0.08
    parts="$tmp/pad.wav"
    i=0
    for fs in "$@"; do
        i=$((i + 1))
        bell "$name$i" "${fs%%:*}" "${fs##*:}" 1.6
        parts="$parts $tmp/$name$i.wav"
    done
    sox -m $parts $fmt "$tmp/$name.wav" trim 0 "$len" fade t 0 "$len" 0.6 norm -9
    sox "$tmp/$name.wav" -C 0 "$out/$name.ogg"
}
# C major, rising: C5 E5 G5 C6 E6, then a last G5
cue page01 6 "261.63" 523.25:0 659.26:0.7 783.99:1.4 1046.50:2.1 1318.51:2.9 783.99:3.9
# A minor, falling: E6 C6 A5 E5 C5, then a last A5
cue page18 6 "220.00" 1318.51:0 1046.50:0.7 880.00:1.4 659.26:2.1 523.25:2.9 880.00:3.9
