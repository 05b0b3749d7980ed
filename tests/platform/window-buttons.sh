#!/bin/sh
# In a real window under Xvfb: a right or a middle click on Exit leaves the
# lesson running, as every desktop application ignores them on a button; a
# click of the primary button quits it. Skipped (status 77) without Xvfb or
# xdotool.
#   window-buttons.sh LESSON_BINARY
set -eu
lesson=$1
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "skipped: no Xvfb or xdotool"; exit 77; }
display=:$((100 + $$ % 700))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$lesson" &
run=$!
DISPLAY=$display xdotool search --sync --onlyvisible --pid "$run" > /dev/null
sleep 2  # the title's first frames
# Exit stands at the bottom left of the 1024 x 768 window, which shows the stage 1:1.
DISPLAY=$display xdotool mousemove 60 730 click 3 sleep 0.3 click 2 sleep 0.5
if ! kill -0 "$run" 2>/dev/null; then
  echo "a right or middle click on Exit quit the lesson" >&2
  exit 1
fi
DISPLAY=$display xdotool click 1
for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$run" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$run" 2>/dev/null; then
  kill "$run"
  echo "a primary click on Exit did not quit the lesson" >&2
  exit 1
fi
wait "$run"
echo "only the primary button acts on Exit"
