#!/bin/sh
# Copy result with the real program and the X server's clipboard: a 240 x 180 pixel segment is
# measured, a comment typed, and Ctrl+Shift+C pressed in the comment box; another program
# (xclip) must then read the CSV row, which the save writes into the data file as it is. The
# comment box keeps what was typed, and a second copy from the pop-up menu after a new
# measurement gives the new row.
# Usage: copy-result-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run copy-result

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
printf '[options]\nMagRate=2\nPenWidth=1\nSloped=0\ndelimiter=4\nUseSourceApp=0\ndatapath=%s\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

# What another program reads from the clipboard as text, or nothing within a second.
clipboard_text() {
    timeout 1 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null || true
}

start_program
paste_plain_picture

measure 50 60 290 240
type_comment 'K 7'
sleep 0.2
xdotool key ctrl+shift+c
sleep 0.4
copied="$(clipboard_text)"
echo "the clipboard holds: $copied"
[ "$copied" = '4500,3600,2700,"K 7"' ] || fail "the clipboard does not hold the row: '$copied'"

# Typing in the box goes on as before, and the save writes the row that was copied.
xdotool key BackSpace
xdotool type --delay 30 "8"
sleep 0.2
xdotool key ctrl+shift+c
sleep 0.4
copied="$(clipboard_text)"
[ "$copied" = '4500,3600,2700,"K 8"' ] || fail "the edited comment was not copied: '$copied'"
/usr/bin/import -window root "$SHOTS/copy-result-copied.png"
first_save "$WORK/data/rows"
wait_rows "$WORK/data/rows.txt" 1
printf '%s\r\n' '"Disttance","dX","dY","comment"' "$copied" >"$WORK/expected.txt"
same_bytes "$WORK/data/rows.txt" "$WORK/expected.txt" "the saved row is not the copied one"

# A new segment, copied from the picture's pop-up menu (its last item).
measure 290 240 50 240
xdotool mousemove "$(screen_x 150)" "$(screen_y 150)"
sleep 0.2
xdotool click 3
sleep 0.5
/usr/bin/import -window root "$SHOTS/copy-result-popup.png"
xdotool key Up Return
sleep 0.5
copied="$(clipboard_text)"
echo "after the pop-up's Copy result: $copied"
[ "$copied" = '3600,3600,0,"K 8"' ] || fail "the pop-up did not copy the new row: '$copied'"

choose_exit
wait_program_end
echo "copy result checked: the rows read by another program are the rows saved"
