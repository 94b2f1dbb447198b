#!/usr/bin/env bash
# Tries the table with the desktop accessibility bus: runs the game under Xvfb on a private
# D-Bus session with the AT-SPI bus, starts a game from the keyboard and prints the accessible
# tree a screen reader sees (scripts/atspi-table.py, with the system Python that has pyatspi).
# Usage: scripts/atspi-table.sh [BUILD_DIR]
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$BUILD/bin/belvane
[ -x "$BIN" ] || { echo "no $BIN: build the belvane target first" >&2; exit 1; }
source "$HERE/xvfb-lib.sh"
xvfb_require Xvfb xdotool dbus-run-session
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || { echo "at-spi2-core is missing: run scripts/install-deps.sh" >&2; exit 1; }

xvfb_workdir WORK
xvfb_start 1280x800x24
cp "$BUILD/bin/Belvane.clb" "$BUILD/bin/Belvane.net" "$WORK/"

dbus-run-session -- bash -s "$BIN" "$WORK" "$LAUNCHER" "$HERE" <<'SESSION'
set -euo pipefail
BIN=$1; WORK=$2; LAUNCHER=$3; HERE=$4
"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
BUS=$!
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb "$BIN" --program-dir "$WORK" >/dev/null 2>&1 &
APP=$!
trap 'kill "$APP" "$BUS" 2>/dev/null || true' EXIT
window() { xdotool search --onlyvisible --pid "$APP" 2>/dev/null | head -1 || true; }
for _ in $(seq 500); do [ -n "$(window)" ] && break; sleep 0.02; done
sleep 2
# The window is centred on the screen; without a window manager keys go under the pointer.
xdotool mousemove --window "$(window)" 380 250
xdotool key space; sleep 2
xdotool mousemove --window "$(window)" 380 280 click 1; sleep 2
xdotool key Return; sleep 4
xdotool key h; sleep 2
xdotool key Return; sleep 3
xdotool key Return; sleep 4
/usr/bin/python3 "$HERE/atspi-table.py" 20
SESSION
