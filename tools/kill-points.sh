#!/usr/bin/env bash
# The long kill-point run: every scripted play killed after each of its commits, and a free-mode
# run killed at KILLS random moments (default 200; ctest runs 20).
# Usage: tools/kill-points.sh [KILLS] [BUILD_DIR]   (the build must have tests on)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-200}
build=${2:-$root/build}
EMBERWING_RANDOM_KILLS=$kills exec "$build/tests/killpoints/killpoint_tests"
