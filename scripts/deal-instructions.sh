#!/usr/bin/env bash
# Instructions per complete all-computer deal of the simulator without a trace, counted by
# callgrind (valgrind): a figure that does not depend on how busy the machine is.
#   scripts/deal-instructions.sh [BUILD_DIR] [GAMES]     defaults: build, 1000 games (~8,800 deals)
set -euo pipefail
build=${1:-build}
games=${2:-1000}
sim="$build/bin/belvane-sim"
[[ -x "$sim" ]] || { echo "deal-instructions.sh: no $sim (build the belvane-sim target)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "deal-instructions.sh: valgrind is missing (scripts/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/out" "$sim" --games "$games" --seed 1 >"$work/log" 2>&1
deals=$(sed -n 's/^deals: //p' "$work/log")
total=$(callgrind_annotate "$work/out" | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
[[ -n "$deals" && -n "$total" && "$deals" -gt 0 ]] || { echo "deal-instructions.sh: no figures (see valgrind's output)" >&2; cat "$work/log" >&2; exit 1; }
echo "deals: $deals"
echo "instructions: $total"
echo "instructions per deal: $((total / deals))"
