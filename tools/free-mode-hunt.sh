#!/bin/sh
# Ten minutes of free mode, headless, with a scripted hunter among the herds: every animal must
# stay on the navigation mesh, on the ground and at a finite place, and the dead must be replaced.
# Too long for the test suite (about a minute and a half); run it after changing the animals,
# their spawner or navigation. Usage: tools/free-mode-hunt.sh [build-dir] [minutes]
set -eu
build=${1:-build}
EMBERWING_HUNT_MINUTES=${2:-10} exec "$build/tests/scenarios/scenario_tests" \
  --gtest_filter='FreeModeWildlife.AHuntKeepsEveryAnimalOnTheMeshAndTheGroundAndReplacesTheDead'
