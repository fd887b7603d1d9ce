#!/usr/bin/env bash
# Cross-builds the Windows game (and, with --tests, its unit and integration
# tests) into build/windows/ with mingw-w64: the libraries come from
# scripts/windows/build-deps.sh, the glyph and icon generators from the
# native build in build/ (configured here for the game only when there is
# none yet).
# The game and the DLLs it needs end up together in build/windows/bin/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
tests=OFF
[[ "${1:-}" == "--tests" ]] && tests=ON

scripts/windows/build-deps.sh
prefix=$root/build/windows-deps/prefix

# The native generators (FreeType, libpng and the fonts come from the game's
# own set-up packages), brought up to date with their sources.
[[ -f build/CMakeCache.txt ]] || scripts/setup.sh
cmake --build build --target glyph_generator icon_generator code_page_generator

# A folder configured with the tests keeps them when only the game is asked;
# one configured before a generator was a host tool learns its path.
cache=build/windows/CMakeCache.txt
if [[ ! -f $cache ]] || { [[ $tests == ON ]] && ! grep -q "DQ7_TESTS:BOOL=ON" $cache; } ||
   ! grep -q "DQ7_HOST_CODE_PAGE_GENERATOR:FILEPATH=." $cache; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw-toolchain.cmake" -DDQ7_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DGLUT_INCLUDE_DIR="$prefix/include" \
    -DGLUT_glut_LIBRARY="$prefix/lib/libfreeglut.dll.a" -DGLEW_SHARED_LIBRARY_RELEASE="$prefix/lib/libglew32.dll.a" \
    -DDQ7_HOST_GLYPH_GENERATOR="$root/build/bin/glyph_generator" \
    -DDQ7_HOST_ICON_GENERATOR="$root/build/bin/icon_generator" \
    -DDQ7_HOST_CODE_PAGE_GENERATOR="$root/build/bin/code_page_generator" -DDQ7_TESTS=$tests
fi
if [[ $tests == ON ]]; then
  cmake --build build/windows
else
  cmake --build build/windows --target dq7
fi
cp -u "$prefix/bin/libfreeglut.dll" "$prefix/bin/glew32.dll" build/windows/bin/
