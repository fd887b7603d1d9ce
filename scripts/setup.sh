#!/usr/bin/env bash
# Installs the Debian packages the game needs (and, with --tests, those its
# tests need), then builds it in build/.
#
# Both set-up commands share build/. Only the test command sets the tests
# option: the play command configures a folder that has none yet (game only)
# and otherwise leaves the configuration as it is, then builds just the game,
# so starting the game after the tests neither reconfigures nor rebuilds
# anything.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  freeglut3-dev libglew-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0
  libx11-dev libx11-xcb-dev libxkbcommon-dev libxkbcommon-x11-dev libxtst-dev libsdl2-dev libfreetype-dev libpng-dev fonts-pc xfonts-base
  # The screen for the desktop's screen readers.
  libatk1.0-dev libatk-bridge2.0-dev
)
tests=no
[[ "${1:-}" == "--tests" ]] && tests=yes
if [[ $tests == yes ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev xvfb xauth xdotool x11-apps x11-utils x11-xkb-utils imagemagick
    desktop-file-utils)
  # The benchmarks' instruction counts.
  packages+=(valgrind)
  # The screen readers' tests: a session bus with the accessibility bus, a
  # client that reads the tree, and Orca speaking into a file.
  packages+=(dbus dbus-x11 at-spi2-core python3-pyatspi orca speech-dispatcher)
  # The sanitizer builds and the fuzz targets (libFuzzer comes with clang).
  packages+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
fi

source scripts/packages.sh
install_packages "${packages[@]}"

if [[ $tests == yes ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDQ7_TESTS=ON
  cmake --build build
else
  [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDQ7_TESTS=OFF
  cmake --build build --target dq7
fi
