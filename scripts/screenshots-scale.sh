#!/usr/bin/env bash
# Screenshots of the main menu, the welcome dialog and a table in play at the screen scales 1, 1.5 and 2
# (QT_SCALE_FACTOR), the game driven by the keyboard, under Xvfb with fresh club files.
# Usage: scripts/screenshots-scale.sh [BUILD_DIR] [SHOT_DIR]   (SHOT_DIR defaults to BUILD_DIR/screenshots)
set -euo pipefail
BUILD=${1:-$(dirname "$0")/../build}
SHOTS=${2:-$BUILD/screenshots}
BIN=$BUILD/bin/belvane
[ -x "$BIN" ] || { echo "no $BIN: build the belvane target first" >&2; exit 1; }
source "$(dirname "$0")/xvfb-lib.sh"
xvfb_require Xvfb xdotool import
mkdir -p "$SHOTS"

xvfb_workdir WORK
xvfb_at_exit 'xvfb_stop "${APP:-}"'
xvfb_start 1600x1100x24

key() { xdotool key "$1"; sleep "${2:-1}"; }
# The game window and whatever lies over it (the welcome dialog), as on screen.
shot() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$SHOTS/$1.png"
}
# Design coordinates (760 x 500) in the window's pixels.
px() { awk -v v="$1" -v f="$scale" 'BEGIN { printf "%d", v * f }'; }
for scale in 1 1.5 2; do
  rm -rf "${WORK:?}"/*
  cp "$BUILD/bin/Belvane.clb" "$BUILD/bin/Belvane.net" "$WORK/"
  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$BIN" --program-dir "$WORK" >/dev/null 2>&1 &
  APP=$!
  WIN=$(xvfb_wait_window "$APP")
  [ -n "$WIN" ] || { echo "the game window did not appear" >&2; exit 1; }
  sleep 2
  # Without a window manager the keys go to the window under the pointer.
  xdotool mousemove --window "$WIN" "$(px 380)" "$(px 250)"
  key space 2                       # leave the start screen
  WIN=$(xvfb_wait_window "$APP")
  shot "main_menu_scale$scale"
  # The first club member, then Enter in the welcome dialog (empty password).
  xdotool mousemove --window "$WIN" "$(px 380)" "$(px 280)" click 1
  sleep 2
  shot "welcome_scale$scale"
  key Return 4
  key h 2                           # hearts, when the suit dialog asks for the trump
  key Return 3                      # "OK" (quick play may have pressed it) or "To Begin"
  key Return 4
  shot "table_scale$scale"
  xvfb_stop "$APP"
  APP=""
done
ls "$SHOTS"
