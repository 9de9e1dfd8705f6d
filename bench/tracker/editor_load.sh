#!/usr/bin/env bash
# How the tracker editor bears many tracks: for each column count N, the
# editor runs in a private tmux terminal on an empty folder, a demo
# (bench_track_flood) asks it for N tracks and leaves, and this prints
#   - the time from the first request until the editor shows the demo gone
#     (it reads the demo's messages in order, so it has taken in every one;
#     the flood first reads what the editor sent, a fifth of a second of it);
#   - its CPU use over 10 s with nothing happening, in % of one core;
#   - the time from a key to the redrawn screen, the median of 9 presses
#     (tmux's own send and capture included, a few ms);
#   - the time from Enter to the screen with a track half the columns away
#     found by name (/ and part of its name), and from Z to the screen with
#     every track folded into its one group, and back.
#   bench/tracker/editor_load.sh EDITOR FLOOD [N...]   (default N: 10 1000 10000 200000)
# EDITOR is a pixora-tracker, FLOOD the build's bench_track_flood. A step the
# editor does not finish within $PIXORA_LOAD_TIMEOUT seconds (default 300) is
# reported as such and ends that N.
set -euo pipefail
editor=$(realpath "$1")
flood=$(realpath "$2")
shift 2
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10 1000 10000 200000)
timeout=${PIXORA_LOAD_TIMEOUT:-300}
# A terminal server and a port of its own for each N: the last may not have
# let go of theirs yet.
port=14890
socket=none
scratch=$(mktemp -d)
t() { tmux -L "$socket" -f /dev/null "$@"; }
trap 't kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

now() { date +%s%3N; } # milliseconds
screen_has() { t capture-pane -p -t load | grep -q "$1"; }
status_row() { t capture-pane -p -t load | grep -o ' | row [0-9]*' | grep -o '[0-9]*$' || true; }
# Waits until the status line shows the row; false after the time allowed.
wait_for_row() {
  local row=$1 deadline=$(($(now) + $2 * 1000))
  while [ "$(status_row)" != "$row" ]; do
    (($(now) > deadline)) && return 1
  done
  return 0
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Milliseconds from the key (sent now) until the screen does (or, with !, no
# longer does) show the text; "timeout" after the time allowed.
key_to_text() {
  local key=$1 text=$2 pressed deadline
  pressed=$(now)
  deadline=$((pressed + timeout * 1000))
  t send-keys -t load "$key"
  until if [ "${text:0:1}" = "!" ]; then ! screen_has "${text:1}"; else screen_has "$text"; fi; do
    (($(now) > deadline)) && { echo timeout; return; }
  done
  echo $(($(now) - pressed))
}

printf '%-8s %14s %16s %18s %10s %10s %12s\n' columns "take in (s)" "idle CPU (%)" "key to screen (ms)" \
  "find (ms)" "fold (ms)" "unfold (ms)"
for n in "${counts[@]}"; do
  t kill-server 2>/dev/null || true
  port=$((port + 1))
  socket="pixora-editor-load-$$-$n"
  t new-session -d -s load -x 160 -y 48 -c "$scratch" env LANG=C.UTF-8 "$editor" --port "$port" --dir "$scratch"
  pid=$(t list-panes -t load -F '#{pane_pid}')
  wait_for_row 0 20 || { echo "the editor did not start" >&2; exit 1; }
  start=$(now)
  "$flood" "$port" "$n" >/dev/null
  deadline=$(($(now) + timeout * 1000))
  until screen_has "gone, waiting on"; do
    (($(now) < deadline)) || break
  done
  if ! screen_has "gone, waiting on"; then
    printf '%-8s %14s\n' "$n" "over $timeout"
    continue
  fi
  intake=$(($(now) - start))
  sleep 1
  before=$(cpu_ticks "$pid")
  sleep 10
  idle=$(awk -v t="$(($(cpu_ticks "$pid") - before))" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", t * 100 / hz / 10 }')
  latencies=()
  row=0
  for _ in 1 2 3 4 5 6 7 8 9; do
    sleep 0.3
    if [ $row = 1 ]; then key=Up row=0; else key=Down row=1; fi
    pressed=$(now)
    t send-keys -t load $key
    wait_for_row $row "$timeout" || { latencies+=(timeout); break; }
    latencies+=($(($(now) - pressed)))
  done
  median=$(printf '%s\n' "${latencies[@]}" | sort -g | sed -n 5p)
  # The flood's names are flood.camera.target.position.<i>, one group; the
  # one found lies half the columns away.
  t send-keys -t load /
  t send-keys -t load -l "position.$((n / 2))"
  found=$(key_to_text Enter "flood.camera.target.position.$((n / 2)) =")
  folded=$(key_to_text Z "position (")
  unfolded=$(key_to_text Z "!position (")
  printf '%-8s %14s %16s %18s %10s %10s %12s\n' "$n" "$(awk -v ms="$intake" 'BEGIN { printf "%.2f", ms / 1000 }')" \
    "$idle" "${median:-none}" "$found" "$folded" "$unfolded"
done
