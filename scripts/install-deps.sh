#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Idempotent.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins
  libgif-dev
  gnome-cards-data kdegames-card-data-kf5 sound-theme-freedesktop
  espeak-ng sox fonts-comic-neue fonts-liberation2 fonts-dejavu-core fonts-droid-fallback
  fluidsynth timgm6mb-soundfont
  bc ccache
  qt6-httpserver-dev qt6-websockets-dev libsodium-dev libqt6sql6-sqlite libqt6sql6-psql postgresql wrk curl
  python3 python3-dateutil pulseaudio libsox-fmt-mp3
  fonts-nanum
  xvfb xauth imagemagick xdotool x11-utils
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
