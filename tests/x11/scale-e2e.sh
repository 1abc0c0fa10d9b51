#!/bin/sh
# Real lengths with the real program: a picture with a drawn 50 mm scale bar (200 pixels) is
# pasted, the bar measured, the scale set from it through the dialog, and a 240 x 180 pixel
# segment measured. The menu bar must show "= 75.00 mm" (read from a screenshot by OCR), and the
# data file, in the layout with lengths chosen in lq.ini, the row with 75.00, 60.00 and 45.00.
# Usage: scale-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run scale

command -v tesseract >/dev/null 2>&1 || {
    echo "SKIPPED: tesseract (tesseract-ocr) is not installed to read the menu bar"
    exit 77
}

# White, the red mark at the top-left corner, a scale bar from (50,250) to (250,250) with end
# ticks, and two dots at the ends of the segment to measure.
/usr/bin/convert -size 400x300 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -stroke black -strokewidth 1 -draw 'line 50,250 250,250' -draw 'line 50,244 50,256' \
    -draw 'line 250,244 250,256' -stroke none -fill black -pointsize 12 \
    -draw "text 130,270 '50 mm'" -fill '#204080' -draw 'circle 100,60 102,60' \
    -draw 'circle 340,240 342,240' "$WORK/picture.png"

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
# CSV with lengths: the options entry holds CSV, the mark is in a section of its own.
printf '[options]\nMagRate=2\nPenWidth=1\nSloped=0\ndelimiter=4\nUseSourceApp=0\ndatapath=%s\n[data layout]\nwithlengths=1\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

start_program
paste_picture "$WORK/picture.png"
find_picture

# The menu bar of the main window, enlarged for OCR; prints what tesseract reads. The bar is
# the band above the comment strip, which begins about 30 pixels above the picture.
read_menu_bar() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    echo "window at $X,$Y, picture at $OX,$OY" >&2
    /usr/bin/import -window root "$SHOTS/scale-$1.png"
    /usr/bin/convert "$SHOTS/scale-$1.png" -crop "${WIDTH}x24+${X}+$((OY - 56))" +repage \
        -colorspace Gray -resize 400% "$WORK/bar.png"
    tesseract "$WORK/bar.png" stdout --psm 7 2>/dev/null || true
}

measure 50 250 250 250
[ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ] || fail "the bar was not measured"

# Edit > "Set s&cale from the distance...": 50 mm.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key alt+e
sleep 0.4
/usr/bin/import -window root "$SHOTS/scale-edit-menu.png"
xdotool key c
dialog="$(wait_window '^Scale$' 100)" || fail "the scale dialog did not open"
sleep 0.4
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 40 "50"
sleep 0.2
/usr/bin/import -window root "$SHOTS/scale-dialog.png"
xdotool key Return
wait_gone '^Scale$'
sleep 0.4

bar="$(read_menu_bar bar)"
echo "menu bar after setting the scale: $bar"
echo "$bar" | grep -Eq '50[.,]00 ?mm' || fail "the menu bar does not show 50.00 mm: '$bar'"

measure 100 60 340 240
bar="$(read_menu_bar segment)"
echo "menu bar after the segment: $bar"
echo "$bar" | grep -q 'Dist' || fail "the menu bar was not read: '$bar'"
echo "$bar" | grep -Eq '75[.,]00 ?mm' || fail "the menu bar does not show 75.00 mm: '$bar'"

type_comment "S1"
first_save "$WORK/data/lengths"
wait_rows "$WORK/data/lengths.txt" 1
tr -d '\r' <"$WORK/data/lengths.txt" >"$WORK/written.txt"
printf '%s\n' '"Disttance","dX","dY","comment","length","dX length","dY length","unit"' \
    '4500,3600,2700,"S1",75.00,60.00,45.00,"mm"' >"$WORK/expected.txt"
if ! cmp -s "$WORK/expected.txt" "$WORK/written.txt"; then
    diff "$WORK/expected.txt" "$WORK/written.txt" >&2 || true
    fail "the data file differs from the rows worked out by hand"
fi

# The scale is kept in its own section; the options entry still holds CSV.
grep -q '^\[scale\]' "$WORK/config/linealis/lq.ini" || fail "no [scale] section in lq.ini"
grep -q '^unit=mm' "$WORK/config/linealis/lq.ini" || fail "the unit is not kept in lq.ini"
grep -q '^delimiter=4' "$WORK/config/linealis/lq.ini" || fail "the options entry changed"

choose_exit
wait_program_end
echo "scale checked: 75.00 mm in the menu bar and the data file; screenshots in $SHOTS"
