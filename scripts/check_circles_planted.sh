#!/usr/bin/env bash
# Tries scripts/check_circles.sh on a copy of runtime/ beside the build's
# objects: the copy as it is must pass, and each include planted below,
# which closes a circle, must fail it with the planted line named.
# usage: scripts/check_circles_planted.sh [BUILD_DIR]  (default build/).
# Run by scripts/test.sh after the circle check itself.
set -euo pipefail
build=$(realpath "${1:-build}")
cd "$(dirname "$0")/.."

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts"
cp -a runtime "$copy/"
cp scripts/check_circles.sh "$copy/scripts/"

if ! out=$("$copy/scripts/check_circles.sh" "$build" 2>&1); then
  echo "planted circle check: the unchanged copy fails the check:"
  echo "$out"
  exit 1
fi

# "file<TAB>line to plant<TAB>the circle it closes".
planted=$(cat <<'PLANTED'
runtime/strings/string_create.cpp	#include "runtime/strings/string_store.h"	the strings' start makes its constants with string_create
runtime/core/process_flags.cpp	#include <runtime/core/close_request.h>	the close hook reads the process flags
runtime/keyboard/key_table.cpp	#include "key_intake.h"	key intake starts the key table
PLANTED
)

status=0
while IFS=$'\t' read -r file line what; do
  cp "$file" "$copy/$file.kept"
  printf '%s\n' "$line" >>"$copy/$file"
  at="$file:$(wc -l <"$copy/$file")"
  if out=$("$copy/scripts/check_circles.sh" "$build" 2>&1); then
    echo "planted circle check: $at: $line passed the check, though $what"
    status=1
  elif ! grep -qF -- "$at includes" <<<"$out"; then
    echo "planted circle check: $at failed the check without naming its line:"
    echo "$out"
    status=1
  fi
  mv "$copy/$file.kept" "$copy/$file"
done <<<"$planted"

if ((status)); then
  exit 1
fi
echo "planted circle check: $(wc -l <<<"$planted") planted includes each closed a circle the check found"
