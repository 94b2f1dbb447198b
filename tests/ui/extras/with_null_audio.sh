#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose only sink is a null sink, so that
# audio plays (into nothing) on machines without a sound card. Without pulseaudio the
# command runs as it is (the audio tests then skip).
set -u
if ! command -v pulseaudio >/dev/null; then exec "$@"; fi
dir=$(mktemp -d)
cat > "$dir/default.pa" <<PA
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
load-module module-null-sink sink_name=belvane_null
set-default-sink belvane_null
PA
HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio -n -F "$dir/default.pa" --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes >"$dir/log" 2>&1 &
pa=$!
for _ in $(seq 50); do [ -S "$dir/native" ] && break; sleep 0.1; done
PULSE_SERVER=unix:$dir/native "$@"
rc=$?
kill "$pa" 2>/dev/null
wait "$pa" 2>/dev/null
rm -rf "$dir"
exit $rc
