#!/usr/bin/env bash
# Lists folders of 100k, 1 M and 10 M entries from a local server with the engine
# (listing_fetch_bench) and prints, for each, the time, the peak memory and the peak
# memory per entry beyond what the process held before the listing.
#
#   bash bench/listing_bench.sh [BUILD_DIR] [COUNT...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000 1000000 10000000)
fetch="$build/bench/listing_fetch_bench"
generate="$build/bench/listing_bench"
[ -x "$fetch" ] && [ -x "$generate" ] || { echo "build $fetch and $generate first" >&2; exit 1; }

work=$(mktemp -d /tmp/ostrand-listing-bench-XXXXXX)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

printf "%10s %9s %8s %9s %10s\n" entries "text MB" seconds "peak MiB" "B/entry"
for n in "${counts[@]}"; do
  "$generate" --generate "$n" "$work/listing.txt"
  rm -f "$work/port"
  /usr/bin/python3 bench/listing_server.py --listing "$work/listing.txt" --port-file "$work/port" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  # The limit is raised past the largest count: the memory per entry is what is measured.
  line=$("$fetch" --entry-limit $((n + 1)) 127.0.0.1 "$(cat "$work/port")")
  kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; server_pid=
  get() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$line"; }
  printf "%10s %9.1f %8s %9.1f %10s\n" "$(get entries)" "$(awk "BEGIN{print $(get bytes) / 1e6}")" "$(get seconds)" \
    "$(awk "BEGIN{print $(get peak_kib) / 1024}")" "$(get bytes_per_entry)"
  rm -f "$work/listing.txt"
done
