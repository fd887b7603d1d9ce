#!/usr/bin/env bash
# Builds what the Windows game links against, for x86_64-w64-mingw32, from
# Debian's own source packages: FreeGLUT and GLEW (apt-get source, with a
# deb-src entry added when the machine has none) and GoogleTest from the
# sources Debian ships in /usr/src/googletest. Installs the cross compiler,
# Wine and the other Debian packages the Windows build and its tests need.
#
# Everything lands in build/windows-deps/ (sources, builds, and the prefix
# with include/, lib/ and bin/); a piece already built is not built again.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deps=$root/build/windows-deps
prefix=$deps/prefix
mkdir -p "$deps" "$prefix"

packages=(g++-mingw-w64-x86-64-posix wine64 wine dpkg-dev zip cmake ninja-build googletest xvfb xauth xdotool
  x11-utils x11-xkb-utils imagemagick)
source scripts/packages.sh
install_packages "${packages[@]}"
sudo=()
(( EUID == 0 )) || sudo=(sudo)

toolchain=$root/scripts/windows/mingw-toolchain.cmake

# Debian's source packages, fetched by apt from the machine's own archive.
fetch_source() {
  local name=$1
  fetch_source_quietly "$name" >&2
  compgen -G "$deps/src/$name-*/" | head -n1
}
fetch_source_quietly() {
  local name=$1
  if ! compgen -G "$deps/src/$name-*/" >/dev/null; then
    if ! apt-get source --print-uris "$name" 2>/dev/null | grep -q "\.dsc"; then
      local list=/etc/apt/sources.list.d/dq7-debian-src.sources
      echo "Adding the deb-src entry $list"
      "${sudo[@]}" tee "$list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
      "${sudo[@]}" apt-get update
    fi
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source "$name")
  fi
}

if [[ ! -f $prefix/lib/libfreeglut.dll.a ]]; then
  src=$(fetch_source freeglut)
  cmake -S "$src" -B "$deps/freeglut-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=OFF -DFREEGLUT_BUILD_SHARED_LIBS=ON \
    -DFREEGLUT_REPLACE_GLUT=OFF
  cmake --build "$deps/freeglut-build"
  cmake --install "$deps/freeglut-build"
fi

if [[ ! -f $prefix/lib/libglew32.dll.a ]]; then
  src=$(fetch_source glew)
  # GLEW's own makefile knows the MinGW cross build.
  make -C "$src" SYSTEM=linux-mingw64 GLEW_DEST="$prefix" HOST=x86_64-w64-mingw32 glew.lib.shared
  make -C "$src" SYSTEM=linux-mingw64 GLEW_DEST="$prefix" HOST=x86_64-w64-mingw32 install.include
  mkdir -p "$prefix/bin" "$prefix/lib"
  cp "$src"/lib/glew32.dll "$prefix/bin/"
  cp "$src"/lib/libglew32.dll.a "$prefix/lib/"
fi

if [[ ! -f $prefix/lib/libgtest.a ]]; then
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF
  cmake --build "$deps/googletest-build"
  cmake --install "$deps/googletest-build"
fi
echo "Windows libraries in $prefix"
