#!/usr/bin/env bash
# Screenshots for review: the start screen, the main menu and a table in play at window sizes 1
# and 4, taken under Xvfb with a fresh copy of the club files.
# Usage: scripts/screenshots-ui.sh [BUILD_DIR] [SHOT_DIR]
set -euo pipefail
BUILD=${1:-$(dirname "$0")/../build}
SHOTS=${2:-screenshots}
BIN=$BUILD/bin/belvane
[ -x "$BIN" ] || { echo "no $BIN: build the belvane target first" >&2; exit 1; }
source "$(dirname "$0")/xvfb-lib.sh"
xvfb_require Xvfb xdotool import
mkdir -p "$SHOTS"

xvfb_workdir WORK
xvfb_at_exit 'xvfb_stop "${APP:-}"'
xvfb_start 1600x1100x24

start_app() {
  QT_QPA_PLATFORM=xcb "$BIN" --program-dir "$WORK" >/dev/null 2>&1 &
  APP=$!
  WIN=$(xvfb_wait_window "$APP")
  [ -n "$WIN" ] || { echo "the game window did not appear" >&2; exit 1; }
  sleep 2
}
# The window is centred on the screen: clicks and pictures are taken relative to it.
click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; sleep "${3:-1}"; WIN=$(xvfb_wait_window "$APP"); }
crop() {  # WxH name: the window's area of the screen, with whatever lies over it
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  import -window root -crop "${1%%+*}+${X}+${Y}" "$SHOTS/$2.png"
}

# size: window size setting; w h: client area; s: scale
for size in 1 4; do
  rm -f "$WORK"/*
  cp "$BUILD/bin/Belvane.clb" "$BUILD/bin/Belvane.net" "$WORK/"
  if [ "$size" != 1 ]; then
    # One run leaves the settings file (the menu's "Exit" saves it); then the size is set in it.
    start_app
    click 300 300 1.5
    click 379 480 1
    for _ in $(seq 50); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    xvfb_stop "$APP"
    [ -f "$WORK/Belvane.ini" ] || { echo "the settings file was not written" >&2; exit 1; }
    sed -i "2s/^\(.\{8\}\)./\1$size/" "$WORK/Belvane.ini"
  fi
  case $size in
    1) W=760; H=500; S=1.0 ;;
    4) W=1290; H=850; S=1.7 ;;
  esac
  px() { awk -v v="$1" -v s="$S" 'BEGIN { printf "%d", v * s }'; }
  start_app
  crop "${W}x${H}" "start_screen_size$size"
  click 300 300 2
  crop "${W}x${H}" "main_menu_size$size"
  # The first club member, the welcome dialog confirmed with the empty password.
  click "$(px 380)" "$(awk -v s="$S" 'BEGIN { printf "%d", 265 * s + 15 * s }')" 1
  xdotool key Return
  sleep 4
  # "OK" after the trump, then "To Begin": the computer seats start to play.
  click "$(px 655)" "$(px 325)" 3
  click "$(px 655)" "$(px 325)" 4
  crop "${W}x${H}" "table_size$size"
  xvfb_stop "$APP"
  APP=""
done
ls "$SHOTS"

# The hint on the player's card, the table at a deal's end and the deal review, from the table
# tests run on the same display.
UITEST=$BUILD/bin/ui_table_game_test
if [ -x "$UITEST" ]; then
  SHOT_ABS=$(cd "$SHOTS" && pwd)
  BELVANE_SHOT_DIR=$SHOT_ABS QT_QPA_PLATFORM=xcb "$UITEST" \
    --gtest_filter='TableGame.HintMarks*:TableGame.DealReviewOpens*' >/dev/null
  ls "$SHOTS"
fi
