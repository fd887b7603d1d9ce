#!/usr/bin/env bash
# Sets up and builds the game with its tests, starts a private Xvfb server
# and runs every test level: unit, headless integration and end-to-end;
# then the Windows build's levels under Wine, the WebAssembly build's unit
# and integration levels under Node, then the same tests under the
# sanitizers, and the fuzz targets. The Debian package and the Windows
# installer are built and tested on the way, and every download is packed
# into dist/ and checked there.
set -euo pipefail
cd "$(dirname "$0")/.."
# The README's and docs' links and paths, and the floors' includes (the
# check itself tried with planted ones), before the long builds.
scripts/check_docs.sh
scripts/check_floors.sh
scripts/check_floors_planted.sh
scripts/setup.sh --tests
# No two files of the runtime use each other in a circle, as the built
# objects show it; the check itself tried with planted includes.
scripts/check_circles.sh build
scripts/check_circles_planted.sh build

work=$(mktemp -d)
xvfb_pid=
trap '[[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
source scripts/xvfb.sh
xvfb_start "$work"
echo "Xvfb on $DISPLAY"

ctest --test-dir build --output-on-failure --timeout 300

# The Debian package: lintian, appstreamcli, then installed on this machine,
# played in this Xvfb and removed again.
scripts/linux/test.sh

# The same source built for Windows: its unit and integration levels and
# one end-to-end check of dq7.exe, under Wine in this Xvfb.
scripts/windows/test.sh

# The same source built for WebAssembly: its unit and integration levels
# under Node, then the page in a browser.
scripts/web/test.sh
# The game as a web page, end to end in headless chromium, beside the
# native game in this Xvfb.
scripts/web/page_test.sh

# The files a player downloads, packed into dist/ from what the stages
# above built and checked there: their sums, and the page's zip playing
# from a plain static server.
scripts/dist_test.sh

# The sanitizer builds and the fuzz runs, in their own build folders.
scripts/sanitizer_tests.sh
