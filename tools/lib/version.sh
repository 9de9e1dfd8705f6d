# The version a release carries (sourced, not run): the CMake project's
# version, with the commit added when the tree is not a tagged one.
pixora_version() {
  local root=$1 version
  version=$(sed -n 's/^project(pixora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  if ! git -C "$root" describe --tags --exact-match >/dev/null 2>&1; then
    version="$version-$(git -C "$root" rev-parse --short HEAD)"
  fi
  echo "$version"
}
