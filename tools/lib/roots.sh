# Clean Debian roots for the checks that run something as a new machine would
# (sourced, not run; needs root, and tools/lib/debian.sh sourced first). A root
# is made once with debootstrap and kept as a tarball in $PIXORA_CACHE/roots,
# outside any checkout; each use unpacks a fresh copy under /var/tmp with what
# a running Debian has mounted and the files an installed one has beside
# debootstrap's, and close_roots takes them all away again.

# The tarball of a minbase root of the suite with the packages (and what they
# need); made first when missing, its log in the folder of the second argument.
root_tarball() {
  local suite=$1 logs=$2 name=$3
  shift 3
  local tarball="$PIXORA_CACHE/roots/$suite-$name.tar"
  if [ -s "$tarball" ]; then
    echo "$tarball"
    return
  fi
  mkdir -p "$PIXORA_CACHE/roots" "$logs"
  command -v debootstrap >/dev/null || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  local uri
  uri=$(debian_archive_uri | head -n 1 || true)
  if [ -z "$uri" ]; then
    echo "roots: cannot find the Debian archive in this machine's apt sources" >&2
    return 1
  fi
  local staging log="$logs/$suite-$name-debootstrap.log" include=()
  staging=$(mktemp -d "/var/tmp/pixora-root-$suite.XXXXXX")
  if [ $# -gt 0 ]; then
    include=(--include="$(IFS=,; echo "$*")")
  fi
  if ! debootstrap --variant=minbase "${include[@]}" "$suite" "$staging" "$uri" >"$log" 2>&1; then
    rm -rf "$staging"
    echo "roots: debootstrap of $suite failed; the end of $log:" >&2
    tail -n 15 "$log" >&2
    return 1
  fi
  # Numeric owners: the root's own users, not this machine's of the same name.
  tar --numeric-owner -C "$staging" -cf "$tarball.partial" . && mv "$tarball.partial" "$tarball"
  rm -rf "$staging"
  echo "$tarball"
}

OPENED_ROOTS=()
ROOT_MOUNTS=()

# Unpacks the tarball into a fresh folder and mounts what a running Debian has
# beside the device nodes debootstrap made: processes, terminals, shared
# memory, and a name server. Fresh mounts only: a bind of the machine's own
# /dev would carry these mounts back to it. The root's path goes to OPEN_ROOT.
open_root() {
  local tarball=$1 work
  work=$(mktemp -d /var/tmp/pixora-root.XXXXXX)
  OPENED_ROOTS+=("$work")
  OPEN_ROOT="$work/root"
  mkdir -p "$OPEN_ROOT"
  tar --numeric-owner -C "$OPEN_ROOT" -xf "$tarball"
  local target
  for mount in "proc /proc -t proc" "sysfs /sys -t sysfs" "devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666" \
    "tmpfs /dev/shm -t tmpfs"; do
    set -- $mount
    target="$OPEN_ROOT$2"
    mkdir -p "$target"
    mount "${@:3}" "$1" "$target"
    ROOT_MOUNTS+=("$target")
  done
  cp /etc/resolv.conf "$OPEN_ROOT/etc/resolv.conf"
  # debootstrap writes no /etc/hosts, which every installed Debian has (the
  # installer, a cloud image and a container all write one). Without it
  # "localhost", where the demo looks for the editor, goes to the name server,
  # which may not know it or answer only after long timeouts.
  if [ ! -s "$OPEN_ROOT/etc/hosts" ]; then
    printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$OPEN_ROOT/etc/hosts"
  fi
}

# Unmounts and removes every root opened; with "keep", leaves the folders.
close_roots() {
  local i
  for ((i = ${#ROOT_MOUNTS[@]} - 1; i >= 0; i--)); do
    umount -l "${ROOT_MOUNTS[i]}" 2>/dev/null || true
  done
  ROOT_MOUNTS=()
  if [ "${1:-}" != keep ]; then
    for i in "${OPENED_ROOTS[@]}"; do
      rm -rf "$i"
    done
  fi
  OPENED_ROOTS=()
}
