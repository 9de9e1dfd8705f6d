#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the whole suite in build/,
# then the tests that need no GPU again under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then every fuzz target for a
# minute in build-fuzz/. Warnings are errors in all three.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

tools/setup.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DPIXORA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPIXORA_SANITIZE=ON -DBUILD_TESTING=ON -DPIXORA_WERROR=ON >/dev/null
cmake --build build-asan --target unit_tests -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j"$jobs"
# Every fuzz target for a minute under the sanitizers, in a clang build of its own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXORA_FUZZ=ON -DPIXORA_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j"$jobs"
fuzz/run.sh 60 build-fuzz
echo "test: every test passed"
