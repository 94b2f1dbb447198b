#!/usr/bin/env bash
# Installs the Debian packages the game needs. Idempotent.
#   install-deps.sh            everything: run, build, test, screenshots, fuzzing
#   install-deps.sh play       what running and building the game need
#   install-deps.sh --list runtime|build|test   prints one list, one package a line
set -euo pipefail
# What the game needs to run from a build (the Debian packages name theirs in cmake/Install.cmake).
RUNTIME_PACKAGES=(
  libqt6widgets6 libqt6network6 libqt6multimedia6 libqt6svg6 qt6-qpa-plugins qt6-image-formats-plugins
  qt6-translations-l10n libqt6keychain1
  libgif7
  fonts-comic-neue fonts-liberation2 fonts-dejavu-core fonts-droid-fallback fonts-nanum fonts-noto-cjk
  fluidsynth timgm6mb-soundfont
  libevent-core-2.1-7
)
# What building it needs (the packages are made from the card decks, voices and sounds).
BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev
  libgif-dev
  gnome-cards-data kdegames-card-data-kf5 sound-theme-freedesktop famfamfam-flag-png
  espeak-ng sox bc libsox-fmt-mp3
  qt6-httpserver-dev libsodium-dev libqt6sql6-sqlite libqt6sql6-psql libevent-dev
  qtkeychain-qt6-dev
)
# What the tests, benchmarks, screenshots, install checks and fuzzing need.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  xvfb xauth imagemagick xdotool x11-utils
  at-spi2-core dbus python3-pyatspi
  desktop-file-utils appstream lintian fakeroot
  postgresql wrk curl haproxy
  python3 python3-dateutil pulseaudio
  clang libclang-rt-dev
)
case "${1:-all}" in
  --list)
    case "${2:-}" in
      runtime) printf '%s\n' "${RUNTIME_PACKAGES[@]}" ;;
      build) printf '%s\n' "${BUILD_PACKAGES[@]}" ;;
      test) printf '%s\n' "${TEST_PACKAGES[@]}" ;;
      *) echo "usage: install-deps.sh --list runtime|build|test" >&2; exit 2 ;;
    esac
    exit 0 ;;
  play) wanted=("${RUNTIME_PACKAGES[@]}" "${BUILD_PACKAGES[@]}") ;;
  all) wanted=("${RUNTIME_PACKAGES[@]}" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: install-deps.sh [all|play|--list runtime|build|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
