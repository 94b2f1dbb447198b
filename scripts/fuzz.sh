#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS on a copy of its seed
# corpus (fuzz/corpus/<target>); new inputs stay in BUILD_DIR/corpus, crashes in
# BUILD_DIR/crashes. Exit status 1 when any target found a crash.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]      (defaults: 60, build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed" >&2; exit 2; }
targets=(lan_decoder lan_host lan_guest club_reader settings_reader history_reader cp1251 proxy_header)
[ -f "$build/CMakeCache.txt" ] ||
  CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBELVANE_FUZZ=ON -DBELVANE_WITH_QT=OFF -DBELVANE_TESTS=OFF -DBELVANE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/crashes"
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  cp -n "$root/fuzz/corpus/$t"/* "$build/corpus/$t"/ 2>/dev/null || true
  echo "fuzz_$t: ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
       -artifact_prefix="$build/crashes/$t-" -print_final_stats=0 "$build/corpus/$t" \
       >"$build/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t FAILED (see $build/fuzz_$t.log and $build/crashes)" >&2
    tail -30 "$build/fuzz_$t.log" >&2
    failed=1
  else
    grep -E 'DONE' "$build/fuzz_$t.log" | tail -1 || true
  fi
done
exit $failed
