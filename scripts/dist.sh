#!/usr/bin/env bash
# Writes to dist/ every file a player downloads, and their checksums:
#
#   dq7_<version>_amd64.deb  the Debian package (scripts/linux/package.sh)
#   dq7-setup.exe            the Windows installer (scripts/windows/installer.sh)
#   dq7-windows.zip          the portable Windows game (scripts/windows/package.sh)
#   dq7-web.zip              the page's folder, build/web/ (scripts/web/build.sh),
#                            with index.html at the zip's root, as static hosts
#                            and games portals' upload forms take a page
#   SHA256SUMS               their SHA-256 sums: `sha256sum -c SHA256SUMS` in
#                            the folder of the downloads checks them
#
# Each file is brought up to date by its own build script first (which
# rebuilds only what changed). With --no-build nothing is built: the files
# the builds already made in build/ are taken as they are (the test command
# does this after its stages have built them all), and a missing one fails
# naming the script that makes it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=yes
case "${1:-}" in
  "") ;;
  --no-build) build=no ;;
  *) echo "usage: scripts/dist.sh [--no-build]" >&2; exit 2 ;;
esac

source scripts/packages.sh
install_packages zip

if [[ $build == yes ]]; then
  scripts/linux/package.sh >/dev/null
  # The installer's script makes the zip on its way (scripts/windows/package.sh).
  scripts/windows/installer.sh >/dev/null
  scripts/web/build.sh --target dq7 >/dev/null
fi

need() {
  local file=$1 script=$2
  [[ -s $file ]] || { echo "$file is missing: $script makes it" >&2; exit 1; }
}
debs=(build/dq7_*_amd64.deb)
(( ${#debs[@]} == 1 )) || { echo "not one Debian package in build/ (${debs[*]}): scripts/linux/package.sh makes it" >&2; exit 1; }
need "${debs[0]}" scripts/linux/package.sh
need build/dq7-setup.exe scripts/windows/installer.sh
need build/dq7-windows.zip scripts/windows/package.sh
need build/web/index.html scripts/web/build.sh
need build/web/dq7-single.wasm scripts/web/build.sh
need build/web/dq7.wasm scripts/web/build.sh

rm -rf dist
mkdir dist
cp "${debs[0]}" build/dq7-setup.exe build/dq7-windows.zip dist/
# The page's files at the zip's root, in a fixed order and without the
# builder's owner and permissions (-X), so that the same build zips alike.
(cd build/web && find . -type f -printf '%P\n' | LC_ALL=C sort | zip -q -X -D ../../dist/dq7-web.zip -@)

files=("$(basename "${debs[0]}")" dq7-setup.exe dq7-windows.zip dq7-web.zip)
(cd dist && sha256sum "${files[@]}" > SHA256SUMS)
for file in "${files[@]}" SHA256SUMS; do
  printf '%10d  dist/%s\n' "$(stat -c %s "dist/$file")" "$file"
done
