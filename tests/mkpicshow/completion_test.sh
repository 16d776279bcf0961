#!/usr/bin/env bash
# mkpicshow's bash completion against a table of command lines and the words
# it must offer.
#
#   completion_test.sh COMPLETION MKPICSHOW
set -uo pipefail
completion=$1
mkpicshow=$(realpath "$2")
export LC_ALL=C
if [[ ! -r /usr/share/bash-completion/bash_completion ]]; then
  echo "bash-completion is not installed (scripts/setup installs it)"
  exit 77
fi
source /usr/share/bash-completion/bash_completion
source "$completion"
PATH=$(dirname "$mkpicshow"):$PATH
compopt() { :; }  # outside a real completion
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/look.png" "$work/photo.jpg"
cd "$work"

failures=0
# completions WORD... : the completions of the last word, one a line.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _mkpicshow mkpicshow "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
  printf '%s\n' "${COMPREPLY[@]}"
}
# expect WANTED WORD... : the completions of the last word, sorted, joined by
# blanks, must be WANTED.
expect() {
  local wanted=$1
  shift
  local got
  got=$(completions "$@" | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got != "$wanted" ]]; then
    echo "FAIL: '$*' offered '$got', wanted '$wanted'"
    failures=$((failures + 1))
  fi
}
# same WHAT PROGRAMS OFFERED: the names --help gives and the completions
# offered, as sorted lists, must be the same.
same() {
  if [[ $2 != "$3" ]]; then
    echo "FAIL: $1: --help names '$2', the completion offers '$3'"
    failures=$((failures + 1))
  fi
}

expect '--for=' mkpicshow --f
expect '--picshow= --place= --preview-pixels --preview=' mkpicshow --p
expect 'cga ega hercules svga vga' mkpicshow --for ''
expect 'ega' mkpicshow --for=e
expect '1 2 3 4 8' mkpicshow --bits ''
expect 'fit none shrink' mkpicshow --resize ''
expect 'centre top-left' mkpicshow --place ''
expect 'dos linux' mkpicshow --target ''
expect 'trident: tseng:' mkpicshow --preview t
expect 'svga:' mkpicshow --preview sv
expect 'all:' mkpicshow --preview al
expect 'diffusion ordered' mkpicshow --dither=
expect 'ega:look.png' mkpicshow --preview ega:l
expect 'photo.jpg' mkpicshow ph
expect '' mkpicshow --version ''

# What the program itself names: an option or adapter added to it and not to
# the completion is caught here.
help=$("$mkpicshow" --help)
list() { sort -u | tr '\n' ' ' | sed 's/ $//'; }
same options "$(sed -nE 's/^ +(-[a-z], )?(--[a-z-]+).*/\2/p' <<<"$help" | list)" \
  "$(completions mkpicshow -- | sed 's/=$//' | list)"
same adapters "$(sed -n '/^  --for=ADAPTER/,/^  --bits/p' <<<"$help" | sed -nE 's/^ {24}([a-z]+) .*/\1/p' | list)" \
  "$(completions mkpicshow --for '' | list)"
if ((failures)); then exit 1; fi
echo "all completions as expected"
