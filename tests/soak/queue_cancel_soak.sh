#!/usr/bin/env bash
# The queue's Cancel soak: FILES files (2,000) downloaded RUNS times (20) from
# pyftpdlib on loopback, Cancel pressed at a random moment of each run while the
# engine works ahead of a window that sits still. Every item's end must agree with
# the disk (Done: the whole file, byte for byte; Cancelled or Failed: no file or a
# part a resume takes up), no file is fetched twice, and nothing of any flush is left
# once the queue is gone. Prints one line per run; exits non-zero on any fault.
#
#   bash tests/soak/queue_cancel_soak.sh [BUILD_DIR]
#
# FILES, RUNS and SEED may be set in the environment. It builds only the test it
# needs (in build/release unless BUILD_DIR is given).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/release}"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target engine_transfer_ahead_test >/dev/null
export QT_QPA_PLATFORM=offscreen
export OSTRAND_SOAK_FILES="${FILES:-2000}"
export OSTRAND_SOAK_RUNS="${RUNS:-20}"
export OSTRAND_SOAK_SEED="${SEED:-$RANDOM}"
echo "files=$OSTRAND_SOAK_FILES runs=$OSTRAND_SOAK_RUNS seed=$OSTRAND_SOAK_SEED"
start=$(date +%s)
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
"$build/tests/engine/engine_transfer_ahead_test" \
    --gtest_filter='QueueAhead.RandomCancelsLeaveEveryItemAgreeingWithTheDisk' >"$out" 2>&1 || status=$?
grep -E '^run |Failure|^\[  (PASSED|FAILED)|bytes on disk|QueueAheadTest.cpp' "$out" | head -200 || true
echo "seconds=$(( $(date +%s) - start )) status=$status"
exit $status
