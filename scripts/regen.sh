#!/bin/sh
# The one command that brings every generated file of the lesson and every layout
# trace up to date: builds lesson-contentc (the text engine the generators measure
# with, and the writer of the traces), then runs every command of
# scripts/generated.json in order. Review the diff and commit it with the change.
#
#   scripts/regen.sh            rewrite what is out of date
#   scripts/regen.sh --check    write nothing; fail naming each file that is out of date
#
# BUILD_DIR (default build) is the build folder; LESSON_CONTENTC, when set, is used as it is.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${LESSON_CONTENTC:-}" ]; then
  build=${BUILD_DIR:-$root/build}
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DLESSON_WERROR=ON >/dev/null
  cmake --build "$build" -j 4 --target lesson-contentc >/dev/null
  LESSON_CONTENTC=$build/lesson-contentc
  export LESSON_CONTENTC
fi
exec python3 "$root/scripts/regen.py" "$@"
