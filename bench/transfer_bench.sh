#!/usr/bin/env bash
# Times one download and one upload of a large file with transfer_bench (the
# engine), curl and lftp against the same local server, and prints each figure and
# the engine's ratio to the others.
#
#   bash bench/transfer_bench.sh [BUILD_DIR] [SIZE_MB] [TIMEOUT_SECONDS] [ROUNDS]
#
# With several rounds every figure is the median, and each round runs the three
# clients in another order, so none of them always follows the same run (on a
# machine that is busy, or still writing the last file to disk). The server's CPU
# time per transfer is shown beside it where the server is one process (pyftpdlib):
# on loopback the server is what an upload waits for, and its CPU time varies less
# with the machine's load than the elapsed time does.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
size_mb=${2:-512}
timeout_s=${3:-120}
rounds=${4:-1}
bench="$build/bench/transfer_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive whole number" >&2; exit 1; }

work=$(mktemp -d /tmp/ostrand-bench-XXXXXX)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/root" "$work/local"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/root/big.bin"
cp "$work/root/big.bin" "$work/local/up.bin"

source bench/bench_server.sh
bytes=$((size_mb * 1024 * 1024))

# CPU time of the server process in ms, or nothing when it is not one process.
server_cpu_ms() {
  [ "${BENCH_SERVER:-pyftpdlib}" = pyftpdlib ] || return 0
  awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$server_pid/stat"
}
declare -A secs cpu
# Runs one command and appends its seconds (and the server's CPU time) to key.
timeit() {
  local key=$1 t0 t1 c0 c1
  shift
  c0=$(server_cpu_ms); t0=$(date +%s.%N)
  "$@" >>"$work/out" 2>&1
  t1=$(date +%s.%N); c1=$(server_cpu_ms)
  secs[$key]+="$(awk "BEGIN{print $t1 - $t0}") "
  [ -z "$c0" ] || cpu[$key]+="$((c1 - c0)) "
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{a[NR]=$1} END{print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mbps() { awk "BEGIN{printf \"%.1f\", $bytes / 1000000 / $1}"; }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }

run() {
  local who=$1 dir=$2
  case $who-$dir in
  engine-get)
    rm -f "$work/local/a.bin"
    timeit engine_get "$bench" --timeout "$timeout_s" 127.0.0.1 "$port" $user $pass get big.bin "$work/local/a.bin"
    cmp -s "$work/root/big.bin" "$work/local/a.bin" || { echo "engine download differs" >&2; exit 1; }
    rm -f "$work/local/a.bin" ;;
  curl-get)
    rm -f "$work/local/b.bin"
    timeit curl_get curl -s -o "$work/local/b.bin" "ftp://$user:$pass@127.0.0.1:$port/big.bin"
    rm -f "$work/local/b.bin" ;;
  lftp-get)
    rm -f "$work/local/c.bin"
    timeit lftp_get lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; get big.bin -o $work/local/c.bin; bye" 127.0.0.1
    rm -f "$work/local/c.bin" ;;
  engine-put)
    timeit engine_put "$bench" --timeout "$timeout_s" 127.0.0.1 "$port" $user $pass put "$work/local/up.bin" up1.bin
    cmp -s "$work/local/up.bin" "$work/root/up1.bin" || { echo "engine upload differs" >&2; exit 1; }
    rm -f "$work/root/up1.bin" ;;
  curl-put)
    timeit curl_put curl -s -T "$work/local/up.bin" "ftp://$user:$pass@127.0.0.1:$port/up2.bin"
    rm -f "$work/root/up2.bin" ;;
  lftp-put)
    timeit lftp_put lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; put $work/local/up.bin -o up3.bin; bye" 127.0.0.1
    rm -f "$work/root/up3.bin" ;;
  esac
}

clients=(engine curl lftp)
for ((round = 0; round < rounds; round++)); do
  for dir in get put; do
    for ((k = 0; k < 3; k++)); do
      run "${clients[$(((k + round) % 3))]}" "$dir"
    done
  done
done

echo "file: $size_mb MiB over loopback, server ${BENCH_SERVER:-pyftpdlib}, $rounds round(s)$([ "$rounds" -gt 1 ] && echo ', medians')"
declare -A med
for dir in get put; do
  for who in engine curl lftp; do
    s=$(median "${secs[${who}_$dir]}")
    med[${who}_$dir]=$s
    server=
    [ -z "${cpu[${who}_$dir]:-}" ] || server="  server CPU $(median "${cpu[${who}_$dir]}") ms"
    printf "%-4s %-7s %8.3f s %9s MB/s%s\n" "$dir" "$who" "$s" "$(mbps "$s")" "$server"
  done
  printf "%-4s engine/curl %.2f  engine/lftp %.2f (speed ratio, above 1 is faster)\n" "$dir" \
    "$(ratio "${med[curl_$dir]}" "${med[engine_$dir]}")" "$(ratio "${med[lftp_$dir]}" "${med[engine_$dir]}")"
done
echo "engine's own figures (CPU time includes the waiting main thread):"
grep -E '^(get|put) ' "$work/out" || true
