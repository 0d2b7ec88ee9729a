#!/usr/bin/env bash
# Times upload_window_bench (every file of a folder uploaded through the main
# window's Upload button into the folder its host pane shows) beside lftp's
# "mirror -R" of the same folder into the same local server, and checks every copy
# byte for byte. The window runs offscreen.
#
#   bash bench/upload_window_bench.sh [BUILD_DIR] [FILES] [--active|--passive] [RUNS]
#
# FILES files of 1 KiB in one folder (default 1000). BENCH_SERVER=vsftpd runs vsftpd
# (as root) instead of pyftpdlib. The tools take turns, RUNS times (default 3).
# Except with vsftpd in passive mode, each run first waits until the loopback's
# closed connections have cleared (see bench_server.sh). The window's time runs from
# the click until the last file is listed in the pane; lftp's is its whole command.
# The last line gives min/median/max of each:
#   files=N window_s=MIN/MED/MAX lftp_s=MIN/MED/MAX
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
files=${2:-1000}
mode=${3:---passive}
runs=${4:-3}
bench="$build/bench/upload_window_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

bench_name=upload-window
source bench/bench_tree.sh
make_tree "$work/files" "$files" 1 flat

source bench/bench_server.sh

args=(); lftp_passive=on
if [ "$mode" = "--active" ]; then args+=(--active); lftp_passive=off; fi
lftp_run() {
  lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; set ftp:passive-mode $lftp_passive; $1; bye" 127.0.0.1
}
stats() { printf "%s\n" "$@" | sort -g | awk '{v[NR]=$1} END{printf "%.3f/%.3f/%.3f", v[1], v[int((NR+1)/2)], v[NR]}'; }
settle() { needs_settling "$mode" && wait_for_closed_connections_to_clear; true; }

w=(); l=()
for run in $(seq "$runs"); do
  for target in "window$run" "lftp$run"; do
    mkdir -p "$work/root/$target"
    [ "${BENCH_SERVER:-}" = vsftpd ] && chown "$user" "$work/root/$target"
  done
  settle
  "$bench" "${args[@]}" 127.0.0.1 "$port" "$user" "$pass" "$work/files" "$remote_root/window$run" > "$work/bench.out" ||
    { cat "$work/bench.out"; echo "upload_window_bench failed" >&2; exit 1; }
  w+=("$(sed -n 's/^upload: .*seconds=\([0-9.]*\).*/\1/p' "$work/bench.out")")
  diff -r "$work/files" "$work/root/window$run" >/dev/null || { echo "the window's copy differs" >&2; exit 1; }
  settle
  l+=("$(seconds lftp_run "mirror -R $work/files $remote_root/lftp$run")")
  diff -r "$work/files" "$work/root/lftp$run" >/dev/null || { echo "lftp's copy differs" >&2; exit 1; }
  echo "run $run: window=${w[-1]} lftp=${l[-1]}"
  rm -rf "$work/root/window$run" "$work/root/lftp$run"
done
echo "server=${BENCH_SERVER:-pyftpdlib} mode=${mode#--} files=$files runs=$runs (min/median/max)"
echo "files=$files window_s=$(stats "${w[@]}") lftp_s=$(stats "${l[@]}")"
