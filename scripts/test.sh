#!/usr/bin/env bash
# Sets up and builds the game with its tests, starts a private Xvfb server
# and runs every test level: unit, headless integration and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests

# Xvfb picks a free display number and writes it to the pipe.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/tmp/dq7-xvfb.$$.log & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":$display_number"
echo "Xvfb on $DISPLAY"

ctest --test-dir build --output-on-failure --timeout 300
