#!/usr/bin/env bash
# Pictures of the options dialog's pages and the speed dialog for review, grabbed offscreen:
# every page in English (aristocratic design), and the General, Cards and Design pages in
# Russian (concise, new buttons), Korean (red ribbons) and Chinese (purple design).
# Usage: scripts/screenshots-options.sh [BUILD_DIR] [SHOT_DIR]
# BUILD_DIR (default build) must be configured with BELVANE_WITH_QT=ON; the script builds
# the screenshot program and, when they are missing, the packages.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
SHOTS=${2:-$BUILD/screenshots-options}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DBELVANE_WITH_QT=ON >/dev/null
targets=(options_screenshots)
[ -f "$BUILD/bin/ZelCards06A.dll" ] || targets+=(belvane_packages)
cmake --build "$BUILD" --target "${targets[@]}" -j2
mkdir -p "$SHOTS"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/options_screenshots" "$BUILD/bin" "$SHOTS"
echo "pictures in $SHOTS"
