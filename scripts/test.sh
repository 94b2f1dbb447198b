#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite: the full build
# first, then the README's first command (scripts/play.sh) in a folder of its own, then the
# plain C++ layers again under AddressSanitizer and UndefinedBehaviorSanitizer, then, where
# clang is installed, each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# One compiler cache for every build folder here: paths below the source folder are hashed
# relative to the build folder, so the play build below reuses the full build's objects.
export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)} CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

# The first command, as a new user runs it: scripts/play.sh builds its target in build-play
# and starts the game with an empty home, twice (the second start finds what the first one
# wrote). Each start must reach the main menu with the club files, every package, the help
# and the radio's station list, or the self-check fails.
play_home=$(mktemp -d)
trap 'rm -rf "$play_home"' EXIT
for start in first second; do
  echo "== scripts/play.sh --self-check, $start start"
  env HOME="$play_home" XDG_DATA_HOME="$play_home/.local/share" XDG_CONFIG_HOME="$play_home/.config" \
    XDG_CACHE_HOME="$play_home/.cache" QT_QPA_PLATFORM=offscreen BELVANE_PLAY_BUILD=build-play \
    bash scripts/play.sh --self-check
done
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELVANE_SANITIZE=ON \
  -DBELVANE_WITH_QT=OFF -DBELVANE_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
if command -v clang++ >/dev/null; then
  bash scripts/fuzz.sh "${BELVANE_FUZZ_SECONDS:-8}"
fi
