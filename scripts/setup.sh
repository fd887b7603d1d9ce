#!/usr/bin/env bash
# Installs the Debian packages the game needs (and, with --tests, those its
# tests need), then configures and builds it in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  freeglut3-dev libglew-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0
  libx11-dev libxtst-dev libsdl2-dev libfreetype-dev fonts-pc xfonts-base
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev xvfb xauth xdotool x11-apps x11-utils imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if (( ${#missing[@]} )); then
  sudo=()
  (( EUID == 0 )) || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

tests=OFF
[[ "${1:-}" == "--tests" ]] && tests=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDQ7_TESTS="$tests"
cmake --build build
