#!/usr/bin/env bash
# The WebAssembly levels, run by scripts/test.sh: cross-builds the runtime,
# the program body and the test programs (scripts/web/build.sh), then runs
# every test program of build-web/ under Node through ctest (the build's
# emulator is `node --no-experimental-fetch`). Prints each program's
# GoogleTest summary and ctest's summary last; everything on a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build.sh
log=build-web/web-tests.log
if ! ctest --test-dir build-web --verbose --timeout 900 >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -E '^[0-9]+: Test command|^[0-9]+: \[ +(PASSED|SKIPPED|FAILED) +\] [0-9]+ tests?|tests passed' "$log"
