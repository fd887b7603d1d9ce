#!/usr/bin/env bash
# The WebAssembly levels, run by scripts/test.sh: cross-builds the runtime,
# the program body and the test programs (scripts/web/build.sh), then runs
# every test program of build-web/ and build-web-single/ under Node through ctest (the build's
# emulator is `node --no-experimental-fetch`) and the differential check
# under Node. Prints each program's GoogleTest summary and ctest's summary;
# everything on a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build.sh
# The page's check, tried on changes it must refuse.
scripts/web/check_page_test.sh
# Both builds: threads (build-web/) and one thread (build-web-single/).
for folder in build-web build-web-single; do
  log=$folder/web-tests.log
  if ! ctest --test-dir "$folder" --verbose --timeout 900 >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  grep -E '^[0-9]+: Test command|^[0-9]+: \[ +(PASSED|SKIPPED|FAILED) +\] [0-9]+ tests?|tests passed' "$log"
done

# The differential check: the same table of statements under Node as
# natively (and under Wine, when the Windows stage ran before this one).
scripts/differential_check.sh --run node --run node-single --earlier wine
