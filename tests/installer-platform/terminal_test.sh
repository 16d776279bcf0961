#!/bin/sh
# The host installer on a real terminal: tmux runs it in a window of its
# own, the test types the keys and reads the window back.
#
#   terminal_test.sh QIRA_INSTALL DEMODISK SCREEN_PROBE
#
# Checks the whole dialogue on the demo disk (README pages, module
# questions, Backspace and an arrow key in the directory editor), the files
# installed, the exit status and the cursor, and that the terminal's
# settings are the same before and after: after a completed run, after
# Ctrl-C and after Esc. A window smaller than 80 by 24 is refused. The
# screen probe's model of the screen must match what the terminal shows.
# Exit status 77 when tmux is missing.
set -u
install=$1
disk=$2
probe=$3
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0

T() { tmux -S "$sock" "$@"; }
screen() { T capture-pane -p -t qira; }
row() { screen | sed -n "$1p"; }
fail() {
    echo "FAIL: $*"
    echo "---- window ----"
    screen
    echo "----------------"
    failures=$((failures + 1))
}
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

# Waits up to ten seconds for a text in the window (whose rows are read
# back without their trailing blanks).
wait_for() {
    i=0
    while [ $i -lt 100 ]; do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "timed out waiting for '$1'"
    return 1
}

# Waits for the installer to end; its exit status is then in $work/status.
wait_end() {
    i=0
    while [ $i -lt 100 ]; do
        [ -s "$work/after" ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "the installer did not end"
    return 1
}

# start COLUMNS ROWS [PROGRAM]: a new window running the installer (or
# PROGRAM) on the demo disk with drive C: in $work/c, the terminal's
# settings saved around it.
start() {
    program=${3:-$install}
    T kill-server 2>/dev/null
    rm -rf "$work/c" "$work/before" "$work/after" "$work/status"
    mkdir -p "$work/c"
    cat >"$work/run.sh" <<EOF
# A handler, not an ignored signal, so that the installer gets Ctrl-C as
# usual and this shell goes on after it.
trap : INT
cd "$disk"
stty -g >"$work/before"
QIRA_DRIVE_C="$work/c" $program
echo \$? >"$work/status"
stty -g >"$work/after"
exec sleep 600
EOF
    T -f /dev/null new-session -d -s qira -x "$1" -y "$2" "sh $work/run.sh"
}

settings_restored() {
    cmp -s "$work/before" "$work/after" || fail "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
}

# 1. The whole dialogue.
start 80 25
wait_for "View README file (y/n)?"
expect_eq "$(row 1)" "                              QIRA Music System" "title row"
expect_eq "$(row 2)" "                               Install Program" "second title row"
T send-keys -t qira y
wait_for "Press Any Key To Continue / ESC to abort"
expect_eq "$(row 24)" "                   Press Any Key To Continue / ESC to abort" "page prompt row"
# A page: the first 23 lines of the README on rows 1 to 23.
expect_eq "$(screen | head -n 23)" "$(head -n 23 "$disk/README" | sed 's/ *$//')" "first README page"
for page in 1 2 3 4 5 6; do
    screen | grep -qF "Select which modules" && break
    T send-keys -t qira Space
    sleep 0.3
done
wait_for "Select which modules you want to install:"
T send-keys -t qira y y y y y
wait_for "Which drive to install to?"
expect_eq "$(screen | grep 'Kavlin')" "Kavlin .ROL Song File Player                         179k    Yes" "last module row"
T send-keys -t qira c
wait_for 'Which directory to install to? \QIRAPLAY'
# X and Backspace take nothing away; cursor left arrives as 0 and 4Bh, and
# the editor stores the scan code like the letter K.
T send-keys -t qira X BSpace Left
wait_for 'Which directory to install to? \QIRAPLAYK'
T send-keys -t qira Enter
wait_for 'Install to C:\QIRAPLAYK ?'
T send-keys -t qira y
wait_end
expect_eq "$(cat "$work/status")" 0 "exit status"
settings_restored
expect_eq "$(row 4)" "Installation complete." "completion row"
expect_eq "$(row 8)" "Type:  QIRAPLAY.EXE <ENTER>" "start hint"
# DOS makes \QIRAPLAYK the 8.3 name QIRAPLAY, and so does the host drive.
expect_eq "$(row 11)" "qira-install: C:\QIRAPLAY is the host folder $work/c/QIRAPLAY" "host folder row"
expect_eq "$(T display -p -t qira '#{cursor_y} #{cursor_x}')" "11 0" "cursor after the host folder line"
for f in QIRAPLAY.EXE QIRAPLAY.CFG ADLIB.DRV SBPRO.DRV QIRAMUSC.DOC README BLUES.SNG MARCH.SNG WALTZ.SNG \
    STANDARD.BNK KAVLIN.EXE KAVLIN.TXT; do
    [ -f "$work/c/QIRAPLAY/$f" ] || fail "not installed: $f"
done
cmp -s "$disk/README" "$work/c/QIRAPLAY/README" || fail "README copied wrongly"

# 2. Ctrl-C ends the installer at once with a non-zero status.
start 80 25
wait_for "View README file (y/n)?"
T send-keys -t qira C-c
wait_end
[ "$(cat "$work/status")" != 0 ] || fail "Ctrl-C gave exit status 0"
settings_restored

# 3. A lone Esc at the drive question: the quiet ending. A drive variable
# whose folder is missing is warned about again once the dialogue is over,
# since its first screen has cleared the warning given at the start.
start 80 25 "env QIRA_DRIVE_D=$work/missing $install"
wait_for "View README file (y/n)?"
T send-keys -t qira n y n n n n
wait_for "Which drive to install to?"
T send-keys -t qira Escape
wait_end
expect_eq "$(cat "$work/status")" 0 "exit status after Esc"
screen | grep -qx "Installation aborted." || fail "no abort text after Esc"
# (the line is longer than the window's 80 columns and goes on on the next row)
screen | tr -d '\n' | grep -qF "qira-install: warning: QIRA_DRIVE_D names '$work/missing', which is not a folder; drive D: is not offered" ||
    fail "no warning about D: after the dialogue"
screen | grep -qx "Valid drives:  A,C" || fail "D: offered, or another drive missing"
settings_restored
[ -z "$(ls -A "$work/c")" ] || fail "Esc left files behind"

# 4. Too small a terminal: said so, before the dialogue.
start 79 30
wait_end
expect_eq "$(cat "$work/status")" 1 "exit status on a small terminal"
screen | grep -qF "at least 80 columns and 24 rows" || fail "no message on a small terminal"
screen | grep -qF "QIRA Music System" && fail "the dialogue started on a small terminal"
settings_restored

# 5. The screen model against the terminal, on two sizes.
for size in "80 25" "100 31"; do
    start $size "$probe $work/model"
    i=0
    while [ ! -s "$work/model" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    sleep 0.2
    expect_eq "$(screen)" "$(sed '$d' "$work/model")" "screen model on $size"
    expect_eq "cursor $(T display -p -t qira '#{cursor_y} #{cursor_x}')" "$(tail -n 1 "$work/model")" "cursor on $size"
    T send-keys -t qira q
    wait_end
    rm -f "$work/model"
done

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "terminal test passed"
