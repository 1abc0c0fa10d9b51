#!/bin/sh
# The data file's rows and what the real program leaves behind, in the X server of
# run-in-xvfb.sh. A comment holding a line break and a tab is pasted into the comment box
# (Shift+Insert) and saved in the tab and the CSV layouts: each save adds exactly one row
# with its separators and nothing more. Each run is then ended by a signal (SIGTERM, SIGHUP,
# SIGINT), as closing the window would: its backup goes with it. A program killed with
# SIGKILL leaves its backup, which the next start removes. Under a file size limit a row that
# does not fit is reported and taken out, and the program runs on.
# Usage: data-rows-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run data-rows

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
settings() {
    printf '[options]\r\nMagRate=2\r\nPenWidth=1\r\nSloped=0\r\ndelimiter=%s\r\nUseSourceApp=0\r\ndatapath=%s\r\n' \
        "$1" "$WORK/data" >"$WORK/config/linealis/lq.ini"
}

# Puts the text $1 (printf notation) on the clipboard, kept by xclip.
copy_text() {
    if [ -n "$XCLIP" ]; then
        kill "$XCLIP" 2>/dev/null || true
        wait "$XCLIP" 2>/dev/null || true
    fi
    printf "$1" >"$WORK/clip.txt"
    xclip -selection clipboard -t UTF8_STRING -i "$WORK/clip.txt" &
    XCLIP=$!
    sleep 0.4
}

# Measures a 300-pixel horizontal segment, pastes the text $1 into the comment box with
# Shift+Insert and saves it with Enter (the first save of a run into the data file $2).
save_pasted_comment() {
    measure 50 50 350 50
    copy_text "$1"
    xdotool key ctrl+a BackSpace shift+Insert
    sleep 0.3
    if [ "$ROWS" -eq 0 ]; then
        first_save "$2"
    else
        xdotool key Return
    fi
    ROWS=$((ROWS + 1))
    tries=0
    while [ "$(grep -c '' "$2" 2>/dev/null || echo 0)" -lt $((ROWS + 1)) ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || fail "save $ROWS into $2 wrote no row"
        sleep 0.1
    done
}

# Sends the signal $1 to the program and checks that it ended by it, leaving nothing of its
# own in the state folder.
end_by_signal() {
    kill -s "$1" "$PID"
    status=0
    tries=0
    while kill -0 "$PID" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the program did not end on SIG$1"
        sleep 0.1
    done
    wait "$PID" || status=$?
    PID=""
    [ "$status" -eq "$2" ] || fail "after SIG$1 the program ended with status $status, not $2"
    left="$(ls -A "$WORK/state/linealis" 2>/dev/null || true)"
    [ -z "$left" ] || fail "after SIG$1 the state folder still holds: $left"
    stray="$(ls -A "$WORK/data" | grep '\.tmp$' || true)"
    [ -z "$stray" ] || fail "after SIG$1 the data folder holds temporary files: $stray"
}

# Tab layout: "A1", a line break, a tab and "B" is one comment, "A1  B".
settings 0
start_program
paste_plain_picture
ROWS=0
save_pasted_comment 'A1\n\tB' "$WORK/data/tab.txt"
save_pasted_comment 'a\r\nb' "$WORK/data/tab.txt"
/usr/bin/import -window root "$SHOTS/data-rows-tab.png"
ls "$WORK/state/linealis/"*.bak >/dev/null 2>&1 || fail "no backup was taken"
printf 'Disttance\tdX\tdY\tcomment\r\n4500\t4500\t0\tA1  B\r\n4500\t4500\t0\ta  b\r\n' \
    >"$WORK/expected-tab.txt"
same_bytes "$WORK/data/tab.txt" "$WORK/expected-tab.txt" "the tab layout gained a line or a column"
end_by_signal TERM 143

# CSV layout, ended by the terminal going away.
settings 4
start_program
paste_plain_picture
ROWS=0
save_pasted_comment 'A1\n\tB' "$WORK/data/csv.txt"
save_pasted_comment '\tq\r\n' "$WORK/data/csv.txt"
printf '"Disttance","dX","dY","comment"\r\n4500,4500,0,"A1  B"\r\n4500,4500,0,"q"\r\n' \
    >"$WORK/expected-csv.txt"
same_bytes "$WORK/data/csv.txt" "$WORK/expected-csv.txt" "the CSV layout gained a line"
end_by_signal HUP 129

# Killed outright after a save: its backup and registration stay until the next start, which
# removes them (the program is no longer running); Ctrl+C then ends that one cleanly.
settings 0
start_program
paste_plain_picture
ROWS=0
save_pasted_comment 'k1' "$WORK/data/killed.txt"
kill -s KILL "$PID"
wait "$PID" 2>/dev/null || true
PID=""
ls "$WORK/state/linealis/"*.bak >/dev/null 2>&1 || fail "the killed program left no backup to clean up"
start_program
left="$(ls -A "$WORK/state/linealis")"
case "$left" in
running-*[!a-z0-9-]* | *"
"*) fail "the next start left what the killed program had: $left" ;;
running-*) ;;
*) fail "the next start left what the killed program had: $left" ;;
esac
end_by_signal INT 130

# A file size limit of 60 bytes: the header and one row fit, the next row does not. The
# program is not killed; it says so, and the file keeps exactly its header and first row.
settings 0
XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" QT_QPA_PLATFORM=xcb \
    prlimit --fsize=60:60 "$BINARY" >"$WORK/out.log" 2>&1 &
PID=$!
confirm_startup_options
sleep 0.5
paste_plain_picture
ROWS=0
save_pasted_comment 'first row' "$WORK/data/limit.txt"
measure 50 50 350 50
type_comment 'too much for the limit'
xdotool key Return
answer_message data-rows-file-size-limit.png
kill -0 "$PID" 2>/dev/null || fail "the program ended at the file size limit"
printf 'Disttance\tdX\tdY\tcomment\r\n4500\t4500\t0\tfirst row\r\n' >"$WORK/expected-limit.txt"
same_bytes "$WORK/data/limit.txt" "$WORK/expected-limit.txt" "a row beyond the file size limit was left in part"
choose_exit
wait_program_end
echo "data rows checked: one row per save in the tab and CSV layouts; clean ends on signals"
