# Steps shared by the tests that drive the real program in the X server of run-in-xvfb.sh.
# Sourced by them; they call begin_run first, which makes the private folder WORK and sees
# that the program (PID) and the clipboard owner (XCLIP) end with the script.

# Starts a run named $1 (screenshots go to SHOTS): WORK, PID and XCLIP, and the clean-up at
# the end. A script may define extra_cleanup (more to end or remove) and on_failure (more
# to print when it fails) after sourcing this file.
begin_run() {
    RUN_NAME="$1"
    mkdir -p "$SHOTS"
    WORK="$(mktemp -d)"
    PID=""
    XCLIP=""
    trap end_run EXIT INT TERM
}
extra_cleanup() { :; }
on_failure() { :; }

end_run() {
    for p in $PID $XCLIP; do
        if kill -0 "$p" 2>/dev/null; then
            kill "$p" 2>/dev/null || true
        fi
    done
    extra_cleanup
    # A service another program started may still be writing into WORK for a moment.
    rm -rf "$WORK" 2>/dev/null || { sleep 1; rm -rf "$WORK" 2>/dev/null || true; }
}

fail() {
    echo "FAIL: $*" >&2
    /usr/bin/import -window root "$SHOTS/$RUN_NAME-failure.png" 2>/dev/null || true
    on_failure
    exit 1
}

# Waits up to $2 tenths of a second for a visible window whose title matches $1; prints its id.
wait_window() {
    tries=0
    while [ "$tries" -lt "$2" ]; do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
    return 1
}

# Confirms the start-up options dialog with Enter ("&OK" is its default button) and sets MAIN
# to the main window showing the start prompt. The dialog may be mapped before it takes
# input, so Enter is tried again until the main window appears.
confirm_startup_options() {
    MAIN=""
    for attempt in 1 2 3; do
        options="$(wait_window '^Options$' 150)" || fail "the start-up options dialog did not appear"
        xdotool windowactivate --sync "$options" >/dev/null 2>&1 || true
        xdotool key Return 2>/dev/null || true
        if MAIN="$(wait_window '^LQ 始点をクリック$' 50)"; then
            return 0
        fi
    done
    fail "the main window with the start prompt did not appear"
}

# Chooses File > Exit in the main window: the last item the keys reach from below, unless the
# export after it is enabled (measurements saved on the picture shown). Then the export's
# dialog opens instead; it is cancelled and Exit chosen one item further up.
choose_exit() {
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
    xdotool key alt+f
    sleep 0.3
    xdotool key Up Return
    tries=0
    while [ "$tries" -lt 15 ]; do
        if [ -n "$PID" ] && ! kill -0 "$PID" 2>/dev/null; then
            return 0
        fi
        export_dialog="$(xdotool search --onlyvisible --name '^Export picture with measurements$' \
            2>/dev/null | head -n 1 || true)"
        if [ -n "$export_dialog" ]; then
            xdotool windowactivate --sync "$export_dialog" >/dev/null 2>&1 || true
            xdotool key Escape
            wait_gone '^Export picture with measurements$'
            xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
            xdotool key alt+f
            sleep 0.3
            xdotool key Up Up Return
            return 0
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}

# Opens the main window's menu with Alt+$1 and chooses its item with the key $2; with $3, a
# screenshot of the open menu is saved under that name first.
choose_menu_item() {
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
    xdotool key "alt+$1"
    sleep 0.3
    if [ "$#" -ge 3 ]; then
        /usr/bin/import -window root "$SHOTS/$3"
    fi
    xdotool key "$2"
}

# Waits until the program has ended, and checks that it ended well.
wait_program_end() {
    tries=0
    while kill -0 "$PID" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the program did not end after File > Exit"
        sleep 0.1
    done
    wait "$PID" || fail "the program ended with status $?"
    PID=""
}

# Waits until no visible window matches $1.
wait_gone() {
    tries=0
    while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the window '$1' did not close"
        sleep 0.1
    done
}

# OX, OY: where the picture's top-left pixel is on the screen, found by its red mark with
# the pointer away from the picture.
find_picture() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    xdotool mousemove $((X + 10)) $((Y + 5))
    sleep 0.3
    /usr/bin/import -window root "$WORK/screen.png"
    at="$(/usr/bin/convert "$WORK/screen.png" txt:- | grep -m 1 -i '#FF0000' | cut -d: -f1)" ||
        fail "the pasted picture is not on the screen"
    OX="${at%,*}"
    OY="${at#*,}"
}

# MAG: the magnification in per cent; picture pixels times MAG/100 are screen pixels.
MAG=100
screen_x() { echo $((OX + $1 * MAG / 100)); }
screen_y() { echo $((OY + $1 * MAG / 100)); }

click_at() {
    xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")"
    sleep 0.15
    xdotool click 1
    sleep 0.15
}

# Measures from picture point ($1,$2) to ($3,$4): a click at the start, a double click at
# the end. In the free-angle shape a click at ($5,$6) first locks the slope. On a machine so
# busy that the two clicks arrive further apart than the double-click time, the program
# rightly cancels the end point; the measurement is then made once more.
measure() {
    if ! measure_once "$@"; then
        echo "the double click came too slowly; measuring again" >&2
        measure_once "$@" || fail "after measuring the caption reads '$title'"
    fi
}

measure_once() {
    # A result still shown is cleared by a click first.
    if [ "$(xdotool getwindowname "$MAIN")" = "LQ クリックでクリア" ]; then
        click_at "$1" "$2"
    fi
    if [ "$#" -eq 6 ]; then
        click_at "$5" "$6"
    fi
    click_at "$1" "$2"
    xdotool mousemove "$(screen_x $((($1 + $3) / 2)))" "$(screen_y $((($2 + $4) / 2)))"
    sleep 0.15
    if [ "${SHOT_WHILE_MEASURING:-}" = 1 ]; then
        /usr/bin/import -window root "$SHOTS/e2e-measuring.png"
    fi
    xdotool mousemove "$(screen_x "$3")" "$(screen_y "$4")"
    sleep 0.15
    xdotool click --repeat 2 --delay 80 1
    sleep 0.4
    title="$(xdotool getwindowname "$MAIN")"
    [ "$title" = "LQ クリックでクリア" ]
}

# Starts the program (with the arguments given, if any) with the settings folder and state
# folder under WORK (or STATE when set) and confirms the start-up options.
start_program() {
    XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="${STATE:-$WORK/state}" QT_QPA_PLATFORM=xcb \
        "$BINARY" "$@" >"$WORK/out.log" 2>&1 &
    PID=$!
    confirm_startup_options
    sleep 0.5
}

# Puts the picture file $1 on the clipboard (kept by xclip, whose process id is in XCLIP) and
# pastes it with Ctrl+V.
paste_picture() {
    xclip -selection clipboard -t image/png -i "$1" &
    XCLIP=$!
    sleep 0.5
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
    xdotool key ctrl+v
    sleep 0.8
}

# Pastes a white 400 x 300 picture with its red mark and finds it on the screen.
paste_plain_picture() {
    /usr/bin/convert -size 400x300 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
        "$WORK/plain.png"
    paste_picture "$WORK/plain.png"
    find_picture
}

# Types comment $1 into the comment box, which has the focus after a measurement.
type_comment() {
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
}

# Waits for a message box of the program, saves a screenshot as $1, prints its text to the
# log and closes it with Enter.
answer_message() {
    box="$(wait_window '^Linealis$' 50)" || fail "no message box appeared for $1"
    sleep 0.3
    /usr/bin/import -window root "$SHOTS/$1"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    xdotool key Return
    wait_gone '^Linealis$'
}

# Waits up to 5 seconds until the data file $1 holds $2 rows below its header line.
wait_rows() {
    tries=0
    while [ "$(grep -c '' "$1" 2>/dev/null || echo 0)" -le "$2" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || fail "the save of row $2 into $1 wrote nothing"
        sleep 0.1
    done
}

# Waits up to 5 seconds until the file $1 is there and not empty, then a moment for the rest of
# it; fails with $2 otherwise.
wait_file() {
    tries=0
    while [ ! -s "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || fail "$2"
        sleep 0.1
    done
    sleep 0.3
}

# Fails unless the file $1 holds exactly the bytes of the file $2.
same_bytes() {
    if ! cmp -s "$2" "$1"; then
        echo "expected:" >&2
        od -c "$2" | tail -8 >&2
        echo "found:" >&2
        od -c "$1" | tail -8 >&2
        fail "$3"
    fi
}

# Types the path $2 into the file dialog titled $1 and confirms it.
answer_file_dialog() {
    dialog="$(wait_window "$1" 100)" || fail "the dialog '$1' did not appear"
    sleep 0.4
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    xdotool type --delay 20 "$2"
    xdotool key Return
    wait_gone "$1"
}

# The first save of a run: Enter in the comment box, then the data file $1 in the dialog.
first_save() {
    xdotool key Return
    answer_file_dialog '^データファイルの作成$' "$1"
    sleep 0.5
}

# Opens Edit > "&Options" and sets `dialog` to its window.
open_options() {
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
    xdotool key alt+e
    sleep 0.3
    xdotool key o
    dialog="$(wait_window '^Options$' 100)" || fail "the options dialog did not open"
    sleep 0.4
}
