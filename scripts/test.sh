#!/usr/bin/env bash
# Installs what is needed, builds everything, and runs every test: first the
# sanitizer build of the decoders, parsers and engine, then the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# The vsftpd tests (as root) add a system user and a PAM service file; remove them
# when the run ends, however it ends.
trap 'bash scripts/remove-test-user.sh' EXIT

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTRAND_SANITIZE=ON -DOSTRAND_BENCH=OFF -DOSTRAND_WERROR=ON
cmake --build build/sanitize --target sanitize_tests -j"$jobs"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 ctest -L sanitize --output-on-failure -j"$jobs")

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAND_WERROR=ON -DOSTRAND_TESTS=ON -DOSTRAND_BENCH=ON
cmake --build build/release -j"$jobs"
(cd build/release && ctest --output-on-failure -j"$jobs")
