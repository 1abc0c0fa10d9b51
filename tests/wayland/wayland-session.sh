#!/bin/sh
# Runs inside the sway session of wayland-e2e.sh (WORK is its folder): starts the desktop's
# services, then drives Linealis through XWayland. Writes "ok" or the failure to WORK/result
# and ends the session.
exec >"$WORK/session.log" 2>&1
set -u
# wait_window and the other steps of the X11 tests; fail is this session's own.
. "$WORK/real-program.sh"
fail() {
    echo "FAIL: $*" >"$WORK/result"
    grim "$WORK/failure.png" 2>/dev/null || true
    swaymsg exit
    exit 1
}
has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP
pipewire &
sleep 0.3
wireplumber &
/usr/libexec/xdg-desktop-portal-wlr &
/usr/libexec/xdg-desktop-portal -r &
tries=0
until has_owner org.freedesktop.portal.Desktop; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "the desktop's portal did not start"
    sleep 0.1
done

mkdir -p "$WORK/config/linealis"
printf '[options]\r\nMagRate=2\r\nUseSourceApp=0\r\ndatapath=%s\r\n[screen capture]\r\nInteractive=0\r\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"
XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" QT_QPA_PLATFORM=xcb \
    "$WORK/linealis" "$WORK/marks.png" >"$WORK/linealis.log" 2>&1 &
options="$(wait_window '^Options$' 200)" || fail "the start-up options did not appear"
sleep 0.5
xdotool windowactivate --sync "$options" key Return
MAIN="$(wait_window '^LQ ' 100)" || fail "the main window did not appear"
sleep 1

# The capture, through the desktop's service: a picture of the whole output.
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+shift+p
crop="$(wait_window '^Keep a part of the screen$' 200)" || fail "no picture came from the screenshot service"
sleep 0.5
grim "$WORK/crop.png"
# A part around the two marks, dragged on the captured screen as the dialog shows it (fitted
# to the screen, smoothly scaled: the marks' colours are matched loosely), kept with Enter.
eval "$(xdotool getwindowgeometry --shell "$crop")"
/usr/bin/convert "$WORK/crop.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage txt:- \
    >"$WORK/crop.txt"
blue="$(awk -F'[,:() ]+' 'NR > 1 && $3 < 90 && $4 < 90 && $5 > 160 { print $1, $2; exit }' "$WORK/crop.txt")"
green="$(awk -F'[,:() ]+' 'NR > 1 && $3 < 90 && $4 > 120 && $5 < 90 { at = $1 " " $2 } END { print at }' "$WORK/crop.txt")"
[ -n "$blue" ] && [ -n "$green" ] || fail "the marks are not in the dialog's picture"
xdotool windowactivate --sync "$crop" >/dev/null 2>&1 || true
xdotool mousemove $((X + ${blue% *} - 15)) $((Y + ${blue#* } - 15)) mousedown 1
sleep 0.2
xdotool mousemove $((X + ${green% *} + 15)) $((Y + ${green#* } + 15))
sleep 0.2
xdotool mouseup 1
sleep 0.3
grim "$WORK/crop.png"
xdotool key Return
wait_gone '^Keep a part of the screen$'
sleep 3.5
xdotool mousemove 1 799
sleep 0.3
grim "$WORK/captured.png"

# The marks in the picture now shown (the screen as captured, at 100 %): their first pixels.
find_mark() {
    /usr/bin/convert "$WORK/captured.png" txt:- | grep -m 1 -i "$1" | cut -d: -f1
}
blue="$(find_mark '#0000FF')" || true
green="$(find_mark '#00C000')" || true
[ -n "$blue" ] && [ -n "$green" ] || fail "the marks are not in the captured picture"
# The part alone is the picture: the red mark of the captured window's own picture, left of
# and above the part, is not in it.
[ -z "$(find_mark '#FF0000')" ] || fail "the whole screen was kept, not the part"
# Nothing of the picture before is left on the screen: the compositor keeps its own size for
# the window, which the window takes instead of painting the size it asked for.
green_pixels="$(/usr/bin/convert "$WORK/captured.png" txt:- | grep -ci '#00C000' || true)"
[ "$green_pixels" -eq 16 ] || fail "$green_pixels pixels of the green mark on the screen, not 16: old pixels are left"
bx="${blue%,*}"
by="${blue#*,}"
gx="${green%,*}"
gy="${green#*,}"
xdotool mousemove "$bx" "$by"
sleep 0.2
xdotool click 1
sleep 0.3
xdotool mousemove "$gx" "$gy"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
sleep 0.5
title="$(xdotool getwindowname "$MAIN")"
[ "$title" = "LQ クリックでクリア" ] || fail "after measuring the caption reads '$title'"
grim "$WORK/measured.png"
xdotool type --delay 40 "W1"
xdotool key Return
dialog="$(wait_window 'データファイルの作成' 100)" || fail "the data file dialog did not appear"
sleep 0.5
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 20 "$WORK/data/wayland"
xdotool key Return
tries=0
while [ ! -s "$WORK/data/wayland.txt" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 50 ] || fail "no data file was written"
    sleep 0.1
done
sleep 0.3
printf 'Disttance\tdX\tdY\tcomment\r\n3354\t3000\t1500\tW1\r\n' >"$WORK/expected.txt"
cmp -s "$WORK/data/wayland.txt" "$WORK/expected.txt" ||
    fail "the row reads '$(tail -n 1 "$WORK/data/wayland.txt")'"
echo ok >"$WORK/result"
swaymsg exit
