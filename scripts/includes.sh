# Sourced by the checks that read the includes of runtime/ and game/.
#
# includes_read DIR...: every include of the .h, .cpp, .c and .inc files
# under the folders, in each form the compiler reads, one a line:
# "file<TAB>line<TAB>form<TAB>target". The form is q for "...", a for <...>
# and m for a name the preprocessor expands, which no check can follow (its
# target is the text as written). A quoted name is the file beside the
# including one when that exists, else, like a bracketed one, the name from
# the top of the tree (the include path), with its "." and ".." steps taken.
includes_read() {
  grep -rnE --include='*.h' --include='*.cpp' --include='*.c' --include='*.inc' \
    '^[[:space:]]*#[[:space:]]*include' "$@" |
    sed -E -e 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1\t\2\tq\t\3/' \
      -e 't' \
      -e 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1\t\2\ta\t\3/' \
      -e 't' \
      -e 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(.*)$/\1\t\2\tm\t\3/' |
    awk -F'\t' -v OFS='\t' '
      function normal(path,   n, part, i, out, depth) {
        n = split(path, part, "/"); depth = 0
        for (i = 1; i <= n; i++) {
          if (part[i] == "" || part[i] == ".") continue
          if (part[i] == ".." && depth > 0 && out[depth] != "..") { depth--; continue }
          out[++depth] = part[i]
        }
        path = ""
        for (i = 1; i <= depth; i++) path = path (i > 1 ? "/" : "") out[i]
        return path
      }
      $3 == "m" { print; next }
      $3 == "q" {
        beside = $1; sub(/[^\/]*$/, "", beside); beside = normal(beside $4)
        if (system("test -e \"" beside "\"") == 0) { $4 = beside; print; next }
      }
      { $4 = normal($4); print }'
}
