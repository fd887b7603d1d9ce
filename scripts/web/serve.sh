#!/usr/bin/env bash
# Builds the page (scripts/web/build.sh) and serves build/web/ on
# 127.0.0.1 with the cross-origin isolation headers its threads need; prints
# the address to open. Arguments: a port (default 8000; 0 for a free one).
# Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/../.."
port=${1:-8000}
scripts/web/build.sh --target dq7
echo "open the address below in a browser (Ctrl+C stops the server)"
exec node scripts/web/serve.mjs build/web "$port"
