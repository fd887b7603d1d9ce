#!/usr/bin/env bash
# Builds the game (installing the Debian packages it needs on first use) and
# starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/dq7 "$@"
