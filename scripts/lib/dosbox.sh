# shellcheck shell=bash
# Shared by the scripts/dosbox-* scripts: finding the build's files, the
# display check, and one DOSBox run in a temporary folder of its own.
# Source it with `prog` set to the script's name.
: "${prog:?the script sets prog to its name before sourcing this}"

# In the source tree: the tree's top; installed (share/qira/dosbox/lib/):
# the data folder share/qira, which holds the files the scripts show.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

die() {
  echo "${QIRA_DOSBOX_AS:-$prog}: $*" >&2
  exit 1
}

usage_error() {
  echo "${QIRA_DOSBOX_AS:-$prog}: $*" >&2
  echo "Try '${QIRA_DOSBOX_AS:-$prog} --help'." >&2
  exit 2
}

# built FILE: FILE in the data folder the scripts are installed in, else the
# first build folder's copy of FILE (a path below share/qira), or nothing.
built() {
  local b
  if [[ $repo == */share/qira && -e $repo/$1 ]]; then
    echo "$repo/$1"
    return 0
  fi
  for b in build build-ci; do
    if [ -e "$repo/$b/share/qira/$1" ]; then
      echo "$repo/$b/share/qira/$1"
      return 0
    fi
  done
  return 0
}

# The name the script goes by in its help: "qira-dosbox demo" when started
# through qira-dosbox, else its path in the source tree.
shown_help() {
  if [ -n "${QIRA_DOSBOX_AS:-}" ]; then sed 's|scripts/dosbox-|qira-dosbox |g'; else cat; fi
}

# dos_program FILE: refuses anything but a DOS executable (an MZ header, or a
# .COM file), which DOSBox would otherwise start and hang on.
dos_program() {
  local magic
  [ -f "$1" ] || die "no such file: $1"
  magic=$(head -c 2 "$1" | od -An -c | tr -d ' ')
  case "$magic" in
    MZ | ZM) return 0 ;;
  esac
  [[ ${1,,} == *.com ]] && return 0
  die "$1 is not a DOS program (a DOS .EXE begins with MZ); make one with mkpicshow"
}

# floppy_image FILE: refuses a file that is not a FAT disk image (its boot
# sector ends in 55h AAh), which imgmount would take and DOS then not read.
floppy_image() {
  [ "$(od -An -tx1 -j 510 -N 2 "$1" 2>/dev/null | tr -d ' ')" = 55aa ] ||
    die "$1 is not a floppy image (no boot sector); give a folder or a disk image such as QIRAMUSC.IMG"
}

# DOSBox opens a window: without a display it would wait for ever.
need_display() {
  command -v dosbox >/dev/null || die "DOSBox is not installed (scripts/setup installs it)"
  case "${SDL_VIDEODRIVER:-}" in
    dummy | offscreen) die "SDL_VIDEODRIVER=$SDL_VIDEODRIVER shows nothing, so DOSBox could not be used; unset it" ;;
  esac
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    die "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set): DOSBox needs a window. Run it from a desktop session, or over ssh -X."
  fi
}

# A temporary folder for one DOSBox run, removed when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/qira-dosbox.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

# run_dosbox MACHINE CYCLES AUTOEXEC: DOSBox with that machine and that
# autoexec section, in the temporary folder; every mode at the monitor's 4:3
# shape (aspect: 320x200 and 640x400 shown 640x480), as picshow shows them.
run_dosbox() {
  cat >"$work/dosbox.conf" <<CONF
[dosbox]
machine=$1
[render]
aspect=true
[cpu]
cputype=386
cycles=$2
[autoexec]
@echo off
$3
CONF
  (cd "$work" && dosbox -conf dosbox.conf -noconsole >dosbox.log 2>&1) || true
  if grep -q '^Exit to error' "$work/dosbox.log"; then
    die "DOSBox failed: $(grep '^Exit to error' "$work/dosbox.log" | head -n 1)"
  fi
}

# dos_text FILE LINE...: a DOS text file, CR LF line ends.
dos_text() {
  local file=$1
  shift
  printf '%s\r\n' "$@" >"$file"
}

# exit_code_ladder TEXT FILE: batch lines that write "TEXT N." to the DOS
# file FILE, N being the exit code of the program run just before them (DOS
# hands it only to IF ERRORLEVEL, which is true for that code or more).
exit_code_ladder() {
  local code
  for code in $(seq 255 -1 1); do printf 'if errorlevel %d goto qira_%d\r\n' "$code" "$code"; done
  printf 'echo %s 0.> %s\r\ngoto qira_end\r\n' "$1" "$2"
  for code in $(seq 255 -1 1); do printf ':qira_%d\r\necho %s %d.> %s\r\ngoto qira_end\r\n' "$code" "$1" "$code" "$2"; done
  printf ':qira_end\r\n'
}
