# Sourced by the package tests: a work folder, the pictures the build tree's
# own programs make (to compare the installed programs' with), and the checks
# on an installed tree. $build is the build folder, $source_dir the sources.
set -euo pipefail
fail() { echo "$(basename "$0"): $*" >&2; exit 1; }
[ -x "$build/bin/picshow" ] || fail "no build in $build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One thread for the colour search, so that every run makes the same bytes.
export OMP_NUM_THREADS=1

mkdir "$work/expected"
"$build/bin/picshow" --display=png:"$work/expected/delivered.png" /W00
"$build/bin/mkpicshow" "$work/expected/delivered.png" "$work/expected/MINE.EXE"

# same_as_build FOLDER WHAT: FOLDER holds what run-installed made.
same_as_build() {
  local file
  for file in delivered.png MINE.EXE; do
    cmp "$1/$file" "$work/expected/$file" || fail "$2 made another $file than the build tree"
  done
}

# no_build_path TREE: no installed file names the build or source folder.
no_build_path() {
  if grep -rlF -e "$build" -e "$source_dir" "$1"; then
    fail "these installed files name the build or source folder"
  fi
}
