#!/usr/bin/env bash
# The downloads' check, run by scripts/test.sh once its stages have built
# every download (the Debian package, the Windows installer and zip, the
# page): packs them into dist/ as they are (scripts/dist.sh --no-build:
# nothing is built again) and checks dist/ as a player gets it
# (tests/web/dist_tests.mjs): each file there, its sum right, and the
# page's zip, unpacked, playing from a plain static server in headless
# chromium (the browser tests' harness and npm packages, as
# scripts/web/page_test.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(unzip chromium)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
source scripts/packages.sh
install_packages "${packages[@]}"
if [[ ! -d tests/web/node_modules/playwright-core ]]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
scripts/dist.sh --no-build
node --test tests/web/dist_tests.mjs
