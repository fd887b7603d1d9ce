#!/usr/bin/env bash
# Cross-builds the runtime, the game's page (assembled in build/web/, see the
# end) and the unit and integration tests for WebAssembly into build-web/
# with Debian's emscripten
# package (installed here when missing, with sudo when not run as root).
# GoogleTest is built for the target from Debian's sources in
# /usr/src/googletest into build-web/deps/; the glyph generator comes from
# the native build in build/ (configured for the game only when there is
# none yet). The programs are .js files with their .wasm beside them, run
# by scripts/web/test.sh under Node. Arguments go to cmake --build (say
# --target dq7 for the page alone).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

packages=(emscripten nodejs googletest cmake ninja-build)
source scripts/packages.sh
install_packages "${packages[@]}"
# Debian's emscripten finds its JavaScript tools' modules (acorn) here. Its
# system libraries come prebuilt in the package's own frozen cache
# (/usr/share/emscripten/cache), so nothing is built into it.
export NODE_PATH=/usr/share/nodejs

# The native build-time generators (FreeType, libpng and the fonts come from
# the game's own set-up packages).
if [[ ! -x build/bin/glyph_generator || ! -x build/bin/icon_generator ]]; then
  [[ -f build/CMakeCache.txt ]] || scripts/setup.sh
  cmake --build build --target glyph_generator icon_generator
fi

toolchain=$root/scripts/web/emscripten-toolchain.cmake
deps=$root/build-web/deps
prefix=$deps/prefix
if [[ ! -f $prefix/lib/libgtest.a ]]; then
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$deps/googletest-build"
  cmake --install "$deps/googletest-build" >/dev/null
fi

if [[ ! -f build-web/CMakeCache.txt ]]; then
  cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DDQ7_WEB_PREFIX="$prefix" -DDQ7_HOST_GLYPH_GENERATOR="$root/build/bin/glyph_generator" \
    -DDQ7_HOST_ICON_GENERATOR="$root/build/bin/icon_generator" -DDQ7_TESTS=ON
fi
cmake --build build-web "$@"

# The page: the game's module with its wasm and worker script, beside the
# page's own files (web/), in build/web/: a static folder that any web
# server can serve (scripts/web/serve.sh, or a host without the isolation
# headers, where the page's service worker adds them).
if [[ -f build-web/bin/dq7.js ]]; then
  rm -rf build/web
  mkdir -p build/web
  cp build-web/bin/dq7.js build-web/bin/dq7.wasm build-web/bin/dq7.worker.js build/web/
  cp web/* build/web/
  # The favicon and the web app's icons: the desktop's pictures.
  build/bin/icon_generator png build/web/icons 16 32 48 64 128 256
  # The service worker keeps this build's files in a cache named for it:
  # its build id (a hash of every built file) and the list of its files.
  node scripts/web/stamp_worker.mjs build/web isolation-worker.js
  echo "The page is in build/web/"
fi
