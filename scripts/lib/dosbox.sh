# shellcheck shell=bash
# Shared by the scripts/dosbox-* scripts: finding the build's files, the
# display check, and one DOSBox run in a temporary folder of its own.
# Source it with `prog` set to the script's name.
: "${prog:?the script sets prog to its name before sourcing this}"

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

die() {
  echo "$prog: $*" >&2
  exit 1
}

usage_error() {
  echo "$prog: $*" >&2
  echo "Try '$prog --help'." >&2
  exit 2
}

# built FILE: the first build folder's copy of FILE (a path below
# share/qira), or nothing.
built() {
  local b
  for b in build build-ci; do
    if [ -e "$repo/$b/share/qira/$1" ]; then
      echo "$repo/$b/share/qira/$1"
      return 0
    fi
  done
  return 0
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
# autoexec section, in the temporary folder.
run_dosbox() {
  cat >"$work/dosbox.conf" <<CONF
[dosbox]
machine=$1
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
