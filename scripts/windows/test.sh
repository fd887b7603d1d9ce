#!/usr/bin/env bash
# The Windows levels, run by scripts/test.sh with DISPLAY set to its Xvfb:
# cross-builds the game and its tests, runs the unit and integration tests
# under Wine (wine64), the differential check (the same table of statements
# natively and under Wine, every line alike) and then the end-to-end check
# of dq7.exe under Wine in the same X server (build/bin/windows_e2e_tests,
# built by the native build); then the installer (scripts/windows/
# installer.sh) installed, played and uninstalled in a Wine prefix of its
# own (build/bin/windows_installer_tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${DISPLAY:?the Windows levels need an X server; run scripts/test.sh}"
scripts/windows/build.sh --tests

# A Wine prefix of the build's own, made once; no Mono or Gecko installer
# prompts, no Wine debug chatter.
export WINEPREFIX=$PWD/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[[ -f $WINEPREFIX/system.reg ]] || wineboot --init
ctest --test-dir build/windows --output-on-failure --timeout 900
# The differential outputs sit together in build/differential/, where the
# other targets' runners add theirs to the same comparison.
scripts/differential_check.sh --run wine
cmake --build build --target windows_e2e_tests
build/bin/windows_e2e_tests
wineserver --wait || true
scripts/windows/installer.sh
cmake --build build --target windows_installer_tests
build/bin/windows_installer_tests
