#!/usr/bin/env bash
# Runs the README's two commands as a new user would on a fresh machine: in a
# clean Debian root of the given release (debootstrap minbase, nothing else),
# on a clone of this checkout's committed HEAD, first tools/demo.sh, then
# tools/test.sh. Says how long each step took, or which one failed.
#   tools/fresh-check.sh SUITE [--keep]     SUITE: bookworm or trixie
# The minbase root is made once and kept, as a tarball, in $PIXORA_CACHE/roots/
# (outside the checkout, so later runs and CI reuse it); each check unpacks a
# copy of it under /var/tmp and removes it afterwards (--keep leaves it).
# Needs root (or sudo). The tests inside listen on this machine's loopback, so
# run no other test suite beside it. Logs: out/fresh-check/SUITE-*.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/debian.sh"

suite=${1:-}
keep=false
[ "${2:-}" = --keep ] && keep=true
case "$suite" in
  bookworm | trixie) ;;
  *) echo "usage: tools/fresh-check.sh bookworm|trixie [--keep]" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  exec sudo PIXORA_CACHE="$PIXORA_CACHE" "$0" "$@"
fi

logs="$root/out/fresh-check"
mkdir -p "$logs" "$PIXORA_CACHE/roots"
base="$PIXORA_CACHE/roots/$suite-minbase.tar"
say() { echo "fresh-check: $suite: $*"; }

fail() {
  local step=$1 status=$2 log=$3
  say "step '$step' failed (status $status); the end of its log:" >&2
  tail -n 25 "$log" | sed 's/^/    /' >&2
  say "the whole log: $log" >&2
  exit 1
}

if [ ! -s "$base" ]; then
  command -v debootstrap >/dev/null || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  uri=$(debian_archive_uri | head -n 1 || true)
  [ -n "$uri" ] || { say "cannot find the Debian archive in this machine's apt sources" >&2; exit 1; }
  start=$(date +%s)
  staging=$(mktemp -d /var/tmp/pixora-root-$suite.XXXXXX)
  log="$logs/$suite-debootstrap.log"
  status=0
  debootstrap --variant=minbase "$suite" "$staging" "$uri" >"$log" 2>&1 || status=$?
  [ $status -eq 0 ] || { rm -rf "$staging"; fail debootstrap $status "$log"; }
  tar --numeric-owner -C "$staging" -cf "$base.partial" . && mv "$base.partial" "$base"
  rm -rf "$staging"
  say "made the clean root in $(elapsed_since "$start"), kept in $base"
fi

work=$(mktemp -d /var/tmp/pixora-fresh-$suite.XXXXXX)
chroot_dir="$work/root"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if $keep; then say "the root stays in $chroot_dir"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$chroot_dir"
tar --numeric-owner -C "$chroot_dir" -xf "$base"
# What a running Debian has beside the device nodes debootstrap made:
# processes, terminals, shared memory, and a name server for the archive.
# Fresh mounts only: a bind of the machine's own /dev would carry these
# mounts back to it.
mount_into() {
  local target="$chroot_dir$2"
  mkdir -p "$target"
  mount "${@:3}" "$1" "$target"
  mounted+=("$target")
}
mount_into proc /proc -t proc
mount_into sysfs /sys -t sysfs
mount_into devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666
mount_into tmpfs /dev/shm -t tmpfs
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"

git clone --quiet "$root" "$chroot_dir/root/pixora"
say "a clone of $(git -C "$root" rev-parse --short HEAD) in a clean $suite root"

run_step() {
  local step=$1 log="$logs/$suite-$(basename "$1" .sh).log" start status=0
  start=$(date +%s)
  chroot "$chroot_dir" env -i HOME=/root LANG=C.UTF-8 TERM=xterm \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/pixora && $step" >"$log" 2>&1 </dev/null || status=$?
  [ $status -eq 0 ] || fail "$step" $status "$log"
  say "$step passed in $(elapsed_since "$start")"
}
run_step tools/demo.sh
run_step tools/test.sh
say "both commands passed"
