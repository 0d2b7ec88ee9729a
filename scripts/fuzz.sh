#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for the
# given number of seconds (default 60), from seed corpora it keeps in
# build/fuzz/corpus. Not part of CI (the test command builds the same entry
# points with a main that replays their seeds): run it by hand, for example
#   scripts/fuzz.sh 300
# Findings (crashing, leaking or hanging inputs) go to build/fuzz/findings;
# the script ends with a status of 1 when there are any.
set -euo pipefail

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
corpus="$build/corpus"
findings="$build/findings"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "== installing clang"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends clang
fi

echo "== configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DOSTRAND_FUZZ=ON -DOSTRAND_SANITIZE=OFF -DOSTRAND_BENCH=OFF >/dev/null

# Every target the script knows.
targets=(sfx_decoder_fuzz sfx_archive_fuzz avi_fuzz gif_fuzz listing_fuzz engine_reply_fuzz dnd_reader_fuzz)
defined=$(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*\): .*/\1/p')
present=()
for target in "${targets[@]}"; do
  if grep -qx "$target" <<<"$defined"; then
    present+=("$target")
  else
    echo "== $target: not defined in this tree, skipped"
  fi
done
[ "${#present[@]}" -gt 0 ] || { echo "no fuzz targets defined" >&2; exit 1; }

echo "== building ${present[*]}"
cmake --build "$build" -j3 --target "${present[@]}" >"$build/fuzz-build.log" 2>&1 ||
  { tail -n 40 "$build/fuzz-build.log" >&2; exit 1; }

# Seeds: the files the test command replays through each target (see
# ostrand_add_fuzz_target); what the fuzzer finds is added beside them.
seed() {
  local target=$1 from="$root/tests/fuzz_seeds/$1"
  [ "$target" = avi_fuzz ] && from="$root/assets/clips"
  mkdir -p "$corpus/$target"
  find "$from" -maxdepth 1 -type f -exec cp -n -t "$corpus/$target" {} +
}

status=0
summary=()
for target in "${present[@]}"; do
  seed "$target"
  mkdir -p "$findings/$target"
  echo "== $target for ${seconds}s"
  log="$build/$target.log"
  set +e
  program=$(find "$build" -name "$target" -type f -perm -u+x | head -n 1)
  "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$target/" "$corpus/$target" >"$log" 2>&1
  result=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  found=$(find "$findings/$target" -type f | wc -l)
  line="$target: ${runs:-?} runs, ${cov:-cov: ?}, exit $result, $found finding(s)"
  if [ "$result" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -m 3 -E 'ERROR|runtime error|SUMMARY' "$log" | sed 's/^/   /' || true
  fi
  echo "   $line"
  summary+=("$line")
done

echo "== summary (logs in $build/*.log, findings in $findings)"
printf '   %s\n' "${summary[@]}"
exit $status
