#!/bin/sh
# A picture that cannot be had again when the magnification changes, with the real program
# driven by real input in the X server of run-in-xvfb.sh: a file opened and then deleted, and
# a picture pasted from an xclip that has exited since. Each time the magnification is
# changed, the segment between two marks found on the screen is measured and saved, and the
# row must give the marks' distance in the picture itself: what is shown and what is
# computed agree.
# Usage: reacquire-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run reacquire

# A white picture of 400 x 300 with a red mark at its top-left corner and a green one whose
# top-left pixel is (396,296): 5940 twips right and 4440 down of the red one.
/usr/bin/convert -size 400x300 xc:white -stroke none -fill '#ff0000' -draw 'rectangle 0,0 3,3' \
    -fill '#00ff00' -draw 'rectangle 396,296 399,299' "BMP3:$WORK/marks.bmp"
cp "$WORK/marks.bmp" "$WORK/pasted.bmp"

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
printf '[options]\nMagRate=2\nPenWidth=1\nSloped=0\ndelimiter=0\nUseSourceApp=0\ndatapath=%s\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

start_program

# Edit > Options, one click on the magnification bar's right arrow, "&OK".
magnify_one_step() {
    open_options
    xdotool mousemove --window "$dialog" 405 281 click 1
    sleep 0.2
    xdotool mousemove --window "$dialog" 214 449 click 1
    wait_gone '^Options$'
    sleep 0.6
}

# RX, RY and GX, GY: the top-left pixels of the red and the green mark on the screen, with
# the pointer away from the picture.
find_marks() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    xdotool mousemove $((X + 10)) $((Y + 5))
    sleep 0.3
    /usr/bin/import -window root "$WORK/screen.png"
    /usr/bin/convert "$WORK/screen.png" txt:- >"$WORK/screen.txt"
    red="$(grep -m 1 -i '#FF0000' "$WORK/screen.txt" | cut -d: -f1)" ||
        fail "the red mark is not on the screen"
    green="$(grep -m 1 -i '#00FF00' "$WORK/screen.txt" | cut -d: -f1)" ||
        fail "the green mark is not on the screen"
    RX="${red%,*}"
    RY="${red#*,}"
    GX="${green%,*}"
    GY="${green#*,}"
}

# Measures from the red mark to the green one and saves the row; $1 is the row's number.
measure_marks() {
    find_marks
    for attempt in 1 2; do
        if [ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ]; then
            xdotool mousemove "$RX" "$RY" click 1
            sleep 0.3
        fi
        xdotool mousemove "$RX" "$RY"
        sleep 0.15
        xdotool click 1
        sleep 0.15
        xdotool mousemove "$GX" "$GY"
        sleep 0.15
        xdotool click --repeat 2 --delay 80 1
        sleep 0.4
        [ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ] && break
        [ "$attempt" -eq 1 ] || fail "the segment could not be measured"
    done
    xdotool key Return
    if [ "$1" -eq 1 ]; then
        answer_file_dialog '^データファイルの作成$' "$WORK/data/rows"
    fi
    tries=0
    while [ "$(grep -c '' "$WORK/data/rows.txt" 2>/dev/null || echo 0)" -lt $(($1 + 1)) ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || fail "save $1 wrote no row"
        sleep 0.1
    done
}

# Row $1 (tab-separated: distance, dX, dY, comment) must give the marks' distance in the
# picture, 5940 and 4440 twips, within the two screen pixels by which scaling can blur them.
check_row() {
    line="$(sed -n "$(($1 + 1))p" "$WORK/data/rows.txt" | tr -d '\r')"
    dx="$(printf '%s' "$line" | cut -f2)"
    dy="$(printf '%s' "$line" | cut -f3)"
    what="$2"
    for pair in "$dx 5940" "$dy 4440"; do
        got="${pair% *}"
        want="${pair#* }"
        diff=$((got - want))
        [ "${diff#-}" -le 20 ] || fail "$what: the row '$line' gives $got where $want is right"
    done
}

# 1. A file opened at 100 % and deleted; 150 % then shows the picture kept, with a message.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+o
answer_file_dialog '^画像ファイルを開く$' "$WORK/marks.bmp"
sleep 0.5
rm "$WORK/marks.bmp"
magnify_one_step
message="$(wait_window '^Linealis$' 100)" || fail "the failed reload was not reported"
xdotool windowactivate --sync "$message" >/dev/null 2>&1 || true
xdotool key Return
wait_gone '^Linealis$'
sleep 0.3
/usr/bin/import -window root "$SHOTS/reacquire-file-gone.png"
measure_marks 1
check_row 1 "file deleted, 150 %"

# 2. A picture pasted at 150 % from an xclip that has exited since (kept in the foreground
# to know when it ends); 200 % shows it rescaled.
xclip -quiet -selection clipboard -t image/bmp -i "$WORK/pasted.bmp" 2>"$WORK/xclip.log" &
XCLIP=$!
sleep 0.5
# Through the Edit menu: Ctrl+V follows the state the paste item had when the menu was last
# opened, with an empty clipboard.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key alt+e
sleep 0.3
xdotool key p
sleep 0.8
kill "$XCLIP" 2>/dev/null || fail "xclip ended early: $(cat "$WORK/xclip.log")"
wait "$XCLIP" 2>/dev/null || true
XCLIP=""
sleep 0.3
magnify_one_step
/usr/bin/import -window root "$SHOTS/reacquire-owner-gone.png"
measure_marks 2
check_row 2 "clipboard owner gone, 200 %"

choose_exit
wait_program_end
echo "reacquire checked: the rows agree with the picture shown after the file and the clipboard owner were gone"
