#!/bin/sh
# Installs the built program into a scratch prefix and makes its Debian package, and checks
# that both hold the program, its desktop entry, icon, metainfo and help pages in the
# standard places with the manual page, that the desktop entry, the metainfo and the manual
# page pass their checkers, and that the installed program starts.
# Usage: check-install.sh BUILD_DIR
set -eu

BUILD="$1"
WORK="$(mktemp -d)"
PID=""
cleanup() {
    if [ -n "$PID" ]; then
        kill "$PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every file a desktop looks for, relative to the prefix.
check_layout() {
    root="$1"
    [ -x "$root/bin/linealis" ] || fail "no program in $root/bin"
    for f in share/applications/org.linealis.Linealis.desktop \
             share/icons/hicolor/scalable/apps/org.linealis.Linealis.svg \
             share/metainfo/org.linealis.Linealis.metainfo.xml \
             share/man/man1/linealis.1.gz; do
        [ -s "$root/$f" ] || fail "$f is missing under $root"
    done
    if [ -f "$(dirname "$0")/../../help/index.html" ]; then
        [ -s "$root/share/linealis/help/index.html" ] || fail "the help pages are missing under $root"
    fi
}

cmake --install "$BUILD" --prefix "$WORK/usr" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
check_layout "$WORK/usr"

# The desktop entry hands the file chosen in "Open With" to the program, and passes the
# desktop's own checker (hints included); the metainfo passes AppStream's.
ENTRY="$WORK/usr/share/applications/org.linealis.Linealis.desktop"
grep -qx 'Exec=linealis %f' "$ENTRY" || fail "the desktop entry does not pass the file: $(grep '^Exec=' "$ENTRY")"
command -v desktop-file-validate >/dev/null 2>&1 ||
    fail "desktop-file-validate is missing (scripts/install-deps.sh installs desktop-file-utils)"
complaints="$(desktop-file-validate "$ENTRY" 2>&1)" || fail "desktop-file-validate: $complaints"
[ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
# The manual page renders without a warning (and says what --version says).
MAN_PAGE="$WORK/usr/share/man/man1/linealis.1.gz"
if command -v man >/dev/null 2>&1; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$MAN_PAGE" >"$WORK/man.txt" 2>"$WORK/man.err" ||
        { cat "$WORK/man.err" >&2; fail "man -l could not render the manual page"; }
    [ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err" >&2; fail "man -l warned about the manual page"; }
    grep -q -- '--version' "$WORK/man.txt" || fail "the manual page does not list --version"
    version="$("$WORK/usr/bin/linealis" --version)"
    zcat "$MAN_PAGE" | grep -qF "${version#linealis }" ||
        fail "the manual page does not name the version $version"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$WORK/usr/share/metainfo/org.linealis.Linealis.metainfo.xml" \
        >"$WORK/appstream.log" 2>&1 || { cat "$WORK/appstream.log" >&2; fail "appstreamcli validate"; }
fi

# The installed program starts and stays up (its start-up options dialog waits for the user).
XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" QT_QPA_PLATFORM=offscreen \
    "$WORK/usr/bin/linealis" >"$WORK/run.log" 2>&1 &
PID=$!
sleep 2
kill -0 "$PID" 2>/dev/null || { cat "$WORK/run.log" >&2; fail "the installed program did not stay up"; }
kill "$PID"
wait "$PID" 2>/dev/null || true
PID=""

# The Debian package: its control fields and its files.
(cd "$BUILD" && cpack -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
DEB="$(ls "$WORK"/package/*.deb)"
dpkg-deb -f "$DEB" Package | grep -qx linealis || fail "the package is not named linealis"
dpkg-deb -f "$DEB" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt: $(dpkg-deb -f "$DEB" Depends)"
mkdir "$WORK/unpacked"
dpkg-deb -x "$DEB" "$WORK/unpacked"
check_layout "$WORK/unpacked/usr"
[ -s "$WORK/unpacked/usr/share/doc/linealis/changelog.gz" ] || fail "the package has no changelog"

[ -s "$WORK/unpacked/usr/share/doc/linealis/copyright" ] || fail "the package has no copyright file"
grep -q '^License: Expat$' "$WORK/unpacked/usr/share/doc/linealis/copyright" ||
    fail "the copyright file does not state the MIT (Expat) licence"

# lintian, when installed (.ci/run installs it), pedantic and with no tag suppressed: no errors.
if command -v lintian >/dev/null 2>&1; then
    lintian --no-cfg --pedantic "$DEB" >"$WORK/lintian.txt" 2>&1 || true
    if grep -q '^E: ' "$WORK/lintian.txt"; then
        cat "$WORK/lintian.txt" >&2
        fail "lintian found errors in the package"
    fi
    echo "lintian: no errors ($(grep -c '^W: ' "$WORK/lintian.txt") warnings, $(grep -c '^I: ' "$WORK/lintian.txt") notes)"
else
    echo "lintian is not installed: the package was not checked with it"
fi
echo "installed layout and $(basename "$DEB") checked"
