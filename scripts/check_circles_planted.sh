#!/usr/bin/env bash
# Tries scripts/check_circles.sh on a copy of runtime/ beside the build's
# objects: the copy as it is must pass, and each include planted below,
# which closes a circle, must fail it with the planted line named.
# usage: scripts/check_circles_planted.sh [BUILD_DIR]  (default build/).
# Run by scripts/test.sh after the circle check itself.
set -euo pipefail
build=$(realpath "${1:-build}")
cd "$(dirname "$0")/.."
source scripts/planted.sh

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts"
cp -a runtime "$copy/"
cp scripts/check_circles.sh scripts/includes.sh "$copy/scripts/"

# "file<TAB>line to plant<TAB>the circle it closes".
planted=$(cat <<'PLANTED'
runtime/strings/string_create.cpp	#include "runtime/strings/string_store.h"	the strings' start, which makes its constants with string_create, included by it
runtime/core/process_flags.cpp	#include <runtime/core/close_request.h>	the close hook, which reads the process flags, included by them
runtime/keyboard/key_table.cpp	#include "key_intake.h"	key intake, which starts the key table, included by it
PLANTED
)

planted_try "planted circle check" "$copy" "$planted" "$copy/scripts/check_circles.sh" "$build"
