#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need, when any is missing.
# Usage: tools/install-deps.sh [--tests]
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # engine core
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libglm-dev
  # input and UI: SDL2 (events, controllers, GL context), Dear ImGui with its backends, stb,
  # the UI font, and GL/EGL/GLES for drawing (libgl1 is loaded by ImGui's GL backend)
  libsdl2-dev libimgui-dev libstb-dev fonts-dejavu-core libgl-dev libegl-dev libgles-dev libgl1
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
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
