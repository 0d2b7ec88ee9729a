#!/usr/bin/env bash
# Opens a folder of 1 M entries (or each COUNT given) in a real host pane, offscreen,
# from a small local server (pane_bench --server), RUNS times (default 5). Each run
# prints the time from the server's last byte of the listing to the rows painted in
# the view, and the peak memory beyond what the process held before the listing, per
# entry; the last line of each count gives min/median/max of both.
#
#   bash bench/pane_listing_bench.sh [BUILD_DIR] [RUNS] [COUNT...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-5}
shift 2 || shift $#
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000000)
pane="$build/bench/pane_bench"
generate="$build/bench/listing_bench"
[ -x "$pane" ] && [ -x "$generate" ] || { echo "build $pane and $generate first" >&2; exit 1; }

work=$(mktemp -d /tmp/ostrand-pane-listing-bench-XXXXXX)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

stats() { printf "%s\n" "$@" | sort -g | awk '{v[NR]=$1} END{printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
for n in "${counts[@]}"; do
  "$generate" --generate "$n" "$work/listing.txt"
  rm -f "$work/port"
  /usr/bin/python3 bench/listing_server.py --listing "$work/listing.txt" --port-file "$work/port" \
    --events "$work/events" --empty-root &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  s=(); b=()
  for run in $(seq "$runs"); do
    : > "$work/events"
    line=$("$pane" --server 127.0.0.1 "$(cat "$work/port")" "$work/events" /big 2>"$work/stderr") ||
      { cat "$work/stderr" >&2; exit 1; }
    get() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$line"; }
    s+=("$(get after_last_byte_s)"); b+=("$(get bytes_per_entry)")
    echo "run $run: $line"
  done
  kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; server_pid=
  echo "entries=$n runs=$runs after_last_byte_s=$(stats "${s[@]}") bytes_per_entry=$(stats "${b[@]}") (min/median/max)"
  rm -f "$work/listing.txt"
done
