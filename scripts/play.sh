#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/belvane ]; then
  exec build/bin/belvane "$@"
else
  echo "The window is not built yet; running the headless simulator instead." >&2
  exec build/bin/belvane-sim --games 3 --seed 1
fi
