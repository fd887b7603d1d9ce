#!/usr/bin/env bash
# Builds the Windows installer, build/dq7-setup.exe, with Debian's NSIS
# (makensis) from desktop/windows/dq7.nsi: the game staged by
# scripts/windows/package.sh (dq7.exe and its DLLs, as in the zip), the
# mark of an installed copy beside them (so each player's records go to
# that player's %LOCALAPPDATA%\dq7), the game's own icon, and an
# uninstaller. The zip stays the portable game.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
install_packages nsis
scripts/windows/package.sh >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
[[ -n $version ]] || { echo "no project version in build/windows/CMakeCache.txt" >&2; exit 1; }
rm -f build/dq7-setup.exe
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$PWD/build/windows/package/dq7" \
  -DMARKER="$PWD/desktop/dq7-installed" -DICON="$PWD/build/windows/generated/dq7.ico" \
  -DOUTFILE="$PWD/build/dq7-setup.exe" desktop/windows/dq7.nsi
echo "build/dq7-setup.exe"
