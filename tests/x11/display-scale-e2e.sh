#!/bin/sh
# Exact numbers at a display scale, with the real program on a 2560 x 1600 screen: the scale
# set by QT_SCALE_FACTOR or by the X resources' Xft.dpi. A white picture holds two single
# black pixels 300 right and 200 below one another; every screen pixel that shows the one is
# clicked as the start and every screen pixel that shows the other as the end (their sets
# read from a screenshot), and every row must be dX 4500, dY 3000. The screen pixels just
# outside both marks give 302 x 202 pixels: no click is rounded into a neighbour. The arrow
# keys then walk the same segment pixel by pixel from the last screen pixel of the first
# mark. A screenshot with the pointer on the last screen pixel of a picture pixel must show
# the cross-hair one screen pixel wide through the hot spot.
# Usage: display-scale-e2e.sh LINEALIS_BINARY factor=2|factor=1.5|factor=1.25|dpi=144|dpi=192 SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
MODE="$2"
SHOTS="$3"
NAME="display-scale-$(echo "$MODE" | tr '=.' '--')"
begin_run "$NAME"

case "$MODE" in
factor=*)
    export QT_SCALE_FACTOR="${MODE#factor=}"
    SCALE="$QT_SCALE_FACTOR"
    ;;
dpi=*)
    command -v xrdb >/dev/null 2>&1 || {
        echo "SKIPPED: xrdb (x11-xserver-utils) is not installed to set Xft.dpi"
        exit 77
    }
    unset QT_SCALE_FACTOR
    printf 'Xft.dpi: %s\n' "${MODE#dpi=}" | xrdb -merge
    SCALE="$(awk -v d="${MODE#dpi=}" 'BEGIN { print d / 96 }')"
    ;;
*)
    echo "unknown mode $MODE" >&2
    exit 2
    ;;
esac
unset QT_ENABLE_HIGHDPI_SCALING QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

# Screen pixels of $1 picture pixels (a whole number for the 20 used below at every scale).
device() { awk -v n="$1" -v s="$SCALE" 'BEGIN { printf "%d", n * s }'; }

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
printf '[options]\r\nMagRate=2\r\nPenWidth=1\r\nSloped=0\r\ndelimiter=0\r\nUseSourceApp=0\r\ndatapath=%s\r\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

/usr/bin/convert -size 400x300 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill black -draw 'point 40,50' -draw 'point 340,250' "$WORK/picture.png"

start_program
paste_picture "$WORK/picture.png"
find_picture
/usr/bin/import -window root "$SHOTS/$NAME-picture.png"

# The screen pixels showing each mark: black in the picture's part of the screenshot, the
# first mark left of the middle.
/usr/bin/convert "$WORK/screen.png" -crop "$(device 400)x$(device 300)+$OX+$OY" +repage txt:- |
    grep -i '#000000' | cut -d: -f1 >"$WORK/black.txt" || true
MIDDLE="$(device 200)"
awk -F, -v m="$MIDDLE" -v ox="$OX" -v oy="$OY" '$1 < m { print $1 + ox, $2 + oy }' \
    "$WORK/black.txt" >"$WORK/first.txt"
awk -F, -v m="$MIDDLE" -v ox="$OX" -v oy="$OY" '$1 >= m { print $1 + ox, $2 + oy }' \
    "$WORK/black.txt" >"$WORK/second.txt"
[ -s "$WORK/first.txt" ] && [ -s "$WORK/second.txt" ] || fail "the marks are not on the screen"
echo "scale $SCALE; screen pixels of the first mark: $(tr '\n' ' ' <"$WORK/first.txt")"
echo "screen pixels of the second mark: $(tr '\n' ' ' <"$WORK/second.txt")"

# A result still shown is cleared by a click at screen pixel ($1,$2).
clear_result() {
    if [ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ]; then
        xdotool mousemove "$1" "$2" click 1
        sleep 0.2
    fi
}

# A click on screen pixel ($1,$2), a double click on ($3,$4), and the row saved.
ROWS=0
measure_screen() {
    for attempt in 1 2; do
        clear_result "$1" "$2"
        xdotool mousemove "$1" "$2"
        sleep 0.1
        xdotool click 1
        sleep 0.1
        xdotool mousemove "$3" "$4"
        sleep 0.1
        xdotool click --repeat 2 --delay 80 1
        sleep 0.3
        [ "$(xdotool getwindowname "$MAIN")" != "LQ クリックでクリア" ] || break
        [ "$attempt" -eq 1 ] || fail "no result after measuring from $1,$2 to $3,$4"
        echo "the double click came too slowly; measuring again" >&2
    done
    save_row
}
save_row() {
    if [ "$ROWS" -eq 0 ]; then
        first_save "$WORK/data/scale"
    else
        xdotool key Return
    fi
    ROWS=$((ROWS + 1))
    wait_rows "$WORK/data/scale.txt" "$ROWS"
}

: >"$WORK/expected.txt"
while read -r ax ay; do
    while read -r bx by; do
        measure_screen "$ax" "$ay" "$bx" "$by"
        printf '4500\t3000\n' >>"$WORK/expected.txt"
    done <"$WORK/second.txt"
done <"$WORK/first.txt"

# Just outside both marks: up and left of the first, down and right of the second.
read -r fx fy <"$WORK/first.txt"
lx="$(tail -n 1 "$WORK/second.txt" | cut -d' ' -f1)"
ly="$(tail -n 1 "$WORK/second.txt" | cut -d' ' -f2)"
measure_screen $((fx - 1)) $((fy - 1)) $((lx + 1)) $((ly + 1))
printf '4530\t3030\n' >>"$WORK/expected.txt"

# The keys from the last screen pixel of the first mark: 29 tens and 10 ones right, 19 tens and
# 10 ones down, each step one picture pixel.
kx="$(tail -n 1 "$WORK/first.txt" | cut -d' ' -f1)"
ky="$(tail -n 1 "$WORK/first.txt" | cut -d' ' -f2)"
clear_result "$kx" "$ky"
xdotool mousemove "$kx" "$ky"
sleep 0.2
# The keys to the comment box, then by Tab to the picture.
xdotool key Escape Tab
sleep 0.2
xdotool key space
sleep 0.2
i=0
while [ "$i" -lt 29 ]; do xdotool key shift+Right; i=$((i + 1)); done
i=0
while [ "$i" -lt 10 ]; do xdotool key Right; i=$((i + 1)); done
i=0
while [ "$i" -lt 19 ]; do xdotool key shift+Down; i=$((i + 1)); done
i=0
while [ "$i" -lt 10 ]; do xdotool key Down; i=$((i + 1)); done
sleep 0.3
eval "$(xdotool getmouselocation --shell)"
grep -q "^$X $Y\$" "$WORK/second.txt" || fail "the keys put the pointer at $X,$Y, not on the second mark"
xdotool key --delay 80 space space
sleep 0.4
[ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ] || fail "the keys made no measurement"
# Back in the comment box to save.
xdotool key Escape
sleep 0.2
save_row
printf '4500\t3000\n' >>"$WORK/expected.txt"

tail -n +2 "$WORK/data/scale.txt" | tr -d '\r' | cut -f2,3 >"$WORK/written.txt"
if ! cmp -s "$WORK/expected.txt" "$WORK/written.txt"; then
    paste "$WORK/expected.txt" "$WORK/written.txt" >&2
    fail "a click at scale $SCALE gave another picture pixel than the one shown under it"
fi

# The cross-hair through the hot spot: the pointer on the last screen pixel of picture pixel
# (60,70), 20 picture pixels right of and below the first mark's last screen pixel.
clear_result "$kx" "$ky"
px=$((kx + $(device 20)))
py=$((ky + $(device 20)))
xdotool mousemove "$px" "$py"
sleep 0.4
/usr/bin/import -window root "$SHOTS/$NAME-cross-hair.png"
# The black screen pixels of the six (one dash and its gap at width 1) from ($1,$2) on, down
# ($3 = 0,1) or right ($3 = 1,0).
inked() {
    /usr/bin/convert "$SHOTS/$NAME-cross-hair.png" -crop \
        "$(($3 == 0 ? 1 : 6))x$(($3 == 0 ? 6 : 1))+$1+$2" +repage txt:- |
        grep -ci '#000000' || true
}
[ "$(inked "$px" $((py + 30)) 0)" -ge 3 ] || fail "the vertical line is not under the hot spot"
[ "$(inked $((px - 1)) $((py + 30)) 0)" -eq 0 ] || fail "the vertical line is wider than one screen pixel (left)"
[ "$(inked $((px + 1)) $((py + 30)) 0)" -eq 0 ] || fail "the vertical line is wider than one screen pixel (right)"
[ "$(inked $((px + 30)) "$py" 1)" -ge 3 ] || fail "the horizontal line is not under the hot spot"
[ "$(inked $((px + 30)) $((py - 1)) 1)" -eq 0 ] || fail "the horizontal line is wider than one screen pixel (above)"
[ "$(inked $((px + 30)) $((py + 1)) 1)" -eq 0 ] || fail "the horizontal line is wider than one screen pixel (below)"

choose_exit
wait_program_end
echo "scale $SCALE ($MODE): $ROWS rows exact, the cross-hair one screen pixel wide under the hot spot; screenshots in $SHOTS"
