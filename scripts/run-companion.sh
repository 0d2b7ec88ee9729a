#!/usr/bin/env bash
# Installs what is needed, builds the companion client, and starts it; arguments
# are passed on (files to upload to site 1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$(nproc)" --target tamberlo
exec build/release/companion/tamberlo "$@"
