#!/usr/bin/env bash
# Sets everything up, builds, and plays the demo from the repository root.
# Without a display there is nothing to watch it on, so it renders the whole
# demo offscreen (on a private X server, Xvfb) into a video with its music and
# a contact sheet, and says where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/setup.sh run
# Only what runs: the program (or the capture tool) with its shaders, assets
# and track files; no tests or benchmarks, so no GoogleTest or Google Benchmark.
# Warnings are shown but stop nothing: a newer compiler must not keep a viewer
# from the demo.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPIXORA_WERROR=OFF >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build -j"$(nproc)" --target pixora
  exec build/pixora
fi
cmake --build build -j"$(nproc)" --target pixora-capture

echo "demo: no display here, so the whole demo is rendered offscreen into a video (a few minutes)"
mkdir -p out
xvfb-run -a -s "-screen 0 960x480x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 \
  build/pixora-capture --size 960x540 --video out/pixora.mp4 --contact-sheet out/pixora-contact.png
echo "demo: watch $root/out/pixora.mp4 (the demo with its music)"
echo "demo: and see $root/out/pixora-contact.png (frames over the whole demo)"
