#!/usr/bin/env bash
# The game's scripts, the program and the tests of the game see no library type: outside the
# engine layer (src/platform) and the engine's own tests and benchmarks (tests/platform,
# bench/platform), no file includes an SDL, OpenGL, Bullet, Recast/Detour, OpenAL, SQLite or
# Dear ImGui header. Prints each offending line and fails when there is one.
# Usage: check_includes.sh <source tree>
set -euo pipefail
cd "$1"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|GLES|EGL/|KHR/|btBullet|Bullet|LinearMath/|Recast|Detour|AL/|sqlite3|imgui)'
found=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' "$pattern" app src tests bench tools |
          grep -vE '^(src/platform|tests/platform|bench/platform)/' || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "library headers outside the engine layer (move the use into src/platform)"
  exit 1
fi
