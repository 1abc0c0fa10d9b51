#!/bin/sh
# Installs the Debian packages that building, running and testing Linealis need,
# but only those that are missing, so a prepared machine is not touched.
# LINEALIS_EXTRA_PACKAGES names more (CI adds lintian, which only the packaging test uses).
set -eu

PACKAGES="cmake g++ make pkg-config dpkg-dev file clang libclang-rt-14-dev \
qt6-base-dev qt6-base-dev-tools libgl-dev qt6-image-formats-plugins \
libgtest-dev libgmock-dev libbenchmark-dev \
libxdo-dev libx11-dev libxtst-dev libxcb1-dev \
xvfb openbox xdotool xclip x11-utils x11-xserver-utils imagemagick fonts-ipafont-gothic \
mousepad dbus-daemon procps desktop-file-utils tesseract-ocr tesseract-ocr-eng \
sway xwayland grim xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk \
pipewire wireplumber python3 ${LINEALIS_EXTRA_PACKAGES:-}"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
