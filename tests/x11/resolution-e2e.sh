#!/bin/sh
# The scale from the picture's resolution with the real program: a generated 300 dpi scan of a
# ruler is opened from the command line, the scale taken from the file through Edit > "Set
# scale from the picture's &resolution..." (millimetres), 300 pixels measured along the ruler
# and saved in the layout with lengths; the row must read exactly 25.400 mm.
# Usage: resolution-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run resolution

# White with the red mark at the top-left corner, a ruler along y = 250 from x = 50 with a
# tick every millimetre (11.811 pixels at 300 dpi) and a longer one every centimetre, stating
# 300 dpi in its pHYs chunk (11811 pixels per metre).
ruler="line 50,250 410,250"
mm=0
while [ "$mm" -le 30 ]; do
    x=$((50 + (mm * 11811 + 500) / 1000))
    if [ $((mm % 10)) -eq 0 ]; then top=230; else top=242; fi
    ruler="$ruler line $x,$top $x,250"
    mm=$((mm + 1))
done
/usr/bin/convert -size 420x300 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -stroke black -strokewidth 1 -draw "$ruler" -units PixelsPerInch -density 300 \
    "$WORK/ruler.png"
[ "$(/usr/bin/identify -units PixelsPerInch -format '%x' "$WORK/ruler.png" | cut -d. -f1)" = 300 ] ||
    fail "the generated ruler does not state 300 dpi"

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
# CSV with lengths: the options entry holds CSV, the mark is in a section of its own.
printf '[options]\nMagRate=2\nPenWidth=1\nSloped=0\ndelimiter=4\nUseSourceApp=0\ndatapath=%s\n[data layout]\nwithlengths=1\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

start_program "$WORK/ruler.png"
sleep 0.5
find_picture

# Edit > "Set scale from the picture's &resolution...": the unit dialog offers mm first.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key alt+e
sleep 0.4
/usr/bin/import -window root "$SHOTS/resolution-edit-menu.png"
xdotool key r
dialog="$(wait_window '^Linealis$' 100)" || fail "the unit dialog did not open"
sleep 0.4
/usr/bin/import -window root "$SHOTS/resolution-dialog.png"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key Return
wait_gone '^Linealis$'
sleep 0.3
grep -q '^\[scale\]' "$WORK/config/linealis/lq.ini" || fail "no [scale] section in lq.ini"
grep -q '^unit=mm' "$WORK/config/linealis/lq.ini" || fail "the unit is not kept in lq.ini"

# 300 pixels along the ruler, from its 0 to just past its 25 mm tick: 25.4 mm.
measure 50 250 350 250
/usr/bin/import -window root "$SHOTS/resolution-measured.png"
type_comment "R1"
first_save "$WORK/data/ruler"
wait_rows "$WORK/data/ruler.txt" 1
printf '%s\r\n' '"Disttance","dX","dY","comment","length","dX length","dY length","unit"' \
    '4500,4500,0,"R1",25.400,25.400,0.000,"mm"' >"$WORK/expected.txt"
same_bytes "$WORK/data/ruler.txt" "$WORK/expected.txt" \
    "the data file differs from the row worked out by hand"

choose_exit
wait_program_end
echo "resolution checked: 300 pixels at 300 dpi saved as 25.400 mm; screenshots in $SHOTS"
