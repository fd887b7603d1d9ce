#!/usr/bin/env bash
# The page's end-to-end level, run by scripts/test.sh after scripts/web/test.sh
# has built everything (the page in build/web/, the native game and its
# screen reader in build/bin/): Debian's chromium, headless, driven through
# its DevTools protocol by playwright-core (the version in
# tests/web/package-lock.json; it downloads no browser), and the same
# play-through in Debian's firefox-esr and WebKitGTK (tests/web/engines.mjs). The tests that
# compare with the native game use the X server in DISPLAY.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Chromium, Firefox (firefox-esr, driven over its WebDriver BiDi) and WebKit
# (WebKitWebDriver driving MiniBrowser, in an Xvfb of the tests' own);
# ImageMagick reads the engines' screenshots.
packages=(chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb imagemagick)
# A blind player's session for the reader test (tests/readers/reader_session.py):
# the buses, speech-dispatcher writing what it is given to a file, Orca; and
# xdotool, whose keys go through the X server, where Orca hears them.
packages+=(orca speech-dispatcher at-spi2-core dbus dbus-x11 python3-pyatspi xdotool)
# Node and npm may come from elsewhere than Debian (a newer Node ships its
# own npm, which Debian's npm package conflicts with): only a missing
# command is installed.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
source scripts/packages.sh
install_packages "${packages[@]}"
if [[ ! -d tests/web/node_modules/playwright-core || ! -d tests/web/node_modules/axe-core || ! -d tests/web/node_modules/ws ]]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
[[ -f build/web/dq7.js && -f build/web/dq7-single.js ]] || scripts/web/build.sh --target dq7
cmake --build build --target dq7 screen_cells
# One file at a time: node runs test files side by side on a machine with
# more cores, and every file that compares the page with the native game
# starts that game in the one X server at the same place, where another
# file's window may cover it in the capture.
node --test --test-concurrency=1 tests/web/page_tests.mjs tests/web/storage_tests.mjs tests/web/phone_tests.mjs tests/web/offline_tests.mjs \
  tests/web/a11y_tests.mjs tests/web/single_tests.mjs tests/web/engine_tests.mjs tests/web/engine_page_tests.mjs \
  tests/web/support_tests.mjs tests/web/keyboard_tests.mjs tests/web/reader_tree_tests.mjs tests/web/orca_tests.mjs
