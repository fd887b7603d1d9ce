#!/usr/bin/env bash
# Cross-builds the runtime, the game's page (assembled in build/web/, see the
# end) and the unit and integration tests for WebAssembly twice, into
# build-web/ (threads) and build-web-single/ (one thread), with Debian's
# emscripten
# package (installed here when missing, with sudo when not run as root).
# GoogleTest is built for the target from Debian's sources in
# /usr/src/googletest into each folder's deps/; the glyph generator comes from
# the native build in build/ (configured for the game only when there is
# none yet). The programs are .js files with their .wasm beside them, run
# by scripts/web/test.sh under Node. Arguments go to cmake --build (say
# --target dq7 for the page alone).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

packages=(emscripten nodejs node-acorn googletest cmake ninja-build esbuild)
source scripts/packages.sh
install_packages "${packages[@]}"
# Debian's emscripten finds its JavaScript tools' modules (acorn) here, as
# does the page's check (scripts/web/check_page.mjs). Its
# system libraries come prebuilt in the package's own frozen cache
# (/usr/share/emscripten/cache), so nothing is built into it.
export NODE_PATH=/usr/share/nodejs

# The native build-time generators (FreeType, libpng and the fonts come from
# the game's own set-up packages), brought up to date with their sources.
[[ -f build/CMakeCache.txt ]] || scripts/setup.sh
cmake --build build --target glyph_generator icon_generator code_page_generator page_interface_generator

toolchain=$root/scripts/web/emscripten-toolchain.cmake
# One build folder per schedule: build-web/ with threads (shared memory),
# build-web-single/ on one thread (DQ7_WEB_SINGLE), each with its own
# GoogleTest, built for it.
web_build() {
  local folder=$1 single=$2
  shift 2
  local prefix=$root/$folder/deps/prefix
  if [[ ! -f $prefix/lib/libgtest.a ]]; then
    local threads=OFF
    [[ $single == ON ]] && threads=ON
    cmake -S /usr/src/googletest -B "$root/$folder/deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DDQ7_WEB_SINGLE="$single" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -Dgtest_disable_pthreads=$threads >/dev/null
    cmake --build "$root/$folder/deps/googletest-build"
    cmake --install "$root/$folder/deps/googletest-build" >/dev/null
  fi
  # A folder configured before a generator was a host tool learns its path.
  if [[ ! -f $folder/CMakeCache.txt ]] || ! grep -q "DQ7_HOST_CODE_PAGE_GENERATOR:FILEPATH=." "$folder/CMakeCache.txt"; then
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DDQ7_WEB_SINGLE="$single" -DDQ7_WEB_PREFIX="$prefix" -DDQ7_HOST_GLYPH_GENERATOR="$root/build/bin/glyph_generator" \
      -DDQ7_HOST_ICON_GENERATOR="$root/build/bin/icon_generator" \
      -DDQ7_HOST_CODE_PAGE_GENERATOR="$root/build/bin/code_page_generator" -DDQ7_TESTS=ON
  fi
  cmake --build "$folder" "$@"
}
web_build build-web OFF "$@"
web_build build-web-single ON "$@"

# The page: the game's module with its wasm and worker script, beside the
# page's own files (web/), in build/web/: a static folder that any web
# server can serve (scripts/web/serve.sh, or a host without the isolation
# headers, where the page's service worker adds them).
# The page starts the threaded build where it can share memory, the
# single-thread one elsewhere (web/start_up.js).
if [[ -f build-web/bin/dq7.js && -f build-web-single/bin/dq7-single.js ]]; then
  rm -rf build/web
  mkdir -p build/web
  cp build-web/bin/dq7.js build-web/bin/dq7.wasm build-web/bin/dq7.worker.js build/web/
  cp build-web-single/bin/dq7-single.js build-web-single/bin/dq7-single.wasm build/web/
  cp web/* build/web/
  # The page's side of its interface with the runtime, from the C++
  # definitions, and the check that the two sides agree: the page's
  # modules, the built scripts and wasm modules, and the runtime's objects
  # of both builds.
  build/bin/page_interface_generator build/web/interface.js
  node scripts/web/check_page.mjs build/web build-web/CMakeFiles build-web-single/CMakeFiles
  # The page's modules go out as one file, main.js: a browser asks for a
  # module only once the one importing it has come, or six at a time where
  # it preloads them over HTTP/1.1, and every round trip is the page's
  # opening on a phone's network. The service worker's script is no module
  # of the page.
  rm -rf build/page-bundle
  esbuild build/web/main.js --bundle --format=esm --log-level=warning --outdir=build/page-bundle \
    --metafile=build/page-bundle.json
  for module in web/*.js build/web/interface.js; do
    name=$(basename "$module")
    [[ $name == isolation-worker.js ]] || rm "build/web/$name"
  done
  mv build/page-bundle/*.js build/web/
  # index.html asks ahead for the modules the bundler wrote, as it lists them.
  node scripts/web/preload_list.mjs build/page-bundle.json build/page-bundle build/web/index.html
  # The favicon and the web app's icons: the desktop's pictures.
  build/bin/icon_generator png build/web/icons 16 32 48 64 128 256
  # The service worker keeps this build's files in a cache named for it:
  # its build id (a hash of every built file) and the list of its files.
  node scripts/web/stamp_worker.mjs build/web isolation-worker.js
  echo "The page is in build/web/"
fi
