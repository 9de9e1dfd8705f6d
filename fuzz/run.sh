#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time and fails on any
# finding. Usage: fuzz/run.sh SECONDS [BUILD_DIR [TARGET...]] (BUILD_DIR
# defaults to build-fuzz, configured with -DPIXORA_FUZZ=ON; no TARGET: all). Each target starts from the
# committed seeds in fuzz/corpus/<name>/ and the project's own files (up to
# 256 KiB) its SEEDS globs match; the corpus it grows, its log and any finding go under
# FUZZ_OUT/<name>/ (default BUILD_DIR/fuzz-run). FUZZ_JOBS targets run at once
# (default 2). Prints each target's executions and result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:?usage: fuzz/run.sh SECONDS [BUILD_DIR [TARGET...]]}
build=${2:-build-fuzz}
only=("${@:3}")
manifest="$build/fuzz/targets.txt"
out=${FUZZ_OUT:-$build/fuzz-run}
jobs=${FUZZ_JOBS:-2}
[ -f "$manifest" ] || { echo "fuzz: no $manifest; configure $build with -DPIXORA_FUZZ=ON and build fuzz_targets" >&2; exit 2; }
# Absolute paths: a target may change its working directory.
build=$(cd "$build" && pwd)
out=$(mkdir -p "$out" && cd "$out" && pwd)

run_target() {
  local name=$1 seeds=$2
  local dir="$out/$name" exe="$build/fuzz/fuzz_$name"
  mkdir -p "$dir/corpus" "$dir/findings" "fuzz/corpus/$name"
  rm -f "$dir/findings"/*
  local glob file
  for glob in $seeds; do
    for file in $glob; do
      # Large files slow every mutation and hold no structure the small ones lack.
      if [ -f "$file" ] && [ "$(stat -c %s "$file")" -le 262144 ]; then cp "$file" "$dir/corpus/"; fi
    done
  done
  # -close_fd_mask=2: the code's own messages stay out of the log; sanitizer
  # reports still reach it through libFuzzer's copy of stderr.
  local status=0
  "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=2 \
    -artifact_prefix="$dir/findings/" "$dir/corpus" "$root/fuzz/corpus/$name" >"$dir/log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  # Slow units are kept for a look but are no finding: a loaded machine makes them.
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$dir/findings" | grep -v '^slow-unit-')" ]; then
    echo "fuzz: $name FAILED after ${runs:-?} executions (status $status); log $dir/log, findings in $dir/findings/"
    grep -E "ERROR|SUMMARY|runtime error" "$dir/log" | head -n 5 || true
    return 1
  fi
  echo "fuzz: $name ok, ${runs:-?} executions in ${seconds}s, no findings"
}
export -f run_target
export root build out seconds

failed=0
entries=()
while IFS=$'\t' read -r name seeds; do
  [ -n "$name" ] || continue
  if [ ${#only[@]} -gt 0 ] && ! printf '%s\n' "${only[@]}" | grep -qxF "$name"; then
    continue
  fi
  if [ -x "$build/fuzz/fuzz_$name" ]; then
    entries+=("$name"$'\t'"$seeds")
  else
    echo "fuzz: $name is listed but $build/fuzz/fuzz_$name is not built" >&2
    failed=1
  fi
done <"$manifest"
run_entry() { run_target "${1%%$'\t'*}" "${1#*$'\t'}"; }
export -f run_entry
printf '%s\0' "${entries[@]}" | xargs -0 -r -n 1 -P "$jobs" bash -c 'run_entry "$1"' _ || failed=1
[ "$failed" -eq 0 ] || { echo "fuzz: a target failed" >&2; exit 1; }
echo "fuzz: every target ran ${seconds}s without a finding"
