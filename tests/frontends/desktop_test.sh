#!/usr/bin/env bash
# The desktop's view of self-displaying pictures, in a staged install
# (cmake --install): the file type told by the header (xdg-mime, as a GNOME
# desktop asks GIO), picshow as the application that opens it, the
# thumbnailer's Exec line run as a file manager runs it with its PNG against
# picshow's own screen made small by netpbm, and the .desktop entry's Exec
# line opening a window titled after the file (under Xvfb).
#   desktop_test.sh BUILD_DIR
set -uo pipefail
build=$1
for program in update-mime-database xdg-mime gio pngtopnm pamscale pamarith pamsumm pamfile; do
  command -v "$program" >/dev/null || { echo "SKIPPED: no $program"; exit 0; }
done
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
share=$stage/usr/share
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for file in mime/packages/qira-picshow.xml applications/qira-picshow.desktop thumbnailers/qira-picshow.thumbnailer; do
  [ -f "$share/$file" ] || fail "share/$file is not installed"
done
update-mime-database "$share/mime" || fail "update-mime-database"
export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config
export XDG_CURRENT_DESKTOP=GNOME PATH=$stage/usr/bin:$PATH

# Files as a user's folder holds them: pictures under any name, the
# installer (a DOS program of another layout), a Windows-style program (a
# 64-byte DOS stub with its stack at 0000h:00B8h) and a PNG.
pictures=$work/pictures && mkdir "$pictures"
cp "$share/qira/PICSHOW.EXE" "$pictures/PICSHOW.EXE"
cp "$share/qira/PICSHOW.EXE" "$pictures/lower case.exe"
cp "$share/qira/PICSHOW.EXE" "$pictures/no-extension"
cp "$share/qira/INSTALL.EXE" "$pictures/INSTALL.EXE"
{ printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff\x00\x00\xb8\x00\x00\x00\x00\x00\x00\x00\x40\x00'
  head -c 100000 /dev/zero; } >"$pictures/WINDOWS.EXE"
picshow --display=png:"$pictures/screen.png" "$pictures/PICSHOW.EXE" >/dev/null

check_type() {  # file, type expected
  local got
  got=$(xdg-mime query filetype "$pictures/$1" 2>/dev/null)
  [ "$got" = "$2" ] || fail "xdg-mime: '$1' is '$got', expected '$2'"
}
check_type PICSHOW.EXE application/x-qira-picture
check_type "lower case.exe" application/x-qira-picture
check_type no-extension application/x-qira-picture
check_type INSTALL.EXE application/x-ms-dos-executable
check_type WINDOWS.EXE application/x-ms-dos-executable
check_type screen.png image/png
default=$(xdg-mime query default application/x-qira-picture 2>/dev/null)
[ "$default" = qira-picshow.desktop ] || fail "xdg-mime: the default application is '$default'"

# The Exec line's words with the file manager's codes put in, each code
# standing for one word as GLib's thumbnailers and launchers do.
exec_words() {  # entry file, then code=value pairs
  local entry=$1 line word pair
  shift
  line=$(sed -n 's/^Exec=//p' "$entry")
  read -r -a words <<<"$line"
  for word in "${words[@]}"; do
    for pair in "$@"; do word=${word//${pair%%=*}/${pair#*=}}; done
    printf '%s\n' "$word"
  done
}

mapfile -t command < <(exec_words "$share/thumbnailers/qira-picshow.thumbnailer" \
  %s=256 "%i=$pictures/lower case.exe" "%o=$work/thumbnail.png")
(cd / && "${command[@]}") || fail "the thumbnailer's command ${command[*]} failed"
if [ -f "$work/thumbnail.png" ]; then
  pngtopnm "$work/thumbnail.png" >"$work/thumbnail.ppm"
  pngtopnm "$pictures/screen.png" | pamscale -width 256 -height 192 >"$work/expected.ppm"
  size=$(pamfile "$work/thumbnail.ppm" | grep -o '[0-9]* by [0-9]*')
  [ "$size" = "256 by 192" ] || fail "the thumbnail is $size, not 256 by 192"
  mean=$(pamarith -difference "$work/thumbnail.ppm" "$work/expected.ppm" | pamsumm -mean -brief)
  awk -v mean="$mean" 'BEGIN { exit !(mean < 2) }' ||
    fail "the thumbnail differs from the screen made small by $mean per sample on average"
else
  fail "the thumbnailer wrote no file"
fi

if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  mapfile -t command < <(exec_words "$share/applications/qira-picshow.desktop" "%F=$pictures/lower case.exe")
  status=$(timeout 120 xvfb-run -a bash -c '
    "$@" & run=$!
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "^lower case.exe - picshow$" | head -1)
    [ -n "$id" ] && xdotool key --window "$id" Escape
    wait $run; echo $?' opener "${command[@]}" 2>/dev/null | tail -1)
  [ "$status" = 27 ] || fail "the .desktop entry's ${command[*]} gave '$status', not a window that Esc ends with 27"
fi
exit $((failures > 0))
