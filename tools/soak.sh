#!/usr/bin/env bash
# The soak run: the sanitized game (ASan + UBSan, built by the normal test build in
# build/sanitized) for HOURS of game time with random input over every scene and mode,
# checking each minute of game time that no transform is non-finite and that the resident
# memory has not grown more than 5% (tests/soak/Soak.cpp).
# Usage: tools/soak.sh [HOURS] [SEED] [BUILD_DIR]     (default 3 hours, seed 1)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:-3}
seed=${2:-1}
build=${3:-$root/build/sanitized}
# A small quarantine, so that ASan's own hold on freed memory does not read as growth.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/sanitizers/lsan.supp}"
exec "$build/tests/soak/soak_run" --hours "$hours" --seed "$seed"
