#!/bin/sh
# Saving and taking back rows with the data file and the backups on a small file system that
# fills up: no row is lost, the header stays, a save whose backup finds no room says that
# its row cannot be taken back, and an undo that finds no room says so and leaves the file
# whole. Needs root to mount the file system; skipped otherwise.
# Usage: full-disk-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run full-disk
DISK="$WORK/disk"
extra_cleanup() {
    umount "$DISK" 2>/dev/null || true
}

mkdir -p "$DISK" "$WORK/config/linealis"
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: a small file system cannot be mounted here (needs root)"
    exit 77
fi
if ! mount -t tmpfs -o size=128k tmpfs "$DISK" 2>"$WORK/mount.log"; then
    echo "SKIPPED: a small file system cannot be mounted here: $(cat "$WORK/mount.log")"
    exit 77
fi
mkdir -p "$DISK/state"
STATE="$DISK/state"
printf '[options]\r\nMagRate=2\r\nPenWidth=1\r\nSloped=0\r\ndelimiter=3\r\nUseSourceApp=0\r\ndatapath=%s\r\n' \
    "$DISK" >"$WORK/config/linealis/lq.ini"

start_program
paste_plain_picture
DATA="$DISK/rows.txt"

row() { printf '%s,%s,%s,%s\r\n' "$1" "$2" "$3" "$4"; }
printf 'Disttance,dX,dY,comment\r\n' >"$WORK/expected.txt"

# The first save asks for the data file.
measure 50 50 350 50
type_comment "A1"
first_save "$DATA"
row 4500 4500 0 A1 >>"$WORK/expected.txt"
same_bytes "$DATA" "$WORK/expected.txt" "the first row"

# A full disk: the row still fits in the file's last block, its backup does not. (The file is
# touched by another program first, so that the save copies it whole for the backup: a backup
# brought on by the row before would fit in its own last block too.)
sleep 0.1
touch "$DATA"
dd if=/dev/zero of="$DISK/fill" bs=4096 2>/dev/null || true
dd if=/dev/zero of="$DISK/fill" bs=1 oflag=append conv=notrunc 2>/dev/null || true
measure 60 40 60 280
type_comment "A2"
xdotool key Return
answer_message full-disk-no-backup.png
row 3600 0 3600 A2 >>"$WORK/expected.txt"
same_bytes "$DATA" "$WORK/expected.txt" "the row saved on a full disk"
# Undo is not available for that row: Ctrl+Z changes nothing.
xdotool key ctrl+z
sleep 0.5
same_bytes "$DATA" "$WORK/expected.txt" "Ctrl+Z after a save without backup"

# Room again for a save with its backup; then the disk fills before the undo.
rm -f "$DISK/fill"
measure 40 40 280 220
type_comment "A3"
xdotool key Return
sleep 0.5
cp "$WORK/expected.txt" "$WORK/before-a3.txt"
row 4500 3600 2700 A3 >>"$WORK/expected.txt"
same_bytes "$DATA" "$WORK/expected.txt" "the row saved with room for its backup"
dd if=/dev/zero of="$DISK/fill" bs=4096 2>/dev/null || true
dd if=/dev/zero of="$DISK/fill" bs=1 oflag=append conv=notrunc 2>/dev/null || true
xdotool key ctrl+z
answer_message full-disk-undo.png
same_bytes "$DATA" "$WORK/expected.txt" "an undo on a full disk"

# With room, the same undo takes back exactly that row.
rm -f "$DISK/fill"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+z
sleep 0.5
same_bytes "$DATA" "$WORK/before-a3.txt" "the undo once there was room"
/usr/bin/import -window root "$SHOTS/full-disk-end.png"

choose_exit
wait_program_end
echo "full disk checked: no row lost; screenshots in $SHOTS"
