#!/usr/bin/env bash
# Checks the release where a viewer would run it: makes the packages with a
# few seconds of video (tools/release.sh), then runs the release tests
# (tests/release) against them: the Linux archive in a clean Debian 12 root
# holding only what runs it, the Windows archive and the cross-compiled sync
# tests under Wine, the video's streams and sound, the notes. The root (a
# tarball) and the Wine prefix are kept in $PIXORA_CACHE between runs.
# Needs root (or sudo) for the root's mounts. tools/test.sh runs it last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ "$(id -u)" -ne 0 ]; then
  exec sudo PIXORA_CACHE="${PIXORA_CACHE:-$HOME/.cache/pixora}" "$0" "$@"
fi
. tools/lib/debian.sh
. tools/lib/roots.sh
. tools/lib/version.sh

tools/release.sh --video-seconds 2
cmake --build build -j"$(nproc)" --target test_release_packages

# What a viewer's machine has to run it: Mesa's Vulkan and GL drivers, an X
# server (Xvfb here) and the X libraries SDL loads.
runtime_packages=(
  mesa-vulkan-drivers libgl1-mesa-dri libvulkan1 xvfb xauth
  libx11-6 libxext6 libxcursor1 libxi6 libxfixes3 libxrandr2 libxss1 libxkbcommon0
)
tarball=$(root_tarball bookworm "$root/out/release-check" runtime "${runtime_packages[@]}")
trap close_roots EXIT
open_root "$tarball"
mkdir -p "$OPEN_ROOT/opt"

mkdir -p "$PIXORA_CACHE/wine"
PIXORA_RELEASE_DIR="$root/out/release" PIXORA_RELEASE_NAME="pixora-$(pixora_version "$root")" \
  PIXORA_RUNTIME_ROOT="$OPEN_ROOT" PIXORA_WINDOWS_BUILD="$root/build-release/windows" \
  WINEPREFIX="$PIXORA_CACHE/wine" \
  build/tests/release/test_release_packages
echo "release-check: the packages run where a viewer runs them"
