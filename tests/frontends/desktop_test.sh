#!/usr/bin/env bash
# The desktop's file type, entry and thumbnailer in a staged install
# (cmake --install into a folder of its own), checked by
# tests/package/desktop-checks.
#   desktop_test.sh BUILD_DIR
set -uo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
mkdir "$work/checks"
"$here/../package/desktop-checks" "$work/stage/usr" "$work/checks"
