#!/usr/bin/env bash
# Times tree_bench (a folder tree uploaded through the host pane and downloaded
# back) beside lftp's "mirror -R" and "mirror" on the same tree against the same
# local pyftpdlib server, and prints each figure and the ratio lftp / ostrand
# (above 1: ostrand is faster).
#
#   bash bench/tree_bench.sh [BUILD_DIR] [FILES] [FOLDERS] [--active] [RUNS]
#
# The tools take turns, RUNS times (default 3), and the median of each is printed:
# a machine shared with other work gives single runs that vary a lot. Except with
# vsftpd in passive mode, each run first waits until the loopback's closed
# connections have cleared (up to a minute per run; see bench_server.sh). The last
# line holds the medians of this run:
#   files=N up_s=X down_s=Y lftp_up_s=A lftp_down_s=B
# BENCH_SERVER=vsftpd runs vsftpd (as root) instead of pyftpdlib.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
files=${2:-2000}
folders=${3:-20}
mode=${4:-}
runs=${5:-3}
bench="$build/bench/tree_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

bench_name=tree
source bench/bench_tree.sh
make_tree "$work/tree" "$files" "$folders"
bytes=$(du -sb --apparent-size "$work/tree" | cut -f1)

source bench/bench_server.sh

field() { sed -n "s/^$1: .*seconds=\([0-9.]*\).*/\1/p" "$work/bench.out"; }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
median() { printf "%s\n" "$@" | sort -g | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }

args=()
passive=on
if [ "$mode" = "--active" ]; then args+=(--active); passive=off; fi
lftp_run() { lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; set ftp:passive-mode $passive; $1; bye" 127.0.0.1; }

settle() { needs_settling "$mode" && wait_for_closed_connections_to_clear; true; }
o_up=(); o_down=(); l_up=(); l_down=()
for run in $(seq "$runs"); do
  mkdir -p "$work/root/ostrand$run"
  [ "${BENCH_SERVER:-}" = vsftpd ] && chown "$user" "$work/root/ostrand$run"
  settle
  "$bench" "${args[@]}" 127.0.0.1 "$port" $user $pass "$work/tree" "$remote_root/ostrand$run" "$work/copy-ostrand$run" \
    > "$work/bench.out" || { cat "$work/bench.out"; echo "tree_bench failed" >&2; exit 1; }
  cat "$work/bench.out"
  o_up+=("$(field upload)"); o_down+=("$(field download)")
  settle
  l_up+=("$(seconds lftp_run "mirror -R $work/tree $remote_root/lftp$run")")
  settle
  l_down+=("$(seconds lftp_run "mirror $remote_root/lftp$run $work/copy-lftp$run")")
  diff -r "$work/tree" "$work/copy-lftp$run" >/dev/null || { echo "lftp's copy differs" >&2; exit 1; }
  echo "run $run: lftp upload=${l_up[-1]} download=${l_down[-1]}"
done
mu=$(median "${o_up[@]}"); md=$(median "${o_down[@]}"); lu=$(median "${l_up[@]}"); ld=$(median "${l_down[@]}")

echo "tree: $files files in $folders folders, $bytes bytes, passive=$passive, median of $runs runs"
printf "%-9s %10s %10s %8s\n" direction ostrand_s lftp_s ratio
printf "%-9s %10.3f %10.3f %8s\n" upload "$mu" "$lu" "$(ratio "$lu" "$mu")"
printf "%-9s %10.3f %10.3f %8s\n" download "$md" "$ld" "$(ratio "$ld" "$md")"
echo "files=$files up_s=$mu down_s=$md lftp_up_s=$lu lftp_down_s=$ld"
