#!/usr/bin/env bash
# Sets up and builds the game with its tests, starts a private Xvfb server
# and runs every test level: unit, headless integration and end-to-end;
# then the Windows build's levels under Wine, then the same tests under the
# sanitizers, and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests

# Xvfb picks a free display number and writes it to the file.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
echo "Xvfb on $DISPLAY"

ctest --test-dir build --output-on-failure --timeout 300

# The same source built for Windows: its unit and integration levels and
# one end-to-end check of dq7.exe, under Wine in this Xvfb.
scripts/windows/test.sh

# The sanitizer builds and the fuzz runs, in their own build folders.
scripts/sanitizer_tests.sh
