#!/usr/bin/env bash
# Pictures of the online windows (account pages, profile editor, passport, statistics, chat,
# cycle result, score-table viewer) against a
# throwaway club on loopback, grabbed offscreen.
# Usage: scripts/screenshots-online.sh [BUILD_DIR] [SHOT_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
SHOTS=${2:-$BUILD/screenshots-online}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DBELVANE_WITH_QT=ON >/dev/null
cmake --build "$BUILD" --target online_screenshots -j2
QT_QPA_PLATFORM=offscreen "$BUILD/bin/online_screenshots" "$SHOTS"
echo "pictures in $SHOTS"
