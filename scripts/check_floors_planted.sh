#!/usr/bin/env bash
# Tries scripts/check_floors.sh on a copy of the tree: the copy as it is
# must pass, and each include planted below, in every form the compiler
# reads, must fail it with the planted file and line named. Run by
# scripts/test.sh after the check itself; takes a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/planted.sh

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts" "$copy/docs"
cp -a runtime game "$copy/"
cp docs/architecture.md "$copy/docs/"
cp scripts/check_floors.sh scripts/includes.sh "$copy/scripts/"

# "file<TAB>line to plant<TAB>what it is": each climbs a floor, leaves the
# backends, joins two backends that not every target builds together, or
# hides its file behind a macro.
planted=$(cat <<'PLANTED'
runtime/core/arena.cpp	#include <runtime/display/frame_ring.h>	a bracketed include from the ground up to the display
runtime/core/arena.cpp	#include "runtime/display/frame_ring.h"	a quoted include from the top of the tree
runtime/core/arena.cpp	#include "../display/frame_ring.h"	a quoted include beside the file
runtime/strings/string_store.cpp	  #  include   <runtime/keyboard/key_intake.h>	spaces around the directive
runtime/screen/print.cpp	#include <runtime/platform/x11/typed_keys.h>	a backend's file from outside the backends
runtime/platform/posix/process.cpp	#include "../web/page_hooks.h"	a backend the Linux desktop builds without
runtime/core/arena.cpp	#include FRAME_RING_HEADER	a name the preprocessor expands
PLANTED
)

planted_try "planted floor check" "$copy" "$planted" "$copy/scripts/check_floors.sh"
