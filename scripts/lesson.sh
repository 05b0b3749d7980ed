#!/bin/sh
# The two commands of the README:
#   scripts/lesson.sh run    install what is missing, build, start the lesson
#   scripts/lesson.sh test   install what is missing, build with warnings as
#                            errors, run the suite under AddressSanitizer and
#                            UndefinedBehaviorSanitizer (with the soak), run the
#                            fuzz targets for a bounded time, check under strace
#                            what the program opens and starts, then run the
#                            whole suite (ctest)
set -eu
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)

build() {  # build DIR [cmake options...]
  dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
  run)
    scripts/install-deps.sh
    build build -DCMAKE_BUILD_TYPE=Release -DLESSON_TESTS=OFF -DLESSON_BENCH=OFF
    exec build/lesson
    ;;
  test)
    scripts/install-deps.sh --test
    # Line tables only (-g1): enough for every backtrace, and much less to compile.
    build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DLESSON_WERROR=ON
    # The suite again under the sanitizers, at -O1: the cases in one process (a
    # process per case would load the lesson some 1300 times at sanitizer
    # speed), then the soak's million ticks.
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DLESSON_WERROR=ON \
      -DLESSON_SANITIZE=ON -DLESSON_BENCH=OFF
    (cd build-asan && export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 &&
      ./lesson_tests --gtest_brief=1 && ctest --output-on-failure -R '^Soak[.]')
    scripts/fuzz.sh "${LESSON_FUZZ_SECONDS:-60}"
    scripts/check-syscalls.sh build-test
    (cd build-test && ctest --output-on-failure -j "$JOBS")
    ;;
  *)
    echo "usage: scripts/lesson.sh run|test" >&2
    exit 2
    ;;
esac
