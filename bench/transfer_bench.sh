#!/usr/bin/env bash
# Times one download and one upload of a large file with transfer_bench (the
# engine), curl and lftp against the same local pyftpdlib server, and prints each
# figure and the engine's ratio to the others.
#
#   bash bench/transfer_bench.sh [BUILD_DIR] [SIZE_MB] [TIMEOUT_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
size_mb=${2:-512}
timeout_s=${3:-120}
bench="$build/bench/transfer_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work=$(mktemp -d /tmp/ostrand-bench-XXXXXX)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/root" "$work/local"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/root/big.bin"
cp "$work/root/big.bin" "$work/local/up.bin"

source bench/bench_server.sh
bytes=$((size_mb * 1024 * 1024))

# seconds of one command
timeit() { local t0 t1; t0=$(date +%s.%N); "$@" >>"$work/out" 2>&1; t1=$(date +%s.%N); awk "BEGIN{print $t1 - $t0}"; }
mbps() { awk "BEGIN{printf \"%.1f\", $bytes / 1000000 / $1}"; }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }

declare -A secs
rm -f "$work/local/a.bin"; secs[engine_get]=$(timeit "$bench" --timeout "$timeout_s" 127.0.0.1 "$port" $user $pass get big.bin "$work/local/a.bin")
cmp -s "$work/root/big.bin" "$work/local/a.bin" || { echo "engine download differs" >&2; exit 1; }
rm -f "$work/local/b.bin"; secs[curl_get]=$(timeit curl -s -o "$work/local/b.bin" "ftp://$user:$pass@127.0.0.1:$port/big.bin")
rm -f "$work/local/c.bin"; secs[lftp_get]=$(timeit lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; get big.bin -o $work/local/c.bin; bye" 127.0.0.1)
secs[engine_put]=$(timeit "$bench" --timeout "$timeout_s" 127.0.0.1 "$port" $user $pass put "$work/local/up.bin" up1.bin)
cmp -s "$work/local/up.bin" "$work/root/up1.bin" || { echo "engine upload differs" >&2; exit 1; }
secs[curl_put]=$(timeit curl -s -T "$work/local/up.bin" "ftp://$user:$pass@127.0.0.1:$port/up2.bin")
secs[lftp_put]=$(timeit lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; put $work/local/up.bin -o up3.bin; bye" 127.0.0.1)

echo "file: $size_mb MiB over loopback, server ${BENCH_SERVER:-pyftpdlib}"
for dir in get put; do
  for who in engine curl lftp; do
    s=${secs[${who}_$dir]}
    printf "%-4s %-7s %8.3f s %9s MB/s\n" "$dir" "$who" "$s" "$(mbps "$s")"
  done
  printf "%-4s engine/curl %.2f  engine/lftp %.2f (speed ratio, above 1 is faster)\n" "$dir" \
    "$(ratio "${secs[curl_$dir]}" "${secs[engine_$dir]}")" "$(ratio "${secs[lftp_$dir]}" "${secs[engine_$dir]}")"
done
echo "engine's own figures (CPU time includes the waiting main thread):"
grep -E '^(get|put) ' "$work/out" || true
