#!/usr/bin/env bash
# Runs the whole test suite in these builds:
#   build                a normal build (RelWithDebInfo), every test;
#   build-sanitize       AddressSanitizer and UndefinedBehaviorSanitizer
#                        (Debug), every test;
#   build-sanitize-rel   only the deep-nesting tests again, in an optimised
#                        sanitizer build, whose stack frames are the largest;
#   build-reflex         with RE/flex installed: every scanner built with
#                        RE/flex (-DUSE_REFLEX=ON), every test, and the
#                        checks of lexgen against RE/flex.
# RE/flex is taken from REFLEX_PREFIX (a folder with bin/reflex,
# lib/libreflex.a and include/reflex/), or from the folder above the
# `reflex` on PATH. Without it that build is skipped, with a line saying so.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DWERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# A folder that holds a whole RE/flex install, or nothing.
reflex_prefix() {
  local p=${REFLEX_PREFIX:-}
  if [ -z "$p" ] && command -v reflex >/dev/null 2>&1; then
    p=$(cd "$(dirname "$(command -v reflex)")/.." && pwd)
  fi
  [ -n "$p" ] && [ -x "$p/bin/reflex" ] && [ -f "$p/include/reflex/flexlexer.h" ] &&
    { [ -f "$p/lib/libreflex.a" ] || [ -f "$p/lib/libreflex.so" ]; } && echo "$p"
  return 0
}

run_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF
cmake -S . -B build-sanitize-rel -G Ninja -DWERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF
cmake --build build-sanitize-rel -j "$jobs" --target tarnel_nesting_test
ctest --test-dir build-sanitize-rel --output-on-failure -j "$jobs" --no-tests=error -R '^Nesting\.'

reflex=$(reflex_prefix)
if [ -n "$reflex" ]; then
  run_build build-reflex -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_BENCHMARKS=OFF \
    -DUSE_REFLEX=ON -DCMAKE_PREFIX_PATH="$reflex"
  echo "All tests passed (normal, sanitizer and RE/flex builds)."
else
  echo "Skipped the RE/flex build: no RE/flex found (set REFLEX_PREFIX to an install, or put reflex on PATH)."
  echo "All tests passed (normal and sanitizer builds)."
fi
