#!/usr/bin/env bash
# scripts/check-format: a file in the tree's style passes, wherever it lies;
# one in another style fails and is named; so does a file that is missing.
set -uo pipefail
scripts=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The tree's style: 4 columns of indent, lines up to 120 characters.
cat >"$dir/tree_style.cpp" <<'CPP'
int sum(int a, int b) {
    if (a > b) return a + b;
    return b + a;
}
CPP
# Google's own style, which the tree's is based on: 2 columns of indent.
cat >"$dir/two_columns.cpp" <<'CPP'
int sum(int a, int b) {
  if (a > b) return a + b;
  return b + a;
}
CPP

# name|status|file...|text the output must hold
while IFS='|' read -r name want files text; do
  out=$(cd "$dir" && "$scripts/check-format" $files 2>&1)
  got=$?
  [ "$got" = "$want" ] || fail "$name: status $got, not $want: $out"
  [[ $out == *"$text"* ]] || fail "$name: no '$text' in: $out"
done <<'CASES'
tree style|0|tree_style.cpp|1 files as .clang-format formats them
another style|1|tree_style.cpp two_columns.cpp|two_columns.cpp:2:
missing file|1|no_such.cpp|no_such.cpp
CASES
((failures == 0)) && echo "check-format: all cases pass"
exit $((failures > 0))
