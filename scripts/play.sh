#!/usr/bin/env bash
# Installs what running and building the game need (no test tools), builds the game in
# build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELVANE_TESTS=OFF
cmake --build build -j "$(nproc)" --target belvane belvane_packages help_files
exec build/bin/belvane "$@"
