#!/usr/bin/env bash
# Makes what a party or a viewer is handed, in out/release/:
#   pixora-<version>-linux-x86_64.tar.gz    the program with libSDL3.so.0 beside it
#   pixora-<version>-windows-x86_64.zip     pixora.exe with SDL3.dll beside it
#   pixora-<version>-1080p60.mp4            the whole demo as upload sites want it
# Each archive holds one folder, pixora-<version>/, with the program, the
# author's tools built as it is (the tracker editor pixora-tracker and the
# author's build pixora-live), the data in the layout they read (src/shader/
# with the SPIR-V and its sources, assets/, naytos_*.track), README.txt and
# file_id.diz. The version is the CMake project's, with the commit added when
# the tree is not a tagged one.
#   tools/release.sh [--no-video] [--video-seconds N]
# Sets itself up first (tools/setup.sh release). Build it on Debian 12: the
# Linux program must start on glibc 2.35, and the check below refuses newer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. tools/lib/debian.sh
. tools/lib/version.sh
. tools/lib/build.sh

video=true
video_seconds=""
usage() {
  echo "usage: tools/release.sh [--no-video] [--video-seconds N]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --no-video) video=false ;;
    --video-seconds)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
      video_seconds=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

say() { echo "release: $*"; }
fail() {
  echo "release: $*" >&2
  exit 1
}

tools/setup.sh release
jobs=$(nproc)

version=$(pixora_version "$root")
name="pixora-$version"
out="$root/out/release"
mkdir -p "$out"
say "making $name"

# The data, from an ordinary build (which also makes the capture tool).
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  configure_build OFF
fi
cmake --build build -j"$jobs" --target pixora_shaders pixora_assets pixora_tracks pixora-capture

# The programs as they ship.
cmake -S . -B build-release/linux -DPIXORA_RELEASE=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release/linux -j"$jobs"
cmake -S . -B build-release/windows -DPIXORA_RELEASE=ON -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DSDL3_DIR="$PIXORA_CACHE/sdl3-windows/lib/cmake/SDL3" >/dev/null
cmake --build build-release/windows -j"$jobs"

# What the compo machines have: glibc 2.35, and Windows' own DLLs.
programs=(pixora pixora-tracker pixora-live)
linux_programs=("${programs[@]/#/build-release/linux/}")
newest_glibc=$(objdump -T "${linux_programs[@]}" build-release/linux/libSDL3.so.0 |
  grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
if [ "$(printf '%s\n2.35\n' "$newest_glibc" | sort -V | tail -n 1)" != 2.35 ]; then
  fail "the Linux program needs glibc $newest_glibc, newer than the 2.35 of the machines it is for: build on Debian 12"
fi
for program in "${programs[@]}"; do
  imports=$(x86_64-w64-mingw32-objdump -p "build-release/windows/$program.exe" | sed -n 's/.*DLL Name: //p' |
    tr 'A-Z' 'a-z' | sort -u)
  for dll in $imports; do
    case "$dll" in
      sdl3.dll | kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | msvcrt.dll | ws2_32.dll) ;;
      *) fail "$program.exe imports $dll, which a Windows machine does not have" ;;
    esac
  done
done
# On Linux, what the tools need beyond the program's own libraries.
for program in "${programs[@]}"; do
  for library in $(objdump -p "build-release/linux/$program" | sed -n 's/ *NEEDED *//p'); do
    case "$library" in
      libSDL3.so.0 | libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | ld-linux-x86-64.so.2) ;;
      *) fail "$program needs $library, which a minimal Debian or Ubuntu does not have" ;;
    esac
  done
done

# Each archive: one folder with the program, SDL3, the data and the notes.
stage=$(mktemp -d "$out/stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
stage_folder() {
  local folder="$stage/$1/$name"
  mkdir -p "$folder/src/shader" "$folder/assets"
  cp src/shader/*.spv "$folder/src/shader/"
  # and their sources, which the author's build compiles again when edited
  for program in src/shader/*.spv; do
    cp "${program%.spv}" "$folder/src/shader/"
  done
  cp assets/*.glb assets/*.png assets/*.wav "$folder/assets/"
  cp naytos_*.track "$folder/"
  sed "s/@VERSION@/$version/g" tools/release/README.txt.in >"$folder/README.txt"
  sed "s/@VERSION@/$version/g" tools/release/file_id.diz.in >"$folder/file_id.diz"
  echo "$folder"
}
linux=$(stage_folder linux)
cp "${linux_programs[@]}" build-release/linux/libSDL3.so.0 "$linux/"
windows=$(stage_folder windows)
for program in "${programs[@]}"; do
  cp "build-release/windows/$program.exe" "$windows/"
done
cp build-release/windows/SDL3.dll "$windows/"
# DOS line ends for the notes a Windows viewer opens.
sed -i 's/$/\r/' "$windows/README.txt" "$windows/file_id.diz"

rm -f "$out/$name-linux-x86_64.tar.gz" "$out/$name-windows-x86_64.zip"
tar -C "$stage/linux" --owner=0 --group=0 -czf "$out/$name-linux-x86_64.tar.gz" "$name"
(cd "$stage/windows" && zip -qr -X "$out/$name-windows-x86_64.zip" "$name")
say "wrote $out/$name-linux-x86_64.tar.gz ($(du -h "$out/$name-linux-x86_64.tar.gz" | cut -f1))"
say "wrote $out/$name-windows-x86_64.zip ($(du -h "$out/$name-windows-x86_64.zip" | cut -f1))"

if $video; then
  what="the whole demo"
  duration=()
  if [ -n "$video_seconds" ]; then
    what="the first $video_seconds seconds"
    duration=(--duration "$video_seconds")
  fi
  say "rendering $what at 1920x1080, 60 frames a second, offscreen (the whole demo takes a while on a CPU)"
  rm -f "$out/$name-1080p60.mp4"
  xvfb-run -a -s "-screen 0 960x480x24 -nolisten tcp" env SDL_VIDEO_DRIVER=x11 \
    build/pixora-capture --size 1920x1080 --rate 60 --upload --video "$out/$name-1080p60.mp4" "${duration[@]}"
  say "wrote $out/$name-1080p60.mp4 ($(du -h "$out/$name-1080p60.mp4" | cut -f1))"
fi
