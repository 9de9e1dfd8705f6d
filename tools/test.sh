#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the whole suite in build/,
# then the tests that need no GPU again under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then every fuzz target for a
# minute in build-fuzz/ (warnings are errors in all three), then, on Debian
# 12, where the releases are built, the release packages where a viewer
# would run them (tools/release-check.sh).
#   tools/test.sh            all of that
#   tools/test.sh --quick    the set-up, the whole build and the unit tests
#                            (what CI's fresh-machine check asks of a new machine)
# PIXORA_FUZZ_SECONDS: how long each fuzz target runs (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
quick=false
. tools/lib/debian.sh
# Each stage says how long it took, so CI's log shows where its time goes.
stage_start=$(date +%s)
stage_done() {
  echo "test: $1 took $(elapsed_since "$stage_start")"
  stage_start=$(date +%s)
}
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: tools/test.sh [--quick]" >&2; exit 2 ;;
esac

tools/setup.sh test
stage_done "the set-up"
. tools/lib/build.sh
configure_build ON
cmake --build build -j"$jobs"
stage_done "the build"
if $quick; then
  ctest --test-dir build -L unit --output-on-failure -j"$jobs"
  stage_done "the unit tests"
  echo "test: the build and the unit tests passed (--quick: no program tests, sanitizers, fuzzing or release check)"
  exit 0
fi
ctest --test-dir build --output-on-failure -j"$jobs"
stage_done "the tests"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPIXORA_SANITIZE=ON -DBUILD_TESTING=ON -DPIXORA_WERROR=ON >/dev/null
cmake --build build-asan --target unit_tests -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j"$jobs"
stage_done "the sanitizer build and its unit tests"
# Every fuzz target under the sanitizers, in a clang build of its own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXORA_FUZZ=ON -DPIXORA_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j"$jobs"
fuzz/run.sh "${PIXORA_FUZZ_SECONDS:-60}" build-fuzz
stage_done "the fuzz build and its targets"

codename=$(debian_codename)
if [ "$codename" = bookworm ]; then
  tools/release-check.sh
  stage_done "the release check"
else
  echo "test: the release packages are built and checked on Debian 12 (bookworm); this is $codename, so not here"
fi
echo "test: every test passed"
