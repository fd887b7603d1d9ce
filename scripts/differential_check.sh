#!/usr/bin/env bash
# Compares the outputs of the differential program (tests/differential/)
# from several targets, line by line, the first one as the reference:
#
#   scripts/differential_check.sh native.txt wine.txt [node.txt ...]
#
# or runs the program first, as each stage's test script does:
#
#   scripts/differential_check.sh --run wine
#   scripts/differential_check.sh --run node --run node-single --earlier wine
#
# which builds the native program, writes its output and each --run
# target's into build/differential/TARGET.txt and compares them, native
# first, with each --earlier target's output too where an earlier stage
# left one there. The targets: native, wine (the Windows build under Wine,
# with the caller's WINEPREFIX), node and node-single (the threaded and
# single-thread WebAssembly builds under Node).
#
# Line ends are compared without carriage returns (a Windows console
# program writes CR LF). Fails when an output is missing or empty, or when
# any line differs, and prints each difference with the targets' names.
set -euo pipefail
usage="usage: $0 reference-output other-output... | --run target... [--earlier target...]"

# The differential program of each target, run.
targets=(native wine node node-single)
run_target() {
  case $1 in
    native) build/bin/differential ;;
    wine) wine build/windows/bin/differential.exe ;;
    node) node --no-experimental-fetch build-web/bin/differential.js ;;
    node-single) node --no-experimental-fetch build-web-single/bin/differential.js ;;
  esac
}

if [[ ${1:-} == --run ]]; then
  cd "$(dirname "$0")/.."
  runs=() earlier=()
  while (( $# )); do
    case $1 in
      --run) (( $# >= 2 )) || { echo "$usage" >&2; exit 2; }; runs+=("$2"); shift 2 ;;
      --earlier) (( $# >= 2 )) || { echo "$usage" >&2; exit 2; }; earlier+=("$2"); shift 2 ;;
      *) echo "$usage" >&2; exit 2 ;;
    esac
  done
  for target in "${runs[@]}" "${earlier[@]}"; do
    [[ " ${targets[*]} " == *" $target "* ]] ||
      { echo "differential check: no target \"$target\" (${targets[*]})" >&2; exit 2; }
  done
  if ! build_log=$(cmake --build build --target differential 2>&1); then
    echo "$build_log"
    exit 1
  fi
  mkdir -p build/differential
  outputs=()
  for target in native "${runs[@]}"; do
    run_target "$target" > "build/differential/$target.txt"
    outputs+=("build/differential/$target.txt")
  done
  for target in "${earlier[@]}"; do
    [[ -s build/differential/$target.txt ]] && outputs+=("build/differential/$target.txt")
  done
  set -- "${outputs[@]}"
fi
(( $# >= 2 )) || { echo "$usage" >&2; exit 2; }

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
