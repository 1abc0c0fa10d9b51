#!/bin/sh
# Checks how the folders of src/ depend on each other: every #include points down or
# sideways in the list of layers below (never to a folder of a higher layer), and no two
# source files include each other. Prints each breach; exits 1 when there is one.
# Usage: scripts/check-layers.sh [SRC_DIR]
set -eu
SRC="${1:-$(cd "$(dirname "$0")/../src" && pwd)}"

# Folder and layer, lowest first.
rank() {
    case "$1" in
    base | platform) echo 0 ;;
    settings) echo 1 ;;
    records | acquisition | help) echo 2 ;;
    display | dialogs) echo 3 ;;
    mainwindow) echo 4 ;;
    app) echo 5 ;;
    *) echo unknown ;;
    esac
}

EDGES="$(mktemp)"
trap 'rm -f "$EDGES"' EXIT
status=0
for file in $(cd "$SRC" && find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort); do
    folder="${file%%/*}"
    own="$(rank "$folder")"
    if [ "$own" = unknown ]; then
        echo "src/$file: the folder $folder has no layer in scripts/check-layers.sh"
        status=1
        continue
    fi
    for included in $(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$SRC/$file"); do
        target="$(rank "${included%%/*}")"
        if [ "$target" = unknown ] || [ "$target" -gt "$own" ]; then
            echo "src/$file includes $included, from a layer above its own"
            status=1
        fi
        # The units (a header and its source file) that this one uses.
        if [ "${included%.*}" != "${file%.*}" ]; then
            echo "${file%.*} ${included%.*}" >>"$EDGES"
        fi
    done
done
# Two units each of which includes the other.
sort -u "$EDGES" -o "$EDGES"
while read -r from to; do
    if grep -qx "$to $from" "$EDGES" && [ "$from" \< "$to" ]; then
        echo "src/$from and src/$to include each other"
        status=1
    fi
done <"$EDGES"
[ "$status" -eq 0 ] && echo "layers checked: every include points down or sideways, no two files include each other"
exit "$status"
