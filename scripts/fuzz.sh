#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for the
# given number of seconds (default 60), from seed corpora it keeps in
# build/fuzz/corpus. Not part of CI: run it by hand, for example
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

# Every target the script knows; the reply parsers' one may not exist yet.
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

# Seeds: small real inputs of each format, made once.
seed_installer_archives() {
  local dir="$corpus/sfx_archive_fuzz" work
  [ -n "$(ls -A "$dir" 2>/dev/null)" ] && return
  mkdir -p "$dir" "$corpus/sfx_decoder_fuzz"
  command -v lha >/dev/null 2>&1 || { echo "   (lha not installed: sfx targets start without seeds)"; return; }
  work=$(mktemp -d)
  (
    cd "$work"
    printf 'SETUP.EXE\n' >SETUP.EXE
    for i in $(seq 1 300); do echo "line $i of a small text that repeats itself now and then"; done >text.txt
    head -c 3000 /dev/urandom >noise.bin
    : >empty.bin
    lha c1z "$dir/stored.lzh" SETUP.EXE empty.bin >/dev/null
    lha c1 "$dir/lh5.lzh" SETUP.EXE text.txt noise.bin >/dev/null
    lha c1o6 "$dir/lh6.lzh" text.txt >/dev/null
  ) </dev/null
  rm -rf "$work"
  # The decoder's seeds: a method byte ('5' or '6' as 1 or 2), then the
  # packed data of each compressed member.
  /usr/bin/python3 - "$dir" "$corpus/sfx_decoder_fuzz" <<'EOF'
import os, struct, sys
source, target = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(source)):
    data = open(os.path.join(source, name), "rb").read()
    at, index = 0, 0
    while at < len(data) and data[at] != 0:
        size = data[at]
        method = data[at + 2:at + 7]
        packed = struct.unpack_from("<I", data, at + 7)[0]
        extended = struct.unpack_from("<H", data, at + size)[0]
        start = at + 2 + size
        end = start + packed
        while extended:
            start += extended
            extended = struct.unpack_from("<H", data, start - 2)[0]
        if method in (b"-lh5-", b"-lh6-"):
            selector = b"\x01" if method == b"-lh5-" else b"\x02"
            open(os.path.join(target, "%s-%d" % (name, index)), "wb").write(selector + data[start:end])
        at, index = end, index + 1
EOF
}

seed() {
  local target=$1
  mkdir -p "$corpus/$target"
  case "$target" in
    sfx_archive_fuzz | sfx_decoder_fuzz) seed_installer_archives ;;
    avi_fuzz) cp -n "$root"/assets/clips/*.avi "$corpus/$target/" || true ;;
    gif_fuzz)
      # A 1 x 1 image, enough for the fuzzer to find the format's structure.
      printf 'GIF89a\001\000\001\000\200\000\000\000\000\000\377\377\377!\371\004\000\000\000\000\000,\000\000\000\000\001\000\001\000\000\002\002D\001\000;' \
        >"$corpus/$target/pixel.gif" ;;
    listing_fuzz)
      printf '\001-rw-r--r--   1 ftp      ftp          1234 Jun 15 12:00 file.txt\r\ndrwxr-xr-x   2 ftp      ftp          4096 Jan  1  2025 folder\r\n' \
        >"$corpus/$target/unix.txt" ;;
  esac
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
