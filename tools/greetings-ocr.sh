#!/usr/bin/env bash
# Reads the demo's greetings as a viewer's eye would: captures the whole demo
# at 1280x720, four frames a second, has an OCR engine (tesseract, sparse
# text) read every frame, and prints for each greeting the moments at which
# every word of three letters or more was read in one frame. A greeting read
# in fewer than two frames is marked.
#   tools/greetings-ocr.sh [--keep DIR]
# --keep DIR keeps the frames (frame-NNNN.png, frame k at k/4 s) and what the
# engine read of each (frame-NNNN.txt) there; otherwise they go with the run.
# A measuring tool run by hand: no test or CI step judges by it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. tools/lib/build.sh

usage() {
  echo "usage: tools/greetings-ocr.sh [--keep DIR]" >&2
  exit 2
}
keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) [ $# -ge 2 ] || usage; keep=$2; shift 2 ;;
    *) usage ;;
  esac
done
say() { echo "greetings-ocr: $*" >&2; }

readonly RATE=4
readonly SIZE=1280x720
readonly GREETS=assets/greets.glb

tools/setup.sh measure >&2
[ -f build/CMakeCache.txt ] || configure_build OFF
cmake --build build -j"$(nproc)" --target pixora-capture >/dev/null

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work=$(cd "$keep" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

say "capturing the demo at $SIZE, $RATE frames a second"
xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 \
  build/pixora-capture --rate "$RATE" --size "$SIZE" --video "$work/demo.mp4" >/dev/null
rm -f "$work"/frame-*.png "$work"/frame-*.txt
# Frame k of the video is the demo at k / RATE seconds; ffmpeg counts from 1.
ffmpeg -loglevel error -i "$work/demo.mp4" -fps_mode passthrough -start_number 0 "$work/frame-%04d.png"
frames=$(find "$work" -maxdepth 1 -name 'frame-*.png' | wc -l)
say "reading $frames frames"
find "$work" -maxdepth 1 -name 'frame-*.png' -print0 | sort -z |
  xargs -0 -P "$(nproc)" -I{} sh -c 'OMP_THREAD_LIMIT=1 tesseract "$1" "${1%.png}" --psm 11 >/dev/null 2>&1' _ {}

# The greetings are the meshes of the greets file, each named by its text.
mapfile -t greetings < <(grep -ao '"meshes":\[.*\]' "$GREETS" | grep -o '"name":"[^"]*"' |
  sed 's/^"name":"//; s/"$//' | awk '!seen[$0]++')
[ ${#greetings[@]} -gt 0 ] || { say "$GREETS names no greetings"; exit 1; }

# Each frame's words, upper case, one line a frame: "<k> WORD WORD ...".
words=$(for f in "$work"/frame-*.txt; do
  k=${f##*/frame-}
  k=$((10#${k%.txt}))
  printf '%d %s\n' "$k" "$(tr -c 'A-Za-z0-9\n' ' ' < "$f" | tr 'a-z' 'A-Z' | tr '\n' ' ')"
done)

read_whole=0
for greeting in "${greetings[@]}"; do
  # The words a reader must see: three letters or more.
  wanted=$(tr ' ' '\n' <<<"$greeting" | awk 'length($0) >= 3' | tr '\n' ' ')
  times=$(awk -v wanted="$wanted" -v rate="$RATE" '
    BEGIN { n = split(wanted, w, " ") }
    {
      delete have
      for (i = 2; i <= NF; i++) have[$i] = 1
      for (i = 1; i <= n; i++) if (!(w[i] in have)) next
      printf "%.2fs ", $1 / rate
    }' <<<"$words")
  count=$(wc -w <<<"$times")
  mark=" "
  if [ "$count" -ge 2 ]; then
    read_whole=$((read_whole + 1))
  else
    mark="!"
  fi
  printf '%s %-24s %3d frames  %s\n' "$mark" "$greeting" "$count" "$times"
done
echo "greetings-ocr: $read_whole of ${#greetings[@]} greetings read whole in at least 2 frames"
