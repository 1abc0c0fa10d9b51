#!/bin/sh
# A measurement made with the keyboard alone on the real program, with the magnifier shown:
# the pointer is put on the start point once, then only keys typed through the X server
# (xdotool key) hand the keys to the picture (Tab), move the pointer by single and tenfold
# screen pixels, click, double click, zoom the magnifier and save. Then a comment typed with
# blanks, arrows, + and - while the pointer rests on the picture is saved exactly as typed. The data file's row must be the segment's. Screenshots of the
# magnifier at 4x and 16x go to SCREENSHOT_DIR.
# Usage: keyboard-magnifier-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run keyboard

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
printf '[options]\r\nMagRate=2\r\nPenWidth=1\r\nSloped=0\r\ndelimiter=0\r\nUseSourceApp=0\r\ndatapath=%s\r\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

start_program
# A white picture with its red mark and a dark square whose corner is the start point.
/usr/bin/convert -size 400x300 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill '#204080' -draw 'rectangle 40,40 50,50' -fill '#c05a20' -draw 'rectangle 83,74 90,80' \
    "$WORK/picture.png"
paste_picture "$WORK/picture.png"
find_picture

xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+m
wait_window '^Magnifier$' 50 >/dev/null || fail "the magnifier did not appear"
# It must not take the focus from the main window.
sleep 0.3
[ "$(xdotool getactivewindow)" = "$MAIN" ] || fail "the magnifier took the focus"

xdotool mousemove "$(screen_x 50)" "$(screen_y 50)"
sleep 0.3
# The comment box has the keys at first: Space is a blank there and places nothing.
xdotool key space
sleep 0.3
[ "$(xdotool getwindowname "$MAIN")" = "LQ 始点をクリック" ] || fail "Space typed into the comment box set a point"
# Tab hands the keys to the picture.
xdotool key BackSpace Tab
sleep 0.2
xdotool key space
sleep 0.3
[ "$(xdotool getwindowname "$MAIN")" = "LQ 終点をダブルクリック" ] || fail "Space did not set the start point"
# From (50,50) to (83,74): 33 right, 24 down.
xdotool key --delay 40 shift+Right shift+Right shift+Right Right Right Right
xdotool key --delay 40 shift+Down shift+Down Down Down Down Down
sleep 0.4
/usr/bin/import -window root "$SHOTS/magnifier-4x.png"
xdotool key --delay 60 plus plus
sleep 0.4
/usr/bin/import -window root "$SHOTS/magnifier-16x.png"
eval "$(xdotool getmouselocation --shell)"
[ "$X" -eq "$(screen_x 83)" ] && [ "$Y" -eq "$(screen_y 74)" ] ||
    fail "the keys put the pointer at $X,$Y, not on the end point"
xdotool key --delay 80 space space
sleep 0.5
[ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ] ||
    fail "Space twice gave no result: the caption reads '$(xdotool getwindowname "$MAIN")'"

xdotool type --delay 30 "K1"
first_save "$WORK/data/keys"
printf 'Disttance\tdX\tdY\tcomment\r\n612\t495\t360\tK1\r\n' >"$WORK/expected.txt"
same_bytes "$WORK/data/keys.txt" "$WORK/expected.txt" "the row measured with the keys"
grep -q '^\[magnifier\]' "$WORK/config/linealis/lq.ini" || fail "no [magnifier] section in lq.ini"

# The same segment with the mouse; with the pointer resting on the picture and the magnifier
# shown, a comment typed with blanks, arrow keys, + and - is saved exactly as typed.
measure 50 50 83 74
xdotool key ctrl+a BackSpace
xdotool type --delay 40 "AB"
xdotool key --delay 40 space
xdotool type --delay 40 "C"
xdotool key --delay 40 Left
xdotool type --delay 40 "D"
xdotool key --delay 40 End plus minus
xdotool type --delay 40 "9"
sleep 0.2
[ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ] || fail "typing the comment changed the measurement"
/usr/bin/import -window root "$SHOTS/keyboard-comment-typed.png"
xdotool key Return
sleep 0.5
printf '612\t495\t360\tAB DC+-9\r\n' >>"$WORK/expected.txt"
same_bytes "$WORK/data/keys.txt" "$WORK/expected.txt" "the comment typed over the picture"
echo "keyboard measurement, magnifier and a comment typed over the picture: ok"
