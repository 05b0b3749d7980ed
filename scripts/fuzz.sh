#!/bin/sh
# Builds the libFuzzer targets of tests/fuzz/ with clang (ASan + UBSan) and runs
# each for a bounded time over a copy of its committed seed corpus.
#   scripts/fuzz.sh [SECONDS]     (default 60 per target)
# A crash, a leak or a sanitizer report fails the run; the input that caused it
# is left in build-fuzz/artifacts/.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
JOBS=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLESSON_FUZZ=ON -DLESSON_TESTS=OFF -DLESSON_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS"
mkdir -p build-fuzz/artifacts
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$target" ] && cp "tests/fuzz/corpus/$target"/* "$corpus"/
  echo "fuzzing $target for ${SECONDS_EACH}s"
  dict=""
  [ -f "tests/fuzz/$target.dict" ] && dict="-dict=tests/fuzz/$target.dict"
  if ! build-fuzz/"$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=4096 -print_final_stats=1 $dict \
       -artifact_prefix=build-fuzz/artifacts/ "$corpus" > "build-fuzz/$target.log" 2>&1; then
    tail -60 "build-fuzz/$target.log"
    rm -rf "$corpus"
    echo "$target: failed" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/$target.log" || true
  rm -rf "$corpus"
done
