#!/usr/bin/env bash
# Runs one of the Windows build's programs under Wine: the cross build's
# emulator, through which CTest starts each test program.
#
# Wine itself can fail before the program's first line: its loader exits
# with an error status and nothing on standard output, which CTest shows as
# a failure of the test program with no output at all. That case is told
# apart from a program that ran: it is said so, with the status and how long
# it took, and the program is started once more with Wine's own error
# messages on, so that a second such failure says why. A program that
# printed anything has started, and whatever it returns stands.
set -uo pipefail

run() {
    local output=$1
    shift
    # Only standard output is looked at; standard error goes straight on.
    wine "$@" | tee "$output"
    return "${PIPESTATUS[0]}"
}

output=$(mktemp)
trap 'rm -f "$output"' EXIT
started=${EPOCHREALTIME/./}
run "$output" "$@"
status=$?
if ((status == 0)) || [[ -s $output ]]; then
    exit "$status"
fi
elapsed_ms=$(((${EPOCHREALTIME/./} - started) / 1000))
echo "wine_run.sh: Wine ended with status $status after $elapsed_ms ms before $1 printed anything;" \
    "starting it once more" >&2
WINEDEBUG=-all,err+all run "$output" "$@"
