#!/usr/bin/env bash
# Runs the README's two commands as a new user would on a fresh machine: in a
# clean Debian root of the given release (debootstrap minbase, nothing else),
# on a clone of this checkout's committed HEAD, first tools/demo.sh, then
# tools/test.sh. Says how long each step took, or which one failed.
#   tools/fresh-check.sh SUITE [--quick] [--keep]     SUITE: bookworm or trixie
# --quick runs tools/test.sh --quick (the build and the unit tests) as the
# second step, as CI does for Debian 13; before a release, run the whole
# check on Debian 12, where the release packages are made and checked.
# The minbase root is made once and kept, as a tarball, in $PIXORA_CACHE/roots/
# (outside the checkout, so later runs and CI reuse it); each check unpacks a
# copy of it under /var/tmp and removes it afterwards (--keep leaves it).
# Needs root (or sudo). The tests inside listen on this machine's loopback, so
# run no other test suite beside it. Logs: out/fresh-check/SUITE-*.log; when a
# step fails, the logs it left inside the root (CTest's, the release check's)
# are kept beside them in out/fresh-check/SUITE-STEP-failed/ before the root goes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/debian.sh"
. "$root/tools/lib/roots.sh"

usage() { echo "usage: tools/fresh-check.sh bookworm|trixie [--quick] [--keep]" >&2; exit 2; }
suite=${1:-}
keep=false
tests=tools/test.sh
for option in "${@:2}"; do
  case "$option" in
    --keep) keep=true ;;
    --quick) tests="tools/test.sh --quick" ;;
    *) usage ;;
  esac
done
case "$suite" in
  bookworm | trixie) ;;
  *) usage ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  exec sudo PIXORA_CACHE="$PIXORA_CACHE" "$0" "$@"
fi

logs="$root/out/fresh-check"
mkdir -p "$logs"
say() { echo "fresh-check: $suite: $*"; }

if $keep; then trap 'close_roots keep; say "the root stays in $OPEN_ROOT"' EXIT; else trap close_roots EXIT; fi
trap 'exit 130' INT TERM

start=$(date +%s)
tarball=$(root_tarball "$suite" "$logs" minbase) || { say "step 'debootstrap' failed" >&2; exit 1; }
open_root "$tarball"
git clone --quiet "$root" "$OPEN_ROOT/root/pixora"
say "a clone of $(git -C "$root" rev-parse --short HEAD) in a clean $suite root ($(elapsed_since "$start"))"

# Copies the logs a failed step left in the clone inside the root (CTest's
# LastTest logs of every build, the release check's and the capture's logs
# under out/) to a folder beside the step's log, which outlives the root.
keep_root_logs() {
  local kept=$1 clone="$OPEN_ROOT/root/pixora"
  rm -rf "$kept"
  mkdir -p "$kept"
  (cd "$clone" && find . -path ./.git -prune -o -type f -name '*.log' \( -path './build*/Testing/*' -o -path './out/*' \) \
    -print0 | xargs -0 -r cp --parents -t "$kept")
}

run_step() {
  local step=$1 name
  name=$(basename "${step%% *}" .sh)
  local log="$logs/$suite-$name.log" status=0
  start=$(date +%s)
  chroot "$OPEN_ROOT" env -i HOME=/root LANG=C.UTF-8 TERM=xterm \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/pixora && $step" >"$log" 2>&1 </dev/null || status=$?
  if [ $status -ne 0 ]; then
    say "step '$step' failed (status $status) after $(elapsed_since "$start"); the end of its log:" >&2
    tail -n 25 "$log" | sed 's/^/    /' >&2
    say "the whole log: $log" >&2
    keep_root_logs "${log%.log}-failed"
    say "the logs it left in the root: ${log%.log}-failed/" >&2
    exit 1
  fi
  say "$step passed in $(elapsed_since "$start")"
}
run_step tools/demo.sh
run_step "$tests"
say "both commands passed"
