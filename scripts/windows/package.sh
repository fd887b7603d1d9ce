#!/usr/bin/env bash
# Builds the Windows game and zips it for players: build/dq7-windows.zip
# holds one folder, dq7/, with dq7.exe and the FreeGLUT and GLEW DLLs it
# needs (the compiler's own runtime is linked in). Unzip anywhere the player
# can write: save files are kept beside dq7.exe.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/windows/build.sh
stage=build/windows/package/dq7
rm -rf build/windows/package build/dq7-windows.zip
mkdir -p "$stage"
cp build/windows/bin/dq7.exe build/windows/bin/libfreeglut.dll build/windows/bin/glew32.dll "$stage/"
x86_64-w64-mingw32-strip "$stage"/*
(cd build/windows/package && zip -q -r ../../dq7-windows.zip dq7)
echo "build/dq7-windows.zip"
