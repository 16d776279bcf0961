#!/usr/bin/env bash
# scripts/dosbox-*: each answers --help without starting DOSBox, refuses an
# unknown option with status 2, and without a display says so and ends with
# status 1 at once instead of waiting for a window. Then, on an Xvfb server
# of its own, each runs as a person would start it (with --exit, so that
# DOSBox closes by itself): the install demo installs the floppy image's
# modules into the folder it is given from a key file, dosbox-run runs a
# command on the image and a batch file of ours in a folder, and
# dosbox-demo shows PICSHOW.EXE; the exit codes they print are DOS's.
#
# What is not a DOS program or a disk image is refused before DOSBox starts;
# qira-dosbox, as the build tree holds it, starts each under its own name.
#
#   dosbox_scripts_test.sh SCRIPTS_DIR QIRAMUSC.IMG PICSHOW.EXE QIRA_DOSBOX
#
# Exit status 77 when DOSBox or Xvfb is missing.
set -u
scripts=$1 image=$2 picshow=$3 qira_dosbox=$4
command -v dosbox >/dev/null 2>&1 || { echo "DOSBox is not installed: skipped"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }

work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# run NAME ARGUMENT...: the script with a time limit; status, out, err.
run() {
  local name=$1
  shift
  timeout -k 5 120 "$scripts/$name" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

mkdir -p "$work/target"
declare -A arguments=(
  [dosbox-run]="$image"
  [dosbox-demo]="--exe=$picshow /W00"
  [dosbox-install-demo]="--image=$image $work/target"
)
for name in dosbox-run dosbox-demo dosbox-install-demo; do
  run "$name" --help
  [ "$status" = 0 ] || fail "$name --help: status $status"
  [[ "$out" == "Usage: scripts/$name "* ]] || fail "$name --help: no usage line: ${out:0:80}"
  [ -z "$err" ] || fail "$name --help wrote to stderr: $err"

  run "$name" --no-such-option
  [ "$status" = 2 ] || fail "$name --no-such-option: status $status"
  [ "$err" = "$name: unknown option --no-such-option
Try '$name --help'." ] || fail "$name --no-such-option: $err"

  # shellcheck disable=SC2086
  DISPLAY="" WAYLAND_DISPLAY="" run "$name" ${arguments[$name]}
  [ "$status" = 1 ] || fail "$name without a display: status $status (124: it waited)"
  [[ "$err" == *"neither DISPLAY nor WAYLAND_DISPLAY is set"* ]] || fail "$name without a display: $err"
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=dummy run "$name" ${arguments[$name]}
  [ "$status" = 1 ] || fail "$name with SDL's dummy video: status $status"
done
[ -z "$(ls -A "$work/target")" ] || fail "something was installed without a display"

run dosbox-install-demo
[ "$status" = 2 ] || fail "dosbox-install-demo without a target folder: status $status"

# A picture is not a DOS program, nor a floppy image.
printf '\x89PNG\r\n\x1a\n' >"$work/photo.png"
head -c 4096 /dev/zero >>"$work/photo.png"
run dosbox-demo --exe="$work/photo.png"
[ "$status" = 1 ] || fail "dosbox-demo on a PNG: status $status"
[ "$err" = "dosbox-demo: $work/photo.png is not a DOS program (a DOS .EXE begins with MZ); make one with mkpicshow" ] ||
  fail "dosbox-demo on a PNG: $err"
for name in dosbox-run dosbox-install-demo; do
  if [ $name = dosbox-run ]; then run $name "$work/photo.png"; else run $name --image="$work/photo.png" "$work/t"; fi
  [ "$status" = 1 ] || fail "$name on a PNG: status $status"
  [[ "$err" == *"photo.png is not a floppy image (no boot sector)"* ]] || fail "$name on a PNG: $err"
done
mkdir "$work/notdos"
cp "$work/photo.png" "$work/notdos/SHOW.EXE"
run dosbox-run "$work/notdos" SHOW.EXE
[[ "$status $err" == "1 dosbox-run: $work/notdos/SHOW.EXE is not a DOS program"* ]] || fail "dosbox-run SHOW.EXE: $err"

# qira-dosbox names each script by its command.
if ! "$qira_dosbox" --help >"$work/out" 2>"$work/err" || ! grep -q '^Usage: qira-dosbox COMMAND' "$work/out"; then
  fail "qira-dosbox --help: $(cat "$work/out")"
fi
"$qira_dosbox" demo --help >"$work/out" 2>&1
grep -q '^Usage: qira-dosbox demo \[OPTION\]' "$work/out" || fail "qira-dosbox demo --help: $(head -n 1 "$work/out")"
grep -q 'scripts/' "$work/out" && fail "qira-dosbox demo --help names the source tree"
"$qira_dosbox" demo --exe="$work/photo.png" >/dev/null 2>"$work/err"
status=$?
if [ "$status" != 1 ] || ! grep -q '^qira-dosbox demo: .*is not a DOS program' "$work/err"; then
  fail "qira-dosbox demo on a PNG: status $status: $(cat "$work/err")"
fi
"$qira_dosbox" frobnicate >/dev/null 2>"$work/err"
[ $? = 2 ] || fail "qira-dosbox frobnicate: not status 2"

# An X server of our own, on the display number it picks.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

printf 'nyyyyyc\ry' >"$work/keys"
run dosbox-install-demo --image="$image" --keys="$work/keys" --exit "$work/target"
[ "$status" = 0 ] || fail "dosbox-install-demo: status $status: $err"
[[ "$out" == *"INSTALL ended with exit code 0."* ]] || fail "dosbox-install-demo: $out"
[[ "$out" == *"Installed files, if any, are in $work/target"* ]] || fail "dosbox-install-demo names no folder: $out"
for f in QIRAPLAY.EXE ADLIB.DRV QIRAMUSC.DOC README BLUES.SNG KAVLIN.EXE; do
  [ -f "$work/target/QIRAPLAY/$f" ] || fail "dosbox-install-demo: not installed: $f"
done

run dosbox-run --exit --machine=cga "$image" PICSHOW /W00
[ "$status" = 0 ] || fail "dosbox-run on the image: status $status: $err"
[ "$out" = "PICSHOW ended with exit code 2." ] || fail "dosbox-run: a 256-colour picture on CGA: $out"

mkdir "$work/folder"
printf '@echo off\r\necho %%1 %%2> RAN.TXT\r\nPICSHOW /VER\r\n' >"$work/folder/MINE.BAT"
cp "$picshow" "$work/folder/PICSHOW.EXE"
run dosbox-run --exit --machine=vgaonly "$work/folder" MINE.BAT one two
[ "$status" = 0 ] || fail "dosbox-run on a folder: status $status: $err"
[ "$out" = "MINE.BAT ended with exit code 0." ] || fail "dosbox-run on a folder: $out"
[ "$(tr -d '\r' <"$work/folder/RAN.TXT" 2>/dev/null)" = "one two" ] || fail "the batch file did not run with its arguments"

# Without --exit DOSBox stays open after the command, for a person; the
# script's scratch folder shows when the command has ended.
mkdir "$work/tmp"
TMPDIR=$work/tmp setsid "$scripts/dosbox-run" "$image" PICSHOW /VER >"$work/open.out" 2>&1 &
open=$!
for _ in $(seq 100); do
  compgen -G "$work/tmp/qira-dosbox.*/y/STATUS.TXT" >/dev/null && break
  sleep 0.1
done
compgen -G "$work/tmp/qira-dosbox.*/y/STATUS.TXT" >/dev/null || fail "dosbox-run: the command did not end"
sleep 2
kill -0 "$open" 2>/dev/null || fail "dosbox-run closed DOSBox after the command: $(cat "$work/open.out")"
kill -- -"$open" 2>/dev/null
wait "$open" 2>/dev/null
compgen -G "$work/tmp/qira-dosbox.*" >/dev/null && fail "dosbox-run left its scratch folder behind when stopped"

run dosbox-demo --machine=vgaonly --exe="$picshow" /W00
[ "$status" = 0 ] || fail "dosbox-demo: status $status: $err"
[ "$out" = "PICSHOW ended with exit code 0." ] || fail "dosbox-demo: $out"

# The window has the monitor's 4:3 shape while mode 13h's 320x200 shows.
if command -v xwininfo >/dev/null; then
  "$scripts/dosbox-demo" --machine=vgaonly --exe="$picshow" /W03 >/dev/null 2>&1 &
  demo=$!
  shape=""
  for _ in $(seq 100); do
    shape=$(xwininfo -root -tree 2>/dev/null | sed -n 's/.*Program: *PICSHOW.* \([0-9]*x[0-9]*\)+.*/\1/p' | head -n 1)
    [ -n "$shape" ] && break
    sleep 0.1
  done
  wait "$demo"
  [ "$shape" = 640x480 ] || fail "dosbox-demo: the window for mode 13h is '$shape', not 640x480"
fi

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the DOSBox scripts behave"
