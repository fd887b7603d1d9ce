#!/usr/bin/env bash
# Checks that no two files of runtime/ use each other in a circle, however
# long: a file uses another when it includes it or calls (or reads) what
# the other defines, as the compiler sees it (the symbols each object of
# the runtime library defines and needs, from nm). A header and the source
# of the same name are one module, so a header's functions defined in its
# own source make no circle; a function declared in one file's header and
# defined in another's source usually does.
#
# usage: scripts/check_circles.sh [BUILD_DIR]  (default build/, after a
# build of the runtime library). Run by scripts/test.sh after the desktop
# build, and tried there with planted includes
# (scripts/check_circles_planted.sh). Prints each circle with the uses that
# close it, and fails when there is one.
set -euo pipefail
build=$(realpath "${1:-build}")
cd "$(dirname "$0")/.."

objects="$build/CMakeFiles/runtime.dir"
if [[ ! -d $objects/runtime ]]; then
  echo "circle check: no objects of the runtime library under $objects; build it first"
  exit 1
fi

# Every include of runtime/: "file<TAB>line<TAB>form<TAB>target".
source scripts/includes.sh
includes=$(includes_read runtime | sed 's/^/include\t/')

# "defines<TAB>source<TAB>symbol" and "needs<TAB>source<TAB>symbol" for
# every object of the library's runtime/ sources. Weak and inline symbols
# (defined in every object that uses them) say nothing about who owns them.
symbols=$(cd "$objects" && find runtime -name '*.o' | sort | while read -r object; do
  source=${object%.o}
  nm --defined-only -g "$object" 2>/dev/null | awk -v s="$source" '$2 ~ /^[TDBR]$/ { print "defines\t" s "\t" $3 }'
  nm --undefined-only -g "$object" 2>/dev/null | awk -v s="$source" '$1 == "U" { print "needs\t" s "\t" $2 }'
done)

awk -F'\t' '
  function module(path) { sub(/\.(h|cpp)$/, "", path); return path }
  function use(a, b, why) {
    if (a == b) return
    modules[a] = 1; modules[b] = 1
    if (!((a, b) in edge)) { edge[a, b] = why; next_of[a] = next_of[a] SUBSEP b }
  }
  $1 == "include" {
    file = $2; target = $5
    if ($4 == "m" || target !~ /^runtime\//) next  # the floor check refuses the first
    use(module(file), module(target), file ":" $3 ": includes " target)
    next
  }
  $1 == "defines" { owner[$3] = owner[$3] == "" ? module($2) : "several"; next }
  $1 == "needs" { needs[++need_count] = $2 "\t" $3; next }
  END {
    for (i = 1; i <= need_count; i++) {
      split(needs[i], n, "\t")
      o = owner[n[2]]
      if (o != "" && o != "several") use(module(n[1]), o, n[1] " uses " n[2] " of " o)
    }
    # What each module reaches, by a walk from it.
    for (m in modules) {
      delete seen; top = 0; stack[++top] = m
      while (top > 0) {
        v = stack[top--]
        k = split(next_of[v], list, SUBSEP)
        for (j = 2; j <= k; j++) if (!(list[j] in seen)) { seen[list[j]] = 1; stack[++top] = list[j] }
      }
      for (v in seen) reach[m, v] = 1
    }
    bad = 0
    for (m in modules) {
      if (!((m, m) in reach) || (m in reported)) continue
      circle = ""
      for (v in modules) if ((m, v) in reach && (v, m) in reach) { member[v] = 1; reported[v] = 1; circle = circle " " v }
      print "circle:" circle
      for (a in member) for (b in member) if ((a, b) in edge) print "    " edge[a, b]
      delete member
      bad = 1
    }
    if (bad) exit 1
    count = 0; for (m in modules) count++
    print "circle check: no circle among the " count " modules of runtime/ that use one another"
  }' <(printf '%s\n' "$includes") <(printf '%s\n' "$symbols") | c++filt
