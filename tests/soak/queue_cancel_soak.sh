#!/usr/bin/env bash
# The queue's Cancel soak: FILES files (2,000) downloaded RUNS times (20) from
# pyftpdlib on loopback, Cancel pressed at a random moment of each run while the
# engine works ahead of a window that sits still. Every item's end must agree with
# the disk (Done: the whole file, byte for byte; Cancelled or Failed: no file or a
# part a resume takes up), no file is fetched twice, and nothing of any flush is left
# once the queue is gone. Prints one line per run; exits non-zero on any fault.
#
# With MODE=full-disk the files come from a server folder (the start folder holds the
# same names with other bytes) into a small file system mounted for the run (root
# only) that holds about half of them: every Done file is whole and its own folder's,
# none is fetched twice, a file that could not be written leaves no empty file, and
# a download refused for the full disk opened no data connection.
#
#   bash tests/soak/queue_cancel_soak.sh [BUILD_DIR]
#   MODE=full-disk bash tests/soak/queue_cancel_soak.sh [BUILD_DIR]
#
# FILES, RUNS, SEED and MODE may be set in the environment. It builds only the test it
# needs (in build/release unless BUILD_DIR is given).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/release}"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j3 --target engine_transfer_ahead_test >/dev/null
export QT_QPA_PLATFORM=offscreen
export OSTRAND_SOAK_FILES="${FILES:-2000}"
export OSTRAND_SOAK_RUNS="${RUNS:-20}"
export OSTRAND_SOAK_SEED="${SEED:-$RANDOM}"
case "${MODE:-cancel}" in
    cancel) test_name=QueueAhead.RandomCancelsLeaveEveryItemAgreeingWithTheDisk ;;
    full-disk) test_name=QueueAhead.RandomCancelsIntoAFullDiskLeaveEveryItemAgreeingWithTheDisk ;;
    *) echo "MODE is cancel or full-disk" >&2; exit 2 ;;
esac
echo "mode=${MODE:-cancel} files=$OSTRAND_SOAK_FILES runs=$OSTRAND_SOAK_RUNS seed=$OSTRAND_SOAK_SEED"
start=$(date +%s)
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
"$build/tests/engine/engine_transfer_ahead_test" \
    --gtest_filter="$test_name" >"$out" 2>&1 || status=$?
grep -E '^run |Failure|^\[  (PASSED|FAILED|SKIPPED)|bytes on disk|no file system|QueueAheadTest.cpp' "$out" | head -200 || true
echo "seconds=$(( $(date +%s) - start )) status=$status"
exit $status
