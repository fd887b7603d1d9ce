#!/usr/bin/env bash
# Compares the outputs of the differential program (tests/differential/)
# from several targets, line by line, the first one as the reference:
#
#   scripts/differential_check.sh native.txt wine.txt [node.txt ...]
#
# Line ends are compared without carriage returns (a Windows console
# program writes CR LF). Fails when an output is missing or empty, or when
# any line differs, and prints each difference with the targets' names.
set -euo pipefail
(( $# >= 2 )) || { echo "usage: $0 reference-output other-output..." >&2; exit 2; }

normalised() {
  tr -d '\r' < "$1"
}

reference=$1
shift
[[ -s $reference ]] || { echo "differential check: $reference is missing or empty" >&2; exit 1; }
lines=$(normalised "$reference" | wc -l)
status=0
for other in "$@"; do
  if [[ ! -s $other ]]; then
    echo "differential check: $other is missing or empty" >&2
    status=1
    continue
  fi
  if diff_output=$(diff --label "$reference" --label "$other" -u <(normalised "$reference") <(normalised "$other")); then
    echo "differential check: $other matches $reference ($lines lines)"
  else
    echo "differential check: $other differs from $reference:"
    echo "$diff_output"
    status=1
  fi
done
exit $status
