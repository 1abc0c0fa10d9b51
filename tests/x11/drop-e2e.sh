#!/bin/sh
# Drops onto the real program through the X server's drag-and-drop protocol (XDND), from
# the dragsource helper, which drags as a file manager does (a file: URL, with copy, move and
# link offered) or as a browser drags an image (PNG bytes). The real pointer moves through
# xdotool: pressed on the helper, moved onto the picture, released there. A picture file
# opens, taken as a copy (never a move); a text file is refused and the picture stays;
# picture bytes are pasted. Screenshots go to SCREENSHOT_DIR.
# Usage: drop-e2e.sh LINEALIS_BINARY DRAGSOURCE_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
DRAGSOURCE="$2"
SHOTS="$3"
begin_run drop
DRAGGER=""
extra_cleanup() {
    if [ -n "$DRAGGER" ] && kill -0 "$DRAGGER" 2>/dev/null; then
        kill "$DRAGGER" 2>/dev/null || true
    fi
}
on_failure() {
    echo "--- program output:" >&2
    cat "$WORK/out.log" >&2 2>/dev/null || true
    echo "--- dragsource output:" >&2
    cat "$WORK/drag.log" "$WORK/drag.err" >&2 2>/dev/null || true
}

mkdir -p "$WORK/pictures" "$WORK/config/linealis"
printf '[options]\r\nMagRate=2\r\nUseSourceApp=0\r\n' >"$WORK/config/linealis/lq.ini"
# Each picture: white, a red mark at its top-left corner and a coloured one at the other.
/usr/bin/convert -size 300x200 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill '#0000ff' -draw 'rectangle 297,197 299,199' "BMP3:$WORK/pictures/graph.bmp"
/usr/bin/convert -size 240x160 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill '#00ff00' -draw 'rectangle 237,157 239,159' "$WORK/pictures/browser.png"
printf 'not a picture\n' >"$WORK/pictures/notes.txt"

# Fails unless the picture shown is $1 x $2 pixels, with colour $3 at its far corner.
check_picture() {
    find_picture
    corner="$(/usr/bin/convert "$WORK/screen.png" -format "%[pixel:p{$((OX + $1 - 2)),$((OY + $2 - 2))}]" info:)"
    case "$corner" in
    "$3" | "$4") ;;
    *) fail "$5: the picture's far corner at $(($1 - 2)),$(($2 - 2)) shows '$corner', not $3" ;;
    esac
}

# Drags with the helper (arguments: its own) from its window onto the picture, and prints
# the action the drop was taken with, as the helper reports it.
drag_onto_picture() {
    : >"$WORK/drag.log"
    "$DRAGSOURCE" "$@" >"$WORK/drag.log" 2>>"$WORK/drag.err" &
    DRAGGER=$!
    source_window="$(wait_window '^dragsource$' 100)" || fail "the drag source did not appear"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$source_window")"
    from_x=$((X + 100))
    from_y=$((Y + 100))
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    to_x=$((X + 150))
    to_y=$((Y + 150))
    xdotool mousemove "$from_x" "$from_y"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    # In steps, as a hand moves: the protocol follows the pointer from window to window.
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((from_x + (to_x - from_x) * step / 10)) $((from_y + (to_y - from_y) * step / 10))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    tries=0
    while [ ! -s "$WORK/drag.log" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the drag did not end"
        sleep 0.1
    done
    wait "$DRAGGER" 2>/dev/null || true
    DRAGGER=""
    sleep 0.8
    head -n 1 "$WORK/drag.log"
}

start_program

# A picture file, as from a file manager: opened, and taken as a copy.
taken="$(drag_onto_picture "$WORK/pictures/graph.bmp")"
[ "$taken" = copy ] || fail "the dropped picture file was taken as '$taken'"
check_picture 300 200 blue "srgb(0,0,255)" "a dropped picture file"
/usr/bin/import -window root "$SHOTS/drop-file.png"

# A text file: refused, and the picture stays.
taken="$(drag_onto_picture "$WORK/pictures/notes.txt")"
[ "$taken" = ignore ] || fail "the dropped text file was taken as '$taken'"
check_picture 300 200 blue "srgb(0,0,255)" "after a refused drop"
if wait_window '^Linealis$' 5 >/dev/null; then
    fail "a refused drop gave a message"
fi

# Picture bytes, as from a browser: pasted.
taken="$(drag_onto_picture --png "$WORK/pictures/browser.png")"
[ "$taken" = copy ] || fail "the dropped picture bytes were taken as '$taken'"
check_picture 240 160 lime "srgb(0,255,0)" "dropped picture bytes"
/usr/bin/import -window root "$SHOTS/drop-bytes.png"

choose_exit
wait_program_end
echo "drops: a picture file opened as a copy, a text file refused, picture bytes pasted"
