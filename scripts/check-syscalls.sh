#!/bin/sh
# Runs the lesson under strace over a scripted tour of every screen, headless
# and (when Xvfb is installed) in a real window, and fails if the program
#   - opens a file for writing, other than the screenshots it was asked for,
#   - opens a network socket (only local AF_UNIX sockets, to the X server and
#     the sound server, are allowed),
#   - opens a typeface, a font configuration or a content file of its own,
#   - starts another program.
#   scripts/check-syscalls.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
lesson=$build/lesson
work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A tour of every screen: the title, every exercise page with a feedback, back
# to the menu, every summary page, and a screenshot on the way.
tour=$work/tour.txt
{
  echo "tick 42"; echo "click sce2"; echo "tick 6"
  i=1
  while [ $i -le 28 ]; do echo "click Options/MQ_A"; echo "tick 20"; echo "press N"; echo "tick 2"; i=$((i + 1)); done
  echo "screenshot $work/shot.png"
  echo "click MainB"; echo "tick 42"; echo "click s"; echo "tick 2"
  i=1
  while [ $i -le 36 ]; do echo "press summary/N"; echo "tick 2"; i=$((i + 1)); done
  echo "state"
} > "$tour"

check() {  # check LOG WHAT
  log=$1
  what=$2
  bad=$work/bad
  : > "$bad"
  # Writes: any open with a write flag on a path outside /dev/ and other than the
  # screenshot (written to a temporary name beside it, ".shot.png.XXXXXX", then renamed).
  grep -E 'open(at)?\(.*O_(WRONLY|RDWR|CREAT|TRUNC)|creat\(' "$log" \
    | grep -vE "\"/dev/|\"$work/\.?shot\.png" >> "$bad" || true
  # Network sockets: anything but AF_UNIX (and netlink, which libc uses to read its own interfaces).
  grep -E '(^|[^_])socket\(' "$log" | grep -vE 'socket\((AF_UNIX|AF_LOCAL|AF_NETLINK)' >> "$bad" || true
  # Typefaces, font configuration and content files.
  grep -E 'open(at)?\(.*(\.(ttf|otf|pfb|pfa|woff2?|svg|ogg|json)"|/etc/fonts/|/fontconfig/|fonts\.conf)' "$log" >> "$bad" || true
  # Other programs: every execve after the lesson's own.
  grep -E 'execve\(' "$log" | grep -v "execve(\"$lesson\"" >> "$bad" || true
  if [ -s "$bad" ]; then
    echo "$what: the lesson did what it must not:" >&2
    sort -u "$bad" | head -40 >&2
    return 1
  fi
  echo "$what: no file written but the screenshot, no network socket, no font or content file, no other program"
}

SDL_AUDIODRIVER=dummy strace -f -qq -e trace=%file,%network,%process -o "$work/headless.log" \
  "$lesson" --headless --script "$tour" > /dev/null
check "$work/headless.log" "headless"

if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
  display=:$((90 + $$ % 800))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=$display strace -f -qq -e trace=%file,%network,%process -o "$work/window.log" "$lesson" &
  traced=$!
  sleep 3
  # Click through the menu into the exercises and back, then quit with Exit.
  DISPLAY=$display xdotool mousemove 480 580 click 1 sleep 1 mousemove 180 726 click 1 sleep 2 \
    mousemove 700 580 click 1 sleep 1 mousemove 180 726 click 1 sleep 2 mousemove 70 726 click 1 || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$traced" 2>/dev/null || break; sleep 1; done
  kill "$traced" 2>/dev/null || true
  wait "$traced" || true
  check "$work/window.log" "window"
else
  echo "window: skipped (Xvfb or xdotool is not installed)"
fi
