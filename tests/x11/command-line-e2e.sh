#!/bin/sh
# The command line of the real program: --version and --help answer without a display; a
# picture named by an absolute or a relative path is on the screen once the start-up
# options are confirmed; cancelling them still ends the program; a file that cannot be read
# gives one message and a running program with no picture. Screenshots go to SCREENSHOT_DIR.
# Usage: command-line-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

# Absolute, as the screenshot folder below: one run starts the program from another folder.
BINARY="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
SHOTS="$2"
begin_run command-line
SHOTS="$(cd "$SHOTS" && pwd)"
on_failure() {
    echo "--- program output:" >&2
    cat "$WORK/out.log" >&2 2>/dev/null || true
}

# Help and version: printed, status 0, no display needed.
version="$(env -u DISPLAY "$BINARY" --version)" || fail "--version ended with status $?"
[ "$version" = "linealis ver.2.13b" ] || fail "--version printed '$version'"
env -u DISPLAY "$BINARY" --help >"$WORK/help.txt" || fail "--help ended with status $?"
grep -q '^Usage: linealis \[options\] \[FILE\]$' "$WORK/help.txt" || fail "--help printed: $(cat "$WORK/help.txt")"
status=0
"$BINARY" --no-such-option 2>"$WORK/error.txt" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status"
grep -q "linealis --help" "$WORK/error.txt" || fail "an unknown option printed: $(cat "$WORK/error.txt")"
# The same mistake without a display: named, status 2, no abort.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$BINARY" --bogus 2>"$WORK/error.txt" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option without a display ended with status $status"
grep -q "bogus" "$WORK/error.txt" || fail "an unknown option without a display printed: $(cat "$WORK/error.txt")"

# A 24-bit BMP: white, a red mark at its top-left corner and a blue one at its bottom-right.
mkdir -p "$WORK/pictures/sub dir" "$WORK/config/linealis"
printf '[options]\r\nMagRate=2\r\nUseSourceApp=0\r\n' >"$WORK/config/linealis/lq.ini"
/usr/bin/convert -size 300x200 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill '#0000ff' -draw 'rectangle 297,197 299,199' "BMP3:$WORK/pictures/sub dir/graph.bmp"

# The picture's far corner is where its size puts it: the whole picture is shown at 100 %.
check_whole_picture() {
    find_picture
    corner="$(/usr/bin/convert "$WORK/screen.png" -format "%[pixel:p{$((OX + 298)),$((OY + 198))}]" info:)"
    case "$corner" in
    blue | "srgb(0,0,255)") ;;
    *) fail "$1: the picture's bottom-right corner shows '$corner'" ;;
    esac
}

# By its absolute path, with a space in it.
start_program "$WORK/pictures/sub dir/graph.bmp"
sleep 0.5
check_whole_picture "absolute path"
/usr/bin/import -window root "$SHOTS/command-line-absolute.png"
choose_exit
wait_program_end

# By a name that is not valid UTF-8 (Latin-1 bytes), relative to the current folder.
cp "$WORK/pictures/sub dir/graph.bmp" "$WORK/pictures/$(printf 'gr\344ph.bmp')"
cd "$WORK/pictures"
start_program "$(printf 'gr\344ph.bmp')"
cd /
sleep 0.5
check_whole_picture "a name that is not valid UTF-8"
choose_exit
wait_program_end

# By a path relative to the folder the program is started in.
cd "$WORK/pictures"
start_program "sub dir/graph.bmp"
cd /
sleep 0.5
check_whole_picture "relative path"
choose_exit
wait_program_end

# A picture named on the command line gives the window that "&Road image file" gives for it,
# at every start: the window manager frames the window while the picture is being opened.
/usr/bin/convert -size 640x480 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill '#0000ff' -draw 'rectangle 637,477 639,479' "BMP3:$WORK/pictures/large.bmp"
window_size() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    echo "${WIDTH}x$HEIGHT"
}
start_program
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+o
answer_file_dialog '^画像ファイルを開く$' "$WORK/pictures/large.bmp"
sleep 2.5
opened="$(window_size)"
choose_exit
wait_program_end
for start in 1 2 3 4 5 6; do
    start_program "$WORK/pictures/large.bmp"
    tries=0
    while [ "$(window_size)" != "$opened" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 40 ] || fail "start $start: the window is $(window_size), \"&Road image file\" gives $opened"
        sleep 0.1
    done
    # ... and stays so once the window manager has settled.
    sleep 2.5
    [ "$(window_size)" = "$opened" ] ||
        fail "start $start: the window became $(window_size), \"&Road image file\" gives $opened"
    MAG=100
    find_picture
    corner="$(/usr/bin/convert "$WORK/screen.png" -format "%[pixel:p{$((OX + 638)),$((OY + 478))}]" info:)"
    case "$corner" in
    blue | "srgb(0,0,255)") ;;
    *) fail "start $start: the picture's bottom-right corner shows '$corner'" ;;
    esac
    choose_exit
    wait_program_end
done

# Cancel in the start-up options still ends the program, before the file is looked at. The
# dialog may be mapped before it takes input, so Escape is tried again.
XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" QT_QPA_PLATFORM=xcb \
    "$BINARY" "$WORK/pictures/sub dir/graph.bmp" >"$WORK/out.log" 2>&1 &
PID=$!
for attempt in 1 2 3; do
    options="$(wait_window '^Options$' 150)" || break
    xdotool windowactivate --sync "$options" >/dev/null 2>&1 || true
    xdotool key Escape 2>/dev/null || true
    sleep 1
    kill -0 "$PID" 2>/dev/null || break
done
wait_program_end
if wait_window '^Linealis$' 5 >/dev/null || wait_window '^LQ ' 5 >/dev/null; then
    fail "a window appeared after the start-up options were cancelled"
fi

# A file that is not there: one message, then the program runs on without a picture.
start_program "$WORK/pictures/missing.bmp"
answer_message command-line-missing.png
sleep 0.5
kill -0 "$PID" 2>/dev/null || fail "the program ended after a file that could not be read"
if wait_window '^Linealis$' 10 >/dev/null; then
    fail "a second message followed"
fi
xdotool search --onlyvisible --name '^LQ 始点をクリック$' >/dev/null || fail "the main window is gone"
choose_exit
wait_program_end
echo "command line: version, help, absolute and relative paths, the window of Ctrl+O at six starts, a missing file: all as expected"
