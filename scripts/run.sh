#!/usr/bin/env bash
# Installs what is needed, builds the programs and what their install needs (icons,
# companion, stub, data; no tests or benchmarks), and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAND_TESTS=OFF -DOSTRAND_BENCH=OFF
cmake --build build/release -j"$(nproc)"
exec build/release/ui/ostrand "$@"
