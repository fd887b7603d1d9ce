#!/usr/bin/env bash
# The Debian package's checks, run by scripts/test.sh with DISPLAY set to
# its Xvfb: builds build/dq7_<version>_amd64.deb, lets Debian's lintian and
# appstreamcli judge it (any error or warning fails), then installs it on
# this machine with apt-get, plays it and removes it again
# (build/bin/package_e2e_tests). Installing needs root, or sudo.
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${DISPLAY:?the package test needs an X server; run scripts/test.sh}"
source scripts/packages.sh
install_packages lintian appstream dpkg-dev

deb=$(scripts/linux/package.sh | tail -n1)
echo "lintian $deb"
lintian --fail-on error,warning --display-info --pedantic "$deb"
metainfo=$(mktemp -d)
trap 'rm -rf "$metainfo"' EXIT
dpkg-deb -x "$deb" "$metainfo"
# The screenshots' addresses are not fetched: the check is of the file.
appstreamcli validate --no-net --pedantic "$metainfo"/usr/share/metainfo/*.metainfo.xml

cmake --build build --target package_e2e_tests
build/bin/package_e2e_tests
