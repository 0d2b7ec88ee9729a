#!/usr/bin/env bash
# Times how a "-x" run with nothing to transfer ends: the program logs in, lists a
# small folder and has nothing more to do. For each run it prints, from the
# listing's "226", when the "QUIT" arrived (or "none") and when the process had
# ended; and from the server's last reply to the process's end. The last line
# gives min/median/max.
#
#   bash bench/run_end_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-7}
program="$build/ui/ostrand"
generate="$build/bench/listing_bench"
[ -x "$program" ] || { echo "build $program first" >&2; exit 1; }

work=$(mktemp -d /tmp/ostrand-run-end-bench-XXXXXX)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if [ -x "$generate" ]; then
  "$generate" --generate 100 "$work/listing.txt"
else
  for i in $(seq 100); do printf -- '-rw-r--r-- 1 u g 10 Jan 01 2020 f%03d\r\n' "$i"; done > "$work/listing.txt"
fi
/usr/bin/python3 bench/listing_server.py --listing "$work/listing.txt" --port-file "$work/port" --events "$work/events" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
mkdir -p "$work/home/.config" "$work/run"
chmod 700 "$work/run"
printf '[Connection]\r\nUsePASVMode=1\r\nShowManager=0\r\nPromptForPass=0\r\n' > "$work/bench.ini"

now() { date +%s.%N; }
stats() { printf "%s\n" "$@" | sort -g | awk '{v[NR]=$1} END{printf "%.3f/%.3f/%.3f", v[1], v[int((NR+1)/2)], v[NR]}'; }
q=(); e=(); l=()
for run in $(seq "$runs"); do
  : > "$work/events"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
    timeout 120 "$program" -i "$work/bench.ini" -c "127.0.0.1:$(cat "$work/port")" -u bench -p bench -h / -x \
    > /dev/null 2>&1 || echo "run $run: the program failed" >&2
  ended=$(now)
  listed=$(awk '$1 == "reply-226" {t = $2} END {print t}' "$work/events")
  quit=$(awk '$1 == "quit" {t = $2} END {print t}' "$work/events")
  last=$(awk '$1 ~ /^reply-/ {t = $2} END {print t}' "$work/events")
  [ -n "$listed" ] || { echo "run $run: no listing" >&2; continue; }
  e+=("$(awk "BEGIN{printf \"%.3f\", $ended - $listed}")")
  l+=("$(awk "BEGIN{printf \"%.3f\", $ended - $last}")")
  if [ -n "$quit" ]; then q+=("$(awk "BEGIN{printf \"%.3f\", $quit - $listed}")"); qs=${q[-1]}; else qs=none; fi
  echo "run $run: quit_after_226_s=$qs exit_after_226_s=${e[-1]} exit_after_last_reply_s=${l[-1]}"
done
echo "runs=$runs (min/median/max) quits=${#q[@]}"
echo "exit_after_226_s=$(stats "${e[@]}") exit_after_last_reply_s=$(stats "${l[@]}")"
