#!/usr/bin/env bash
# Rewrites docs/web.png and docs/web-phone.png, the README's pictures of the page: builds the page
# and drives it in headless chromium (see tests/web/screenshot.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build.sh --target dq7
[[ -d tests/web/node_modules/playwright-core ]] || (cd tests/web && npm ci --no-audit --no-fund)
node tests/web/screenshot.mjs
