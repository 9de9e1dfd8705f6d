#!/usr/bin/env bash
# Sets everything up, builds, and plays the demo from the repository root.
# Without a display there is nothing to watch it on, so it renders the whole
# demo offscreen (on a private X server, Xvfb) into a video with its music and
# a contact sheet, and says where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/setup.sh run
. tools/lib/build.sh
# Only what runs: the program (or the capture tool) with its shaders, assets
# and track files; no tests or benchmarks, so no GoogleTest or Google Benchmark.
target=pixora-capture
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  target=pixora
fi
# A compiler newer than CI's may warn where ours do not: that must not keep a
# viewer from the demo, so it builds again with warnings allowed, and they stay
# allowed in this build folder from then on.
werror=ON
if grep -qx 'PIXORA_WERROR:BOOL=OFF' build/CMakeCache.txt 2>/dev/null; then
  werror=OFF
fi
configure_build OFF "$werror"
if ! cmake --build build -j"$(nproc)" --target "$target"; then
  [ "$werror" = ON ] || exit 1
  echo "demo: the build stopped; building again with warnings allowed (a real error stops it again)" >&2
  configure_build OFF OFF
  cmake --build build -j"$(nproc)" --target "$target"
fi
if [ "$target" = pixora ]; then
  exec build/pixora
fi

echo "demo: no display here, so the whole demo is rendered offscreen into a video (a few minutes)"
mkdir -p out
xvfb-run -a -s "-screen 0 960x480x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 \
  build/pixora-capture --size 960x540 --video out/pixora.mp4 --contact-sheet out/pixora-contact.png
echo "demo: watch $root/out/pixora.mp4 (the demo with its music)"
echo "demo: and see $root/out/pixora-contact.png (frames over the whole demo)"
