#!/usr/bin/env bash
# Installs everything pixora needs on a Debian 12 machine: the Debian packages,
# and SDL3, which Debian 12 does not package. SDL3 is built from Debian 13's
# source package, fetched through a private apt configuration so the machine's
# own sources stay untouched, and installed into .deps/sdl3 inside the checkout.
# A second run finds everything in place and says so in one line.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/.deps/sdl3"
work="$root/.deps/work"

packages=(
  build-essential cmake pkg-config git ca-certificates
  libglm-dev libtinygltf-dev libstb-dev glslc spirv-tools
  mesa-vulkan-drivers libvulkan1 xvfb xauth xdotool x11-apps
  libgtest-dev libgmock-dev libbenchmark-dev ffmpeg libcli11-dev libncurses-dev
  # the tracker editor's end-to-end test runs it in a terminal
  tmux
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes, and the
  # JSON library tinygltf is compiled with inside the GLB target
  clang libclang-rt-14-dev nlohmann-json3-dev
  # SDL3's build needs for X11 and ALSA/PulseAudio
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev libx11-xcb-dev libasound2-dev libpulse-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || echo "$p"
  done
}

sdl3_present() {
  [ -f "$prefix/lib/cmake/SDL3/SDL3Config.cmake" ] ||
    [ "$(dpkg-query -W -f='${Status}' libsdl3-dev 2>/dev/null)" = "install ok installed" ]
}

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -eq 0 ] && sdl3_present; then
  echo "setup: all packages and SDL3 are already in place, nothing to do"
  exit 0
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if sdl3_present; then
  echo "setup: SDL3 already present"
  exit 0
fi

# The archive the machine already uses: the first URI of a source whose suite is
# the release itself (not its security or update suite), from either apt format.
archive_uri() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      /^[[:space:]]*$/ { if (uri != "" && main) { print uri; exit } uri = ""; main = 0; next }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) main = 1 }
      END { if (uri != "" && main) print uri }' "$f"
  done
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($(i+1) !~ /-/) print $i; break } }'
}
uri=$(archive_uri | head -n 1 || true)
if [ -z "$uri" ]; then
  echo "setup: cannot find the Debian archive in this machine's apt sources" >&2
  exit 1
fi

echo "setup: fetching SDL3 sources (Debian 13 package libsdl3) through a private apt configuration"
apt_dir="$work/apt"
rm -rf "$apt_dir" "$work/src"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/prefs" "$work/src"
cat > "$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main
SOURCES
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::Etc::Preferences=$apt_dir/prefs/none"
  -o "Dir::Etc::PreferencesParts=$apt_dir/prefs"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq libsdl3 >/dev/null)
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl3-*' | head -n 1)
if [ -z "$src" ]; then
  echo "setup: the libsdl3 source package did not unpack" >&2
  exit 1
fi

echo "setup: building SDL3 into $prefix"
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF \
  -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_X11=ON -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON \
  -DSDL_VULKAN=ON -DSDL_GPU=ON >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
rm -rf "$work"
echo "setup: SDL3 installed in $prefix"
