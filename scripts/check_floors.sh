#!/usr/bin/env bash
# Checks that no file of runtime/ or game/ includes a file of a higher
# floor than its own, in any form of the directive: a bracketed name and a
# quoted one (looked for beside the including file first, then from the
# top of the tree, as the compiler does); an include through a macro is
# refused, since the check cannot see what it names. The floors are the table under "Floors and folders"
# in docs/architecture.md, read from the page itself, so the page and the
# check cannot drift apart: a folder of runtime/ that the table does not
# name fails the check too.
#
# Floor 0 is the platform: its shared headers (runtime/platform/*.h) may be
# included from any floor, but a backend folder's files only from the
# platform floor, and there only from a backend that is always built with
# it. Which backends a target builds is the table under "Platform backends"
# on the same page: a backend may include another when every target that
# builds the first builds the second too (the web build takes posix/'s file
# handles and process, so web/ may include posix/; posix/ may not include
# web/, since the Linux desktop builds posix/ without it). The shared
# headers include no backend.
#
# Run by scripts/test.sh before the builds, and tried there on a copy of
# the tree with planted includes (scripts/check_floors_planted.sh); takes
# well under a second. Prints each include that climbs, with its file and
# line, and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

page=docs/architecture.md

# "floor<TAB>folder" for every folder the floor table names; the top floor
# is 99.
floor_rows=$(awk -F'|' '
  /^## / { inside = ($0 == "## Floors and folders") }
  inside && /^\|/ {
    floor = $2; gsub(/ /, "", floor)
    if (floor == "top") floor = 99
    if (floor !~ /^[0-9]+$/) next
    text = $3
    while (match(text, /`[^`]+\/`/)) {
      print floor "\t" substr(text, RSTART + 1, RLENGTH - 2)
      text = substr(text, RSTART + RLENGTH)
    }
  }' "$page")

# "target<TAB>backend" for every backend folder a target builds.
target_rows=$(awk -F'|' '
  /^## / { inside = ($0 == "## Platform backends") }
  /^### / { inside = 0 }
  inside && /^\|/ && NR > 0 {
    target = $2; gsub(/^ +| +$/, "", target)
    if (target == "target" || target ~ /^-+$/) next
    text = $3
    while (match(text, /`[a-z0-9_]+\/`/)) {
      print target "\t" substr(text, RSTART + 1, RLENGTH - 3)
      text = substr(text, RSTART + RLENGTH)
    }
  }' "$page")

if [[ -z $floor_rows || -z $target_rows ]]; then
  echo "floor check: no floor table or no backend table found in $page"
  exit 1
fi

status=0
# Every folder of runtime/ (and game/) has a floor.
while read -r folder; do
  if ! cut -f2 <<<"$floor_rows" | grep -qxF -- "$folder/"; then
    echo "$page: the floor table names no floor for $folder/"
    status=1
  fi
done < <(find runtime -mindepth 1 -type d; find game -type d)

# Every include of runtime/ and game/: "file<TAB>line<TAB>form<TAB>target".
source scripts/includes.sh
includes=$(includes_read runtime game)

awk -F'\t' -v floors="$floor_rows" -v targets="$target_rows" '
  BEGIN {
    n = split(floors, rows, "\n")
    for (i = 1; i <= n; i++) { split(rows[i], f, "\t"); floor_of[f[2]] = f[1] }
    n = split(targets, rows, "\n")
    for (i = 1; i <= n; i++) {
      split(rows[i], f, "\t")
      builds[f[1], f[2]] = 1; target_list[f[1]] = 1; backend_list[f[2]] = 1
    }
    bad = 0
  }
  # The folder of the table that holds a path: the longest prefix named.
  function folder_of(path,   best, folder) {
    best = ""
    for (folder in floor_of)
      if (index(path, folder) == 1 && length(folder) > length(best)) best = folder
    return best
  }
  # The backend folder a path lies in, or "" for none.
  function backend_of(path,   rest) {
    if (index(path, "runtime/platform/") != 1) return ""
    rest = substr(path, length("runtime/platform/") + 1)
    if (rest !~ /\//) return ""
    sub(/\/.*/, "", rest)
    return rest
  }
  # Whether every target that builds backend a builds backend b too.
  function always_with(a, b,   t, any) {
    any = 0
    for (t in target_list)
      if ((t, a) in builds) { any = 1; if (!((t, b) in builds)) return 0 }
    return any
  }
  {
    file = $1; line = $2; form = $3; target = $4
    if (form == "m") {
      print file ":" line ": includes " target ", a name this check cannot follow; include the file by its path"
      bad = 1; next
    }
    if (target !~ /^(runtime|game)\//) next  # system headers, generated files
    if (system("test -e \"" target "\"") != 0) {
      print file ":" line ": includes " target ", which does not exist"; bad = 1; next
    }
    from = folder_of(file); to = folder_of(target)
    if (from == "" || to == "") next  # named above: a folder without a floor
    if (floor_of[to] + 0 > floor_of[from] + 0) {
      print file ":" line ": includes " target " (floor " floor_of[to] ") from floor " floor_of[from]
      bad = 1; next
    }
    into = backend_of(target)
    if (into == "") next
    out = backend_of(file)
    if (out == "") {
      print file ":" line ": includes " target " of backend " into "/ from outside the backends"
      bad = 1
    } else if (out != into && !always_with(out, into)) {
      print file ":" line ": backend " out "/ includes " target " of backend " into "/, which not every target building " out "/ builds"
      bad = 1
    }
  }
  END { exit bad }' <<<"$includes" || status=1

count=$(wc -l <<<"$includes")
if ((status)); then
  echo "floor check: an include climbs a floor (floors from $page)"
  exit 1
fi
echo "floor check: $count includes in runtime/ and game/ keep to their floors"
