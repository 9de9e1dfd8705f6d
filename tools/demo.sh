#!/usr/bin/env bash
# Sets everything up, builds, and runs the demo from the repository root.
# Without a display it runs the real program on a private X server (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/pixora
fi

echo "demo: no display here, so pixora runs on a private X server (Xvfb) with Mesa's CPU Vulkan driver"
exec xvfb-run -a -s "-screen 0 960x480x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 build/pixora
