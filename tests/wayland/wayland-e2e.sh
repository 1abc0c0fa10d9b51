#!/bin/sh
# The real program in a real Wayland session: sway with its headless backend, XWayland, the
# desktop's screenshot service (xdg-desktop-portal with its wlroots and GTK backends) and
# PipeWire. Linealis runs through XWayland, captures the screen through the service without
# its chooser, keeps a part dragged around two marks (Enter), measures the marks' known
# distance on it and saves the row. sway refuses to run as root: as root the session runs as the user nobody,
# with a runtime folder of its own. Skipped (77) when the packages are missing.
# Usage: wayland-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
BINARY="$1"
SHOTS="$2"
for tool in sway Xwayland grim dbus-run-session dbus-send xdotool /usr/bin/convert \
    /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
mkdir -p "$SHOTS"
# Not under /tmp: as root the session gets a /tmp of its own (the wlroots screenshot service
# writes every capture to one fixed name there).
WORK="$(mktemp -d /var/tmp/linealis-wayland.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT INT TERM
chmod 755 "$WORK"
mkdir -m 700 "$WORK/runtime"
mkdir "$WORK/home" "$WORK/data"
cp "$BINARY" "$WORK/linealis"
cp "$(dirname "$0")/wayland-session.sh" "$WORK/session.sh"
cp "$(dirname "$0")/../x11/real-program.sh" "$WORK/real-program.sh"
chmod 755 "$WORK/linealis" "$WORK/session.sh"
chmod 644 "$WORK/real-program.sh"
# A white picture with a red mark at its corner, a blue one at (100,100) and a green one at
# (300,200): 200 and 100 pixels apart.
/usr/bin/convert -size 400x300 xc:white -fill '#ff0000' -draw 'rectangle 0,0 2,2' \
    -fill '#0000ff' -draw 'rectangle 100,100 103,103' \
    -fill '#00c000' -draw 'rectangle 300,200 303,203' "$WORK/marks.png"
printf 'xwayland force\noutput HEADLESS-1 resolution 1280x800\nexec %s\n' "$WORK/session.sh" \
    >"$WORK/sway.conf"
# As root: a /tmp of its own and the user nobody; otherwise the user running the test.
as_session_user() {
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount --propagation private sh -c \
            'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec runuser -u nobody -- "$@"' session "$@"
    else
        "$@"
    fi
}
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$WORK"
fi
status=0
as_session_user timeout 240 env -i HOME="$WORK/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$WORK/runtime" XDG_CURRENT_DESKTOP=sway WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WORK="$WORK" \
    dbus-run-session -- sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 || status=$?
for shot in "$WORK"/*.png; do
    case "$shot" in
    */marks.png) ;;
    *) cp "$shot" "$SHOTS/wayland-$(basename "$shot")" ;;
    esac
done
if [ ! -f "$WORK/result" ]; then
    echo "FAIL: the Wayland session ended (status $status) before the test did" >&2
    tail -20 "$WORK/sway.log" >&2
    cat "$WORK/session.log" >&2 2>/dev/null || true
    exit 1
fi
if [ "$(cat "$WORK/result")" != ok ]; then
    cat "$WORK/result" >&2
    cat "$WORK/session.log" >&2 2>/dev/null || true
    cat "$WORK/linealis.log" >&2 2>/dev/null || true
    exit 1
fi
echo "Wayland session: captured through the screenshot service, measured and saved"
