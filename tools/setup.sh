#!/usr/bin/env bash
# Installs what pixora needs on Debian 12 (bookworm) or 13 (trixie), from the
# packages each release offers.
#   tools/setup.sh run      what building and playing the demo needs
#   tools/setup.sh test     that, and what the tests need (test frameworks,
#                           clang for the fuzz targets, tmux, X tools)
#   tools/setup.sh release  what running the demo needs, and what making and
#                           checking the release packages needs: the Windows
#                           cross compiler and SDL3 for Windows, Wine, zip,
#                           debootstrap
#   tools/setup.sh measure  what running the demo needs, and what the measuring
#                           tools run by hand read it with (an OCR engine)
# SDL3 comes from Debian where the release packages it. Where it does not
# (Debian 12), and for Windows, it is built once from Debian 13's source
# package, fetched through a private apt configuration so the machine's own
# sources stay untouched, into a cache outside the checkout ($PIXORA_CACHE):
# .deps/sdl3 points to the native one, the release scripts ask for the other.
# A second run finds everything in place and says so in one line.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/debian.sh"

purpose=${1:-test}
case "$purpose" in
  run | test | release | measure) ;;
  *) echo "usage: tools/setup.sh [run|test|release|measure]" >&2; exit 2 ;;
esac

run_packages=(
  build-essential cmake pkg-config git ca-certificates
  libglm-dev libtinygltf-dev libstb-dev glslc spirv-tools libcli11-dev libncurses-dev
  # the asset generator's mesh ordering and simplification
  libmeshoptimizer-dev
  # the GPU on the CPU, and the private X server and video encoder that a
  # machine without a display plays the demo through
  mesa-vulkan-drivers libvulkan1 xvfb xauth ffmpeg
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # screenshots and key presses in the program tests; the editor's terminal
  x11-apps xdotool tmux
  # the fuzz targets: clang with the libFuzzer and sanitizer runtimes of the
  # release's own clang, and the JSON library tinygltf is compiled with there
  clang libclang-rt-dev nlohmann-json3-dev
)
release_packages=(
  # the Windows build, linked statically so only SDL3.dll goes beside it, and
  # GoogleTest's sources for its cross-compiled sync tests
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix googletest
  # running it, the packages (made with zip, unpacked by their check with
  # unzip, which a minimal Debian lacks) and the clean root they are checked in
  wine wine64 zip unzip debootstrap x11-apps xdotool
)
measure_packages=(
  # tools/greetings-ocr.sh reads the captured demo as a viewer's eye would
  tesseract-ocr tesseract-ocr-eng
  # where a frame's time goes: perf record on pixora-bench
  linux-perf
)
# What building SDL3 from source needs, for X11 and ALSA/PulseAudio.
sdl_build_packages=(
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev libx11-xcb-dev libasound2-dev libpulse-dev
)
packages=("${run_packages[@]}")
[ "$purpose" = test ] && packages+=("${test_packages[@]}")
[ "$purpose" = release ] && packages+=("${release_packages[@]}")
[ "$purpose" = measure ] && packages+=("${measure_packages[@]}")

codename=$(debian_codename)
sdl_cache="$PIXORA_CACHE/sdl3-$codename"
sdl_link="$root/.deps/sdl3"
# SDL3 for Windows, cross-built: the release scripts find it here.
sdl_windows_cache="$PIXORA_CACHE/sdl3-windows"

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing_packages() {
  local p
  for p in "$@"; do
    installed "$p" || echo "$p"
  done
}

# SDL3 from Debian, or our build of it in the cache; the build finds the
# latter through .deps/sdl3, which this points there (an SDL3 built inside the
# checkout by an older set-up gives way to it).
sdl3_present() {
  installed libsdl3-dev && return 0
  [ -f "$sdl_cache/.complete" ] || return 1
  [ "$(readlink "$sdl_link" 2>/dev/null)" = "$sdl_cache" ] && return 0
  mkdir -p "$root/.deps"
  rm -rf "$sdl_link"
  ln -s "$sdl_cache" "$sdl_link"
}

windows_sdl_present() {
  [ "$purpose" != release ] || [ -f "$sdl_windows_cache/.complete" ]
}

mapfile -t missing < <(missing_packages "${packages[@]}")
if [ ${#missing[@]} -eq 0 ] && sdl3_present && windows_sdl_present; then
  echo "setup: all packages for '$purpose' and SDL3 are already in place, nothing to do"
  exit 0
fi

apt_install() {
  echo "setup: installing $# Debian packages: $*"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

as_root apt-get update -qq
build_sdl=false
if ! sdl3_present; then
  # Read whole first: grep -q leaving early would fail the pipe under pipefail.
  sdl_policy=$(apt-cache policy libsdl3-dev 2>/dev/null || true)
  if grep -q 'Candidate: [0-9]' <<<"$sdl_policy"; then
    missing+=(libsdl3-dev)
  else
    build_sdl=true
    mapfile -t sdl_missing < <(missing_packages "${sdl_build_packages[@]}")
    missing+=("${sdl_missing[@]}")
  fi
fi
[ ${#missing[@]} -eq 0 ] || apt_install "${missing[@]}"

if ! $build_sdl && windows_sdl_present; then
  if installed libsdl3-dev; then
    echo "setup: done; SDL3 comes from Debian"
  else
    echo "setup: done; SDL3 is the one built before in $sdl_cache"
  fi
  exit 0
fi

uri=$(debian_archive_uri | head -n 1 || true)
if [ -z "$uri" ]; then
  echo "setup: cannot find the Debian archive in this machine's apt sources" >&2
  exit 1
fi

# Built beside the cache entries and moved into place when complete, so an
# interrupted build, or two checkouts setting up at once, leave no half entry.
mkdir -p "$PIXORA_CACHE"
work=$(mktemp -d "$PIXORA_CACHE/sdl3-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

# SDL3's sources, from Debian 13's package, through a private apt configuration.
fetch_sdl_source() {
  echo "setup: fetching SDL3's sources (Debian 13 package libsdl3) through a private apt configuration"
  local apt_dir="$work/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/prefs" "$work/src"
  cat > "$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main
SOURCES
  local apt_opts=(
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
  sdl_source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl3-*' | head -n 1)
  if [ -z "$sdl_source" ]; then
    echo "setup: the libsdl3 source package did not unpack" >&2
    exit 1
  fi
}

# Builds SDL3 with the extra CMake arguments and installs it as the cache entry.
build_sdl() {
  local prefix=$1 name=$2
  shift 2
  echo "setup: building SDL3 $name into $prefix (a few minutes, once per machine)"
  local build="$work/build-$name" staged="$work/staged-$name"
  cmake -S "$sdl_source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF \
    -DSDL_VULKAN=ON -DSDL_GPU=ON "$@" >"$work/configure-$name.log" 2>&1 ||
    { tail -n 30 "$work/configure-$name.log" >&2; exit 1; }
  cmake --build "$build" -j"$(nproc)" >"$work/build-$name.log" 2>&1 || { tail -n 30 "$work/build-$name.log" >&2; exit 1; }
  DESTDIR="$staged" cmake --install "$build" >/dev/null
  rm -rf "$prefix"
  mv "$staged$prefix" "$prefix"
  touch "$prefix/.complete"
}

fetch_sdl_source
if $build_sdl; then
  build_sdl "$sdl_cache" "for $codename" \
    -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_X11=ON -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON
  sdl3_present
fi
if ! windows_sdl_present; then
  # Debian's sources come without the Direct3D renderers' compiled shaders:
  # the 2D renderers go, the GPU API keeps Vulkan, which SPIR-V needs anyway.
  build_sdl "$sdl_windows_cache" "for Windows" \
    -DCMAKE_TOOLCHAIN_FILE="$sdl_source/build-scripts/cmake-toolchain-mingw64-x86_64.cmake" \
    -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF
fi
echo "setup: SDL3 in place"
