#!/usr/bin/env bash
# Builds the Debian package build/dq7_<version>_amd64.deb from the install
# rules' `system` component (desktop/CMakeLists.txt): the game in /usr/games,
# its helper and the mark of an installed copy in /usr/lib/games/dq7/, the
# menu entry, icons, manual page, AppStream metadata, copyright and release
# notes. Depends comes from the binaries (dpkg-shlibdeps); the files belong
# to root in the package (dpkg-deb --root-owner-group).
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/packages.sh
install_packages dpkg-dev
[[ -f build/CMakeCache.txt ]] || scripts/setup.sh
cmake --build build --target dq7 dq7-dialog dq7_system_files

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
homepage=$(sed -n 's/^DQ7_HOMEPAGE_URL:STRING=//p' build/CMakeCache.txt)
[[ -n $version ]] || { echo "no project version in build/CMakeCache.txt" >&2; exit 1; }
stage=build/deb/root
rm -rf build/deb
mkdir -p "$stage/DEBIAN"
# Files made here belong to root and read as a package's should, whatever
# the caller's umask.
umask 022
DESTDIR=$PWD/$stage cmake --install build --prefix /usr --component system --strip >/dev/null
# What plain stripping leaves of no use to anyone: the compilers' names.
strip --remove-section=.comment --remove-section=.note "$stage"/usr/lib/games/dq7/dq7 "$stage"/usr/lib/games/dq7/dq7-dialog

# dpkg-shlibdeps reads the package's name and architecture from a control
# file of the source package's form.
mkdir -p build/deb/debian
printf 'Source: dq7\n\nPackage: dq7\nArchitecture: amd64\n' > build/deb/debian/control
depends=$(cd build/deb && dpkg-shlibdeps -O --warnings=7 -e"root/usr/lib/games/dq7/dq7" \
  -e"root/usr/lib/games/dq7/dq7-dialog" | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -k -s --apparent-size "$stage/usr" | cut -f1)
control=$(<desktop/debian/control.in)
control=${control//@VERSION@/$version}
control=${control//@INSTALLED_SIZE@/$installed_size}
control=${control//@DEPENDS@/$depends}
control=${control//@HOMEPAGE@/$homepage}
printf '%s\n' "$control" > "$stage/DEBIAN/control"
# Every file the package installs with its checksum, as dpkg keeps them.
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

out=build/dq7_${version}_amd64.deb
rm -f build/dq7_*_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >/dev/null
echo "$out"
