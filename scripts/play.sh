#!/usr/bin/env bash
# Installs what running and building the game need (no test tools), builds the game in
# build/ (the CMake target `play`) and starts it; arguments go to the game.
#   BELVANE_PLAY_BUILD=DIR   builds in DIR instead of build/ (the test suite's own folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BELVANE_PLAY_BUILD:-build}
bash scripts/install-deps.sh play
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELVANE_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target play
exec "$build/bin/belvane" "$@"
