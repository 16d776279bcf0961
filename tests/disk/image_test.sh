#!/bin/sh
# QIRAMUSC.IMG: a 1.44 MB FAT12 floppy that dosfstools' fsck.fat finds
# clean, labelled QIRAMUSC, whose root holds exactly the disk's files, byte
# for byte under their 8.3 names, with SHOW.BAT in CR LF lines, all dated
# the disk's day; made again from the same files, it is the same image; and
# the files are the ones the disk's README lists and the demo disk folder
# holds.
#
#   image_test.sh IMAGE MAKE-IMAGE FSCK.FAT DEMO-DISK-FOLDER FILE...
#
# Exit status 77 when fsck.fat or mtools is missing.
set -u
image=$1 make=$2 fsck=$3 folder=$4
shift 4
if [ -z "$fsck" ] || [ ! -x "$fsck" ]; then echo "fsck.fat (dosfstools) is not installed: skipped"; exit 77; fi
command -v mtype >/dev/null 2>&1 || { echo "mtools is not installed: skipped"; exit 77; }
export MTOOLSRC=/dev/null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# bytes OFFSET COUNT: that stretch of the boot sector.
bytes() { dd if="$image" bs=1 skip="$1" count="$2" 2>/dev/null; }

[ "$(stat -c %s "$image")" = 1474560 ] || fail "the image is not 1,474,560 bytes"
report=$("$fsck" -n "$image" 2>&1) || fail "fsck.fat -n found faults"
echo "$report"
[ "$(bytes 54 8)" = "FAT12   " ] || fail "the boot sector does not say FAT12"
[ "$(bytes 43 11)" = "QIRAMUSC   " ] || fail "the boot sector's volume label is not QIRAMUSC"
mlabel -s -i "$image" :: | grep -q "is QIRAMUSC" || fail "no volume label entry QIRAMUSC"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected=$(for file in "$@"; do basename "$file"; done | sort | tr '\n' ' ')
listed=$(mdir -b -i "$image" :: | sed 's|^::/||' | sort | tr '\n' ' ')
[ "$listed" = "$expected" ] || fail "root directory: expected '$expected', got '$listed'"
for file in "$@"; do
  name=$(basename "$file")
  mtype -i "$image" "::$name" >"$work/$name" || { fail "$name cannot be read"; continue; }
  case "$name" in
    *.BAT) sed 's/\r$//; s/$/\r/' "$file" | cmp -s - "$work/$name" || fail "$name is not in CR LF lines" ;;
    *) cmp -s "$file" "$work/$name" || fail "$name differs from the build's" ;;
  esac
done
# The README's list of what is on the disk, read from the image.
readme_list=$(awk '/^WHAT IS ON THIS DISK/ { on = 1; next } /^[A-Z][A-Z ]+$/ { on = 0 }
                   on && /^  [A-Z0-9]/ { print $1 }' "$work/README" | sort | tr '\n' ' ')
[ "$readme_list" = "$listed" ] || fail "the README lists '$readme_list', the disk holds '$listed'"
in_folder=$(ls "$folder" | sort | tr '\n' ' ')
[ "$in_folder" = "$listed" ] || fail "the demo disk folder holds '$in_folder', the disk '$listed'"
dates=$(mdir -i "$image" :: | awk '/^[A-Z]/ && NF >= 4 { print $(NF-1) }' | sort -u)
[ "$dates" = "1993-06-01" ] || fail "the files are not dated 1993-06-01: $dates"
# Copies of the files, with other modification times.
mkdir "$work/copies"
sleep 1
count=$#
for file in "$@"; do
  cp "$file" "$work/copies/"
  set -- "$@" "$work/copies/$(basename "$file")"
done
shift "$count"
if ! sh "$make" "$work/again.img" "$@" || ! cmp -s "$image" "$work/again.img"; then
  fail "made again from the same files, the image differs"
fi
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "QIRAMUSC.IMG is sound"
