#!/usr/bin/env bash
# Screenshots of the main menu and of a table in play at the screen scales 1, 1.5 and 2
# (QT_SCALE_FACTOR), the game driven by the keyboard, under Xvfb with fresh club files.
# Usage: scripts/screenshots-scale.sh [BUILD_DIR] [SHOT_DIR]   (SHOT_DIR defaults to BUILD_DIR/screenshots)
set -euo pipefail
BUILD=${1:-$(dirname "$0")/../build}
SHOTS=${2:-$BUILD/screenshots}
BIN=$BUILD/bin/belvane
[ -x "$BIN" ] || { echo "no $BIN: build the belvane target first" >&2; exit 1; }
for tool in Xvfb xdotool import; do command -v $tool >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }; done
mkdir -p "$SHOTS"

WORK=$(mktemp -d)
DISPLAY_NUM=:$((110 + RANDOM % 50))
cleanup() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
Xvfb "$DISPLAY_NUM" -screen 0 1600x1100x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=$DISPLAY_NUM
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

key() { xdotool key "$1"; sleep "${2:-1}"; }
for scale in 1 1.5 2; do
  rm -rf "${WORK:?}"/*
  cp "$BUILD/bin/Belvane.clb" "$BUILD/bin/Belvane.net" "$WORK/"
  W=$(awk -v f="$scale" 'BEGIN { printf "%d", 760 * f }')
  H=$(awk -v f="$scale" 'BEGIN { printf "%d", 500 * f }')
  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$BIN" --program-dir "$WORK" >/dev/null 2>&1 &
  APP=$!
  for _ in $(seq 500); do xdotool search --onlyvisible --pid "$APP" >/dev/null 2>&1 && break; sleep 0.02; done
  sleep 2
  # Without a window manager the keys go to the window under the pointer.
  xdotool mousemove $((W / 2)) $((H / 2))
  key space 2                       # leave the start screen
  import -window root -crop "${W}x${H}+0+0" "$SHOTS/main_menu_scale$scale.png"
  # The first club member, then Enter in the welcome dialog (empty password).
  xdotool mousemove "$(awk -v f="$scale" 'BEGIN { printf "%d", 380 * f }')" "$(awk -v f="$scale" 'BEGIN { printf "%d", 280 * f }')" click 1
  sleep 2
  key Return 4
  key h 2                           # hearts, when the suit dialog asks for the trump
  key Return 3                      # "OK" (quick play may have pressed it) or "To Begin"
  key Return 4
  import -window root -crop "${W}x${H}+0+0" "$SHOTS/table_scale$scale.png"
  kill "$APP" 2>/dev/null || true
  wait "$APP" 2>/dev/null || true
  APP=""
done
ls "$SHOTS"
