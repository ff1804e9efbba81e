#!/usr/bin/env bash
# The long dive run: DIVES dives of the creature into the terrain, the water and the rocks
# (default 10000; ctest runs 100), split over JOBS processes (default: the cores), each its own
# stretch of random dives. A failing dive names its seed, so it can be played again alone:
#   EMBERWING_DIVE_SEED=<seed> EMBERWING_DIVES=1 build/tests/scenarios/scenario_tests --gtest_filter='Dives.*'
# Usage: tools/dives.sh [DIVES] [JOBS] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dives=${1:-10000}
jobs=${2:-$(nproc)}
build=${3:-$root/build}
each=$(((dives + jobs - 1) / jobs))
logs=$(mktemp -d)
pids=()
for ((j = 0; j < jobs; j++)); do
  EMBERWING_DIVES=$each EMBERWING_DIVE_SEED=$((1000 + j)) \
    "$build/tests/scenarios/scenario_tests" --gtest_filter='Dives.*' >"$logs/$j.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((j = 0; j < jobs; j++)); do
  if ! wait "${pids[$j]}"; then
    echo "dives with seed $((1000 + j)) failed:"; grep -E 'Failure|dive [0-9]+|after frame' "$logs/$j.log" | head -n 20
    failed=1
  fi
done
rm -rf "$logs"
((failed == 0)) && echo "$((each * jobs)) dives: no tunnelling, no escape, no non-finite transform"
exit "$failed"
