#!/bin/sh
# A whole free-mode game (20 minutes), headless, with a scripted hunter among the herds: every
# animal must stay on the navigation mesh, on the ground, out of trees, rocks and each other and
# at a finite place, and the dead must be replaced. The suite runs ten minutes of it; run this
# after changing the animals, their spawner or navigation. Usage: tools/free-mode-hunt.sh [build-dir] [minutes]
set -eu
build=${1:-build}
EMBERWING_HUNT_MINUTES=${2:-20} exec "$build/tests/scenarios/scenario_tests" \
  --gtest_filter='FreeModeWildlife.AHuntKeepsEveryAnimalOnTheMeshAndTheGroundAndReplacesTheDead'
