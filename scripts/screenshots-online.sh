#!/usr/bin/env bash
# Pictures of the online windows (account pages, profile editor, passport, statistics, chat,
# cycle result, score-table viewer, and the main window at a tournament table in play) against
# a throwaway club on loopback, grabbed offscreen.
# Usage: scripts/screenshots-online.sh [BUILD_DIR] [SHOT_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
SHOTS=${2:-$BUILD/screenshots-online}
mkdir -p "$SHOTS"
SHOTS=$(cd "$SHOTS" && pwd)
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DBELVANE_WITH_QT=ON >/dev/null
cmake --build "$BUILD" --target online_screenshots uionline_table_window_test -j2
QT_QPA_PLATFORM=offscreen "$BUILD/bin/online_screenshots" "$SHOTS"
# The window at a table: the table test's harness seats it with three headless players.
BIN=$(cd "$BUILD/bin" && pwd)
(cd "$BUILD" && BELVANE_SHOT_DIR="$SHOTS" QT_QPA_PLATFORM=offscreen \
  "$BIN/uionline_table_window_test" --gtest_filter=TableWindow.PictureOfATableInPlay --gtest_brief=1)
echo "pictures in $SHOTS"
