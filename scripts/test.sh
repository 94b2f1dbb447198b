#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite: the full build
# first, then the plain C++ layers again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then, where clang is installed, each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELVANE_SANITIZE=ON \
  -DBELVANE_WITH_QT=OFF -DBELVANE_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
if command -v clang++ >/dev/null; then
  bash scripts/fuzz.sh "${BELVANE_FUZZ_SECONDS:-8}"
fi
