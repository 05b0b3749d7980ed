#!/bin/sh
# Rewrites the layout traces in tests/golden/layout/ (one file per screen: the
# main menu, each exercise page, each summary page) from the current sources,
# then shows what changed. Run it after an intended change to any text, style,
# typeface or layout rule, review the diff, and commit the traces with the change.
#
#   scripts/update-layout-goldens.sh [BUILD_DIR]     (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DLESSON_WERROR=ON >/dev/null
cmake --build "$build" -j 6 --target lesson_tests
rm -f "$root"/tests/golden/layout/*.txt
LESSON_UPDATE_GOLDENS=1 "$build/lesson_tests" --gtest_filter='Screens/LayoutGolden.*' --gtest_brief=1 >/dev/null
"$build/lesson_tests" --gtest_filter='Screens/LayoutGolden.*:LayoutGoldenFiles.*' --gtest_brief=1
cd "$root" && git status --short -- tests/golden/layout && git diff --stat -- tests/golden/layout | tail -1
