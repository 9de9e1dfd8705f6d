#!/usr/bin/env bash
# Measures what a frame costs in this checkout against an earlier revision, in
# paired runs on this machine: both builds run the same measures one after the
# other, in alternating order, several times, and each figure is printed as the
# ratio of this checkout's value to REV's, with its spread over the pairs.
# Ratios hold on a noisy machine where single figures do not.
#   tools/bench-compare.sh REV [--runs N] [--frames N] [--capture-seconds S]
# The measures: pixora-bench at rows 40, 180 and 300 (frame rate, the CPU's
# update and render, the whole process's CPU time and page faults per frame,
# and at row 40 the empty frame rate), and pixora-capture over the first
# seconds at 960x540 in one process (the wait for the GPU and the wall time
# per frame).
# REV is built in a scratch worktree under $PIXORA_CACHE/bench-compare/ (kept
# for the next comparison with the same commit, using the same SDL3 cache);
# this checkout, uncommitted changes included, in build-bench/. Each build
# runs from its own tree, with the shaders, assets and track files it made.
# A measuring tool run by hand: no test or CI step judges by it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/debian.sh"

usage() {
  echo "usage: tools/bench-compare.sh REV [--runs N] [--frames N] [--capture-seconds S]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
rev=$1
shift
runs=3
frames=200
capture_seconds=6
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:-}; shift 2 ;;
    --frames) frames=${2:-}; shift 2 ;;
    --capture-seconds) capture_seconds=${2:-}; shift 2 ;;
    *) usage ;;
  esac
done
for n in "$runs" "$frames" "$capture_seconds"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || usage
done
sha=$(git -C "$root" rev-parse --verify --quiet "$rev^{commit}") || {
  echo "bench-compare: $rev names no commit of this repository" >&2
  exit 2
}
say() { echo "bench-compare: $*" >&2; }

"$root/tools/setup.sh" run >&2

# Configures and builds the two measuring programs (and the data they read) in $1/$2.
build_tree() {
  local tree=$1 build=$2
  if [ -e "$root/.deps/sdl3" ] && [ ! -e "$tree/.deps/sdl3" ]; then
    mkdir -p "$tree/.deps"
    ln -sfn "$(readlink -f "$root/.deps/sdl3")" "$tree/.deps/sdl3"
  fi
  cmake -S "$tree" -B "$tree/$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPIXORA_WERROR=OFF \
    >/dev/null
  cmake --build "$tree/$build" -j"$(nproc)" --target pixora-bench pixora-capture >/dev/null
}

theirs="$PIXORA_CACHE/bench-compare/$sha"
git -C "$root" worktree prune
if [ "$(git -C "$theirs" rev-parse HEAD 2>/dev/null || true)" != "$sha" ]; then
  rm -rf "$theirs"
  mkdir -p "$(dirname "$theirs")"
  git -C "$root" worktree add --detach --quiet "$theirs" "$sha"
fi
say "building $rev ($(git -C "$root" rev-parse --short "$sha")) in $theirs"
build_tree "$theirs" build
say "building this checkout in build-bench/"
build_tree "$root" build-bench

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One measure of one build: prints "name value" lines.
measure() {
  local tree=$1 build=$2 out="$scratch/out.txt" row
  for row in 40 180 300; do
    (cd "$tree" && xvfb-run -a -s "-screen 0 960x480x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 \
      "$build/pixora-bench" --frames "$frames" --row "$row") >"$out" 2>"$scratch/err.txt" || {
      say "pixora-bench failed in $tree:"
      cat "$scratch/err.txt" >&2
      exit 1
    }
    awk -v row="$row" '
      /^demo frame rate/ { print "row" row ".frames/s", $4 }
      /^update \+ render CPU/ { print "row" row ".cpu_ms", $6 }
      /^process CPU/ { print "row" row ".process_cpu_ms", $3 }
      /^page faults/ { sub(",", "", $4); print "row" row ".faults/frame", $4 }
      /^empty frame rate/ && row == 40 { print "empty.frames/s", $4 }' "$out"
  done
  local jobs=()
  if "$tree/$build/pixora-capture" --help | grep -q -- --jobs; then
    jobs=(--jobs 1)
  fi
  (cd "$tree" && xvfb-run -a -s "-screen 0 960x480x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 \
    "$build/pixora-capture" --size 960x540 --duration "$capture_seconds" "${jobs[@]}" \
    --video "$scratch/capture.mp4") >"$out" 2>"$scratch/err.txt" || {
    say "pixora-capture failed in $tree:"
    cat "$scratch/err.txt" >&2
    exit 1
  }
  awk '
    function before_unit(line) { sub(/ ms\/frame.*/, "", line); n = split(line, w, " "); return w[n] }
    /wait for the GPU/ { print "capture.gpu_wait_ms", before_unit($0) }
    /^  wall / { print "capture.wall_ms", before_unit($0) }
    /^  page faults/ { sub(",", "", $4); print "capture.faults/frame", $4 }' "$out"
}

results="$scratch/results.txt"
for ((i = 1; i <= runs; i++)); do
  say "pair $i of $runs"
  if ((i % 2)); then order=(theirs ours); else order=(ours theirs); fi
  for who in "${order[@]}"; do
    if [ "$who" = theirs ]; then
      measure "$theirs" build | sed "s/^/$i theirs /" >>"$results"
    else
      measure "$root" build-bench | sed "s/^/$i ours /" >>"$results"
    fi
  done
done

echo "this checkout against $rev ($(git -C "$root" rev-parse --short "$sha")), $runs pairs on $(nproc) cores;"
echo "ratio = this checkout / $rev: the median of the pairs' ratios, then their lowest and highest"
echo "(frames/s: higher is better; ms and faults: lower is better)"
awk '
  { value[$1, $2, $3] = $4; if (!($3 in seen)) { seen[$3] = 1; names[++count] = $3 }; pairs = $1 > pairs ? $1 : pairs }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    printf "%-22s %12s %12s %9s  %s\n", "figure", "REV", "this", "ratio", "spread"
    for (k = 1; k <= count; k++) {
      name = names[k]; n = 0; m = 0; r = 0
      for (p = 1; p <= pairs; p++) {
        if ((p, "theirs", name) in value) a[++n] = value[p, "theirs", name]
        if ((p, "ours", name) in value) b[++m] = value[p, "ours", name]
        if ((p, "theirs", name) in value && (p, "ours", name) in value && value[p, "theirs", name] > 0)
          q[++r] = value[p, "ours", name] / value[p, "theirs", name]
      }
      lo = hi = ""
      for (i = 1; i <= r; i++) { if (lo == "" || q[i] < lo) lo = q[i]; if (hi == "" || q[i] > hi) hi = q[i] }
      printf "%-22s %12s %12s %9s  %s\n", name,
        n ? sprintf("%.2f", median(a, n)) : "-", m ? sprintf("%.2f", median(b, m)) : "-",
        r ? sprintf("%.2f", median(q, r)) : "-", r ? sprintf("%.2f-%.2f", lo, hi) : "(not measured by both)"
      delete a; delete b; delete q
    }
  }' "$results"
