#!/usr/bin/env bash
# Times the installer stub unpacking an archive of many one-byte members beside
# the archivers lha (jlha, a Java program) and lhasa extracting the same archive,
# and prints the medians and the ratio stub / lhasa (below 2 is the aim).
#
#   bash bench/stub_bench.sh [BUILD_DIR] [MEMBERS] [RUNS]
#
# Defaults: build/release, 20000 members, 5 runs. The tools take turns and the
# median of each is printed: a machine shared with other work gives single runs
# that vary a lot. "stub" is the whole installer run (unpack, start the setup
# program, remove the folder); "stub_unpack" ends when the setup program starts.
# lhasa is installed with apt-get when missing (as root); without it its figures
# are left out. The last line holds this run's medians:
#   members=N stub_s=X stub_unpack_s=Y lha_s=A lhasa_s=B stub_per_lhasa=R
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
members=${2:-20000}
runs=${3:-5}
stub="$build/sfx/korvande"
[ -f "$stub" ] || { echo "build $stub first" >&2; exit 1; }
command -v lha >/dev/null || { echo "lha (jlha-utils) is needed to pack the archive" >&2; exit 1; }
# The lha command may point at lhasa, which cannot pack: jlha by name where it is.
packer=$(command -v jlha || command -v lha)

if ! command -v lhasa >/dev/null && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lhasa >/dev/null 2>&1 ||
    echo "(lhasa could not be installed: its figures are left out)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/stub-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
(
  cd "$work/files"
  printf '#!/bin/sh\ndate +%%s.%%N > "%s/setup-started"\n' "$work" >SETUP.EXE
  seq -f 'member%06g.txt' 1 "$members" | while read -r name; do printf x >"$name"; done
  echo "== packing $members members with $packer"
  "$packer" c1q a.lzh SETUP.EXE member*.txt >/dev/null
)
bash sfx/make-installer.sh "$stub" "$work/files/a.lzh" "$work/installer"

now() { date +%s.%N; }
elapsed() { awk "BEGIN{printf \"%.3f\", $2 - $1}"; }
median() { printf "%s\n" "$@" | sort -g | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }

# Each tool extracts into a fresh folder on the same file system.
run_stub() {
  mkdir "$work/tmp"
  local start; start=$(now)
  TMPDIR="$work/tmp" DISPLAY= "$work/installer" 2>/dev/null </dev/null
  local end; end=$(now)
  stub_s+=("$(elapsed "$start" "$end")")
  stub_unpack_s+=("$(elapsed "$start" "$(cat "$work/setup-started")")")
  rm -rf "$work/tmp" "$work/setup-started"
}
run_archiver() {  # name command...
  local name=$1; shift
  mkdir "$work/out"
  local start; start=$(now)
  (cd "$work/out" && "$@" "$work/files/a.lzh" >/dev/null)
  local end; end=$(now)
  eval "${name}_s+=(\"$(elapsed "$start" "$end")\")"
  rm -rf "$work/out"
}

stub_s=() stub_unpack_s=() lha_s=() lhasa_s=()
for run in $(seq 1 "$runs"); do
  run_stub
  run_archiver lha "$packer" xq
  if command -v lhasa >/dev/null; then run_archiver lhasa lhasa xq; fi
  echo "run $run: stub ${stub_s[-1]} s (unpacked in ${stub_unpack_s[-1]}), lha ${lha_s[-1]} s${lhasa_s:+, lhasa ${lhasa_s[-1]} s}"
done

line="members=$members stub_s=$(median "${stub_s[@]}") stub_unpack_s=$(median "${stub_unpack_s[@]}") lha_s=$(median "${lha_s[@]}")"
if [ "${#lhasa_s[@]}" -gt 0 ]; then
  lhasa=$(median "${lhasa_s[@]}")
  line+=" lhasa_s=$lhasa stub_per_lhasa=$(awk "BEGIN{printf \"%.2f\", $(median "${stub_s[@]}") / $lhasa}")"
fi
echo "$line"
