# Sourced by the scripts that try a check on a copy of the tree with
# planted changes, so that a check that no longer catches what it is for
# fails the test command.
#
# planted_try LABEL COPY TABLE CHECK...: CHECK (a command, run as given)
# must pass on COPY as it is; then, for each "file<TAB>line<TAB>what it is"
# of TABLE, the line is appended to COPY/file, and CHECK must fail naming
# that file and line ("file:N:"); the file is put back after each. Prints
# each miss and returns 1 when there is one, else says how many it tried.
planted_try() {
  local label=$1 copy=$2 table=$3
  shift 3
  local out status=0 file line what at
  if ! out=$("$@" 2>&1); then
    echo "$label: the unchanged copy fails the check:"
    echo "$out"
    return 1
  fi
  while IFS=$'\t' read -r file line what; do
    cp "$copy/$file" "$copy/$file.kept"
    printf '%s\n' "$line" >>"$copy/$file"
    at="$file:$(wc -l <"$copy/$file"):"
    if out=$("$@" 2>&1); then
      echo "$label: $what (${at} $line) passed the check"
      status=1
    elif ! grep -qF -- "$at" <<<"$out"; then
      echo "$label: $what (${at}) failed the check without naming its line:"
      echo "$out"
      status=1
    fi
    mv "$copy/$file.kept" "$copy/$file"
  done <<<"$table"
  ((status == 0)) || return 1
  echo "$label: $(wc -l <<<"$table") planted changes each failed the check"
}
