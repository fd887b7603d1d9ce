#!/usr/bin/env bash
# Checks that README.md and docs/*.md point only at things that exist:
#
# - every relative link and picture ([text](target), ![alt](target)) names
#   a file or folder of the repository, and a #part of a Markdown page names
#   one of that page's headings (http, https and mailto links are not
#   fetched);
# - every repository path they name in code (`scripts/play.sh`, a command
#   in a code block) exists. A word is taken as a repository path when its
#   first folder is one of the repository's own top-level folders (scripts/,
#   runtime/, tests/, docs/, .ci/ ...). Build output is not in a fresh
#   clone, so build*/ folders, dist/ and node_modules/ are not checked; nor are
#   installed paths (~/.local/..., /usr/..., share/... under a prefix),
#   which name no folder of the repository. `<name>`, `...` and `*` stand
#   for any name.
#
# Run by scripts/test.sh before the builds; takes a second. Prints each
# broken link or path with its file and line, and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

shopt -s nullglob
pages=(README.md docs/*.md)

# The repository's own top-level folders: a path starting with one of them
# must exist.
source_folders=()
for folder in */ .[!.]*/; do
  folder=${folder%/}
  case $folder in
    build* | dist | node_modules | .git) ;;
    *) source_folders+=("$folder") ;;
  esac
done

is_source_path() {
  local word=$1 first=${1%%/*} folder
  [[ $word == */* ]] || return 1
  for folder in "${source_folders[@]}"; do
    [[ $first == "$folder" ]] && return 0
  done
  return 1
}

# Whether a path (with <name>, ... and * as wildcards) names something.
exists() {
  local pattern=$1
  [[ $pattern == */node_modules* ]] && return 0
  pattern=$(sed -E 's/<[^>]*>/*/g; s#(^|/)\.\.\.(/|$)#\1*\2#g' <<<"$pattern")
  compgen -G "$pattern" >/dev/null
}

# The anchors GitHub gives a page's headings: lower case, punctuation
# dropped, spaces as hyphens.
anchors_of() {
  awk '
    /^(```|~~~)/ { fenced = !fenced; next }
    !fenced && /^##?#?#?#?#? / {
      heading = tolower($0)
      sub(/^#+ +/, "", heading)
      gsub(/[^a-z0-9 _-]/, "", heading)
      gsub(/ /, "-", heading)
      print heading
    }' "$1"
}

# Lines "link<TAB>line<TAB>target" and "path<TAB>line<TAB>word" of a page.
references_of() {
  awk '
    function words_of(text, line,   n, i, w, parts) {
      n = split(text, parts, /[ \t]+/)
      for (i = 1; i <= n; i++) {
        w = parts[i]
        sub(/^.*=/, "", w)
        gsub(/^[\047"(\[]+|[\047",;:)\]]+$/, "", w)
        if (w ~ /\// && w !~ /:\/\//) print "path\t" line "\t" w
      }
    }
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced || /^(    |\t)/ { words_of($0, NR); next }
    {
      text = $0
      while (match(text, /`[^`]+`/)) {
        words_of(substr(text, RSTART + 1, RLENGTH - 2), NR)
        text = substr(text, 1, RSTART - 1) " " substr(text, RSTART + RLENGTH)
      }
      while (match(text, /\]\([^)]*\)/)) {
        print "link\t" NR "\t" substr(text, RSTART + 2, RLENGTH - 3)
        text = substr(text, RSTART + RLENGTH)
      }
    }' "$1"
}

broken=0
links=0
paths=0
for page in "${pages[@]}"; do
  dir=$(dirname "$page")
  while IFS=$'\t' read -r kind line target; do
    if [[ $kind == link ]]; then
      target=${target%% *}  # a link's title is not part of it
      case $target in
        http://* | https://* | mailto:*) continue ;;
      esac
      links=$((links + 1))
      file=${target%%#*}
      anchor=
      [[ $target == *#* ]] && anchor=${target#*#}
      if [[ -z $file ]]; then
        file=$page
      else
        file=$dir/$file
      fi
      if [[ ! -e $file ]]; then
        echo "$page:$line: link to $target: no such file"
        broken=$((broken + 1))
      elif [[ -n $anchor && $file == *.md ]] && ! anchors_of "$file" | grep -qxF -- "$anchor"; then
        echo "$page:$line: link to $target: no heading with that anchor in $file"
        broken=$((broken + 1))
      fi
    else
      is_source_path "$target" || continue
      paths=$((paths + 1))
      if ! exists "$target"; then
        echo "$page:$line: $target does not exist"
        broken=$((broken + 1))
      fi
    fi
  done < <(references_of "$page")
done

if ((broken)); then
  echo "docs check: $broken broken link(s) or path(s) in ${#pages[@]} pages"
  exit 1
fi
echo "docs check: ${#pages[@]} pages, $links relative links and $paths repository paths all resolve"
