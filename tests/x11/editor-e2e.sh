#!/bin/sh
# "Edit data file" with a real graphical editor that keeps one instance per desktop session
# (mousepad, on a D-Bus session bus as on a desktop) already open on another file: Ctrl+D
# opens the data file in an editor process of its own, a save is refused while that editor
# is open and goes through once it is closed; the other file's editor is left alone.
# Usage: editor-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${LINEALIS_IN_DBUS:-}" ]; then
    command -v dbus-run-session >/dev/null 2>&1 || { echo "SKIPPED: no dbus-run-session"; exit 77; }
    LINEALIS_IN_DBUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
mkdir -p "$SHOTS"
command -v mousepad >/dev/null 2>&1 || { echo "SKIPPED: mousepad is not installed"; exit 77; }

begin_run editor
OTHER=""
extra_cleanup() {
    if [ -n "$OTHER" ] && kill -0 "$OTHER" 2>/dev/null; then
        kill "$OTHER" 2>/dev/null || true
    fi
    pkill -f "mousepad --disable-server $WORK" 2>/dev/null || true
}

mkdir -p "$WORK/config/linealis" "$WORK/data" "$WORK/home"
printf '[options]\r\nMagRate=2\r\nPenWidth=1\r\nSloped=0\r\ndelimiter=0\r\nUseSourceApp=0\r\ndatapath=%s\r\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"
# The editors keep their own settings in the test's folder, and none is chosen by $VISUAL:
# the program looks for an installed one.
export HOME="$WORK/home"
unset VISUAL
# No settings daemon or accessibility bus is started for the editor: nothing outlives the test.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

# The user already has the editor open on another file.
printf 'notes\n' >"$WORK/notes.txt"
mousepad "$WORK/notes.txt" >/dev/null 2>&1 &
OTHER=$!
wait_window 'notes.txt' 150 >/dev/null || fail "mousepad did not show notes.txt"

start_program
paste_plain_picture
DATA="$WORK/data/rows.txt"

measure 50 50 350 50
type_comment "A1"
first_save "$DATA"
printf 'Disttance\tdX\tdY\tcomment\r\n4500\t4500\t0\tA1\r\n' >"$WORK/expected.txt"
same_bytes "$DATA" "$WORK/expected.txt" "the first row"

# Ctrl+D: the data file in an editor process of its own, which lives while the file is open.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+d
editor="$(wait_window 'rows.txt' 150)" || fail "the editor did not show the data file"
sleep 1
EDITOR_PID="$(pgrep -f "mousepad --disable-server $DATA" | head -n 1 || true)"
[ -n "$EDITOR_PID" ] || fail "the editor was not started in its own instance"
/usr/bin/import -window root "$SHOTS/editor-open.png"

# A save while it is open is refused with the program's message; the file is unchanged.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
measure 60 40 60 280
type_comment "A2"
xdotool key Return
answer_message editor-still-open.png
sleep 0.5
same_bytes "$DATA" "$WORK/expected.txt" "a save while the editor was open"

# The user closes the editor; the same save now goes through.
xdotool windowactivate --sync "$editor" >/dev/null 2>&1 || true
xdotool key ctrl+w
tries=0
while kill -0 "$EDITOR_PID" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -eq 30 ]; then
        xdotool key ctrl+q # a last window that stays open without a document
    fi
    [ "$tries" -lt 100 ] || fail "the editor did not end when its window was closed"
    sleep 0.1
done
kill -0 "$OTHER" 2>/dev/null || fail "the editor of the other file ended too"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+s
sleep 0.8
printf '3600\t0\t3600\tA2\r\n' >>"$WORK/expected.txt"
same_bytes "$DATA" "$WORK/expected.txt" "the save after the editor was closed"
[ "$(cat "$WORK/notes.txt")" = notes ] || fail "the other file changed"

choose_exit
wait_program_end
echo "editor guard checked with mousepad; screenshots in $SHOTS"
