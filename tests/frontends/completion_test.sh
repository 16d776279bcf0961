#!/usr/bin/env bash
# bash completion of picshow: a table of command lines (the word being
# completed last) and the words offered.
#   completion_test.sh COMPLETIONS_FILE PICSHOW_DIR
set -uo pipefail
completion=$1
export PATH="$2:$PATH"
if [ ! -r /usr/share/bash-completion/bash_completion ]; then
  echo "SKIPPED: no bash-completion"
  exit 0
fi
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"

failures=0
check() {  # "command line", expected words
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<< "$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _picshow 2>/dev/null
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line': got '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

check "picshow --vers" "--version"
check "picshow --ver" "--verbose --version"
check "picshow --fo" "--format="
check "picshow --format " "auto symbols sixels kitty iterm"
check "picshow --format s" "symbols sixels"
check "picshow --colors 1" "16 16/8"
check "picshow --colors=1" "16 16/8"
check "picshow --machine " "vga ega cga hercules mda paradise ati trident tseng oak auto svga"
check "picshow --machine t" "trident tseng"
check "picshow --display " "auto window terminal png: none"
check "picshow --display w" "window"
check "picshow /F" "/FAD"
check "picshow /W05 --f" ""          # after a DOS switch, no more options
check "picshow -- --f" ""            # nor after a lone --
check "picshow --machine ega /K" "/KEY"
check "picshow --th" "--thumbnail="
# Picture files, with the switches, wherever the DOS command line goes;
# after a lone -- only switches.
pictures=$(mktemp -d) && trap 'rm -rf "$pictures"' EXIT
cd "$pictures" && touch PIC.EXE PIC2.EXE
check "picshow PIC2" "PIC2.EXE"
check "picshow /FAD PIC." "PIC.EXE"
check "picshow -- P" ""
check "picshow PIC.EXE -- P" ""
exit $((failures > 0))
