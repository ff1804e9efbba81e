#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need, when any is missing.
# Usage: tools/install-deps.sh [--tests]
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # engine core
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libglm-dev
  # save store
  libsqlite3-dev
  # platform services: the system's opener for store links
  xdg-utils
  # input and UI: Dear ImGui (its backends are compiled from the package's source) and the UI font
  libimgui-dev fonts-dejavu-core
  # physics
  libbullet-dev
  # navigation (Recast, Detour, DetourCrowd)
  librecast-dev
  # window and rendering; at run time libgl1 and libegl1 (also offscreen) and Mesa's drivers,
  # whose software renderer draws where there is no graphics card
  libsdl2-dev libgl-dev libegl-dev libgles-dev libstb-dev libgl1 libegl1 libgl1-mesa-dri
  # audio (Ogg clips decode with libstb-dev, above)
  libopenal-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # the ThreadSanitizer build of the threaded tests
  libtsan2
  # the sanitized build (AddressSanitizer, UndefinedBehaviorSanitizer) and the libFuzzer targets
  clang-14 libclang-rt-14-dev
  # the SQLite shell: a whole-program check opens a level in a save before it plays
  sqlite3
)

if [[ "${1:-}" == "--tests" ]]; then packages+=("${test_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then exit 0; fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
