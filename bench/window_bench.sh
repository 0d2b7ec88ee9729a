#!/usr/bin/env bash
# Times the real main window downloading a folder tree from the command line
# ("-h /tree -r * -l DIR -x": log in, select everything, download, close when
# done) beside lftp's mirror of the same tree from the same local server, and
# checks every copy byte for byte. The window runs offscreen.
#
#   bash bench/window_bench.sh [BUILD_DIR] [FILES] [FOLDERS] [--active|--passive] [RUNS]
#
# FOLDERS 1 puts every file in one folder. BENCH_SERVER=vsftpd runs vsftpd (as
# root) instead of pyftpdlib. The tools take turns, RUNS times (default 3). Except
# with vsftpd in passive mode, each run first waits until the loopback's closed
# connections have cleared (up to a minute per run; see bench_server.sh). The last
# line gives min/median/max of each:
#   files=N window_s=MIN/MED/MAX lftp_s=MIN/MED/MAX
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
files=${2:-2000}
folders=${3:-20}
mode=${4:---passive}
runs=${5:-3}
program="$build/ui/ostrand"
[ -x "$program" ] || program=$(find "$build" -maxdepth 3 -type f -name ostrand -perm -u+x | head -1)
[ -x "$program" ] || { echo "build ostrand in $build first" >&2; exit 1; }

bench_name=window
source bench/bench_tree.sh
# 1 KiB each when all are in one folder.
make_tree "$work/root/tree" "$files" "$folders" flat

source bench/bench_server.sh

passive=1; lftp_passive=on
if [ "$mode" = "--active" ]; then passive=0; lftp_passive=off; fi
# A settings file of its own: passive or active, nothing to ask.
printf '[Connection]\r\nUsePASVMode=%s\r\n[Advanced]\r\nConfirmOverwrites=0\r\nTryToResume=0\r\n' "$passive" \
  > "$work/bench.ini"

stats() { printf "%s\n" "$@" | sort -g | awk '{v[NR]=$1} END{printf "%.3f/%.3f/%.3f", v[1], v[int((NR+1)/2)], v[NR]}'; }

window_run() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
    timeout 600 "$program" -i "$work/bench.ini" -c "127.0.0.1:$port" -u "$user" -p "$pass" -h "$remote_root/tree" -r "*" \
    -l "$1" -x
}
lftp_run() {
  lftp -u "$user,$pass" -p "$port" -e "set net:max-retries 1; set ftp:passive-mode $lftp_passive; $1; bye" 127.0.0.1
}

mkdir -p "$work/home/.config" "$work/run"
chmod 700 "$work/run"
w=(); l=()
settle() { needs_settling "$mode" && wait_for_closed_connections_to_clear; true; }
for run in $(seq "$runs"); do
  rm -rf "$work/copy-window" "$work/copy-lftp"
  mkdir -p "$work/copy-window"
  settle
  w+=("$(seconds window_run "$work/copy-window")")
  diff -r "$work/root/tree" "$work/copy-window" > "$work/diff" 2>&1 ||
    { head -5 "$work/diff"; tail -5 "$work/out"; echo "the window's copy differs" >&2; exit 1; }
  settle
  l+=("$(seconds lftp_run "mirror $remote_root/tree $work/copy-lftp")")
  diff -r "$work/root/tree" "$work/copy-lftp" >/dev/null || { echo "lftp's copy differs" >&2; exit 1; }
  echo "run $run: window=${w[-1]} lftp=${l[-1]}"
done
echo "server=${BENCH_SERVER:-pyftpdlib} mode=${mode#--} folders=$folders runs=$runs (min/median/max)"
echo "files=$files window_s=$(stats "${w[@]}") lftp_s=$(stats "${l[@]}")"
