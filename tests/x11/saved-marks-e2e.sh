#!/bin/sh
# Saved measurements on the picture with the real program: three measurements saved on a
# picture half white and half dark are drawn on it (their end pixels in the marks' amber, read
# from screenshots), the last is undone with its row and its mark, the picture is exported
# under the name the dialog proposes (the data file's, with .png) and read back, and hiding the
# marks is kept in lq.ini.
# Usage: saved-marks-e2e.sh LINEALIS_BINARY SCREENSHOT_DIR
set -eu
. "$(dirname "$0")/real-program.sh"

BINARY="$1"
SHOTS="$2"
begin_run saved-marks

AMBER='srgb(255,204,0)'
WHITE='srgb(255,255,255)'
DARK='srgb(32,32,32)'

# White on the left, dark on the right, the red mark at the top-left corner.
/usr/bin/convert -size 400x300 xc:white -fill '#202020' -draw 'rectangle 200,0 399,299' \
    -fill '#ff0000' -draw 'rectangle 0,0 2,2' "$WORK/picture.png"

mkdir -p "$WORK/config/linealis" "$WORK/state" "$WORK/data"
printf '[options]\nMagRate=2\nPenWidth=1\nSloped=0\ndelimiter=0\nUseSourceApp=0\ndatapath=%s\n' \
    "$WORK/data" >"$WORK/config/linealis/lq.ini"

start_program
paste_picture "$WORK/picture.png"
find_picture

# The colour of picture pixel ($2,$3) in the screenshot $1.
shown_at() {
    /usr/bin/convert "$1" -format "%[pixel:p{$(screen_x "$2"),$(screen_y "$3")}]" info:
}
# The colour of pixel ($2,$3) of the picture file $1.
file_at() {
    /usr/bin/convert "$1" -format "%[pixel:p{$2,$3}]" info:
}
expect_colour() {
    [ "$1" = "$2" ] || fail "$3: $1 where $2 was expected"
}
# Clears the result and leaves the guide lines at picture pixel (5,290), away from every mark,
# with the pointer off the picture; then takes screenshot $1.
screenshot_marks() {
    click_at 5 290
    xdotool mousemove "$(screen_x 6)" "$(screen_y 290)"
    sleep 0.1
    xdotool mousemove "$(screen_x 5)" "$(screen_y 290)"
    sleep 0.2
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    xdotool mousemove $((X + 10)) $((Y + 5))
    sleep 0.5
    /usr/bin/import -window root "$SHOTS/$1"
}

measure 40 60 160 120
type_comment "M1"
first_save "$WORK/data/marks"
wait_rows "$WORK/data/marks.txt" 1
measure 60 200 300 250
type_comment "M2"
xdotool key Return
wait_rows "$WORK/data/marks.txt" 2
measure 250 40 350 150
type_comment "M3"
xdotool key Return
wait_rows "$WORK/data/marks.txt" 3

screenshot_marks saved-marks-three.png
for point in "40 60" "160 120" "60 200" "300 250" "250 40" "350 150"; do
    # shellcheck disable=SC2086
    expect_colour "$(shown_at "$SHOTS/saved-marks-three.png" $point)" "$AMBER" \
        "the end point ($point) of a saved measurement is not drawn"
done
expect_colour "$(shown_at "$SHOTS/saved-marks-three.png" 120 250)" "$WHITE" \
    "the white picture is not white away from the marks"
expect_colour "$(shown_at "$SHOTS/saved-marks-three.png" 380 20)" "$DARK" \
    "the dark picture is not dark away from the marks"

# Edit > "&Undo (delete a line of data)": the last row and its mark go.
choose_menu_item e u
sleep 0.5
[ "$(grep -c '' "$WORK/data/marks.txt")" -eq 3 ] || fail "Undo did not take the last row out"
grep -q 'M3' "$WORK/data/marks.txt" && fail "the undone row is still in the data file"
screenshot_marks saved-marks-undone.png
expect_colour "$(shown_at "$SHOTS/saved-marks-undone.png" 350 150)" "$DARK" \
    "the undone measurement is still drawn"
expect_colour "$(shown_at "$SHOTS/saved-marks-undone.png" 160 120)" "$AMBER" \
    "a measurement kept was taken off by Undo"

# File > "&Export picture with measurements...", the proposed name taken as it is.
choose_menu_item f e saved-marks-file-menu.png
dialog="$(wait_window '^Export picture with measurements$' 100)" ||
    fail "the export dialog did not open"
sleep 0.5
/usr/bin/import -window root "$SHOTS/saved-marks-export-dialog.png"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key Return
wait_gone '^Export picture with measurements$'
wait_file "$WORK/data/marks.png" "no marks.png beside the data file"
cp "$WORK/data/marks.png" "$SHOTS/saved-marks-exported.png"
[ "$(/usr/bin/identify -format '%wx%h' "$WORK/data/marks.png")" = 400x300 ] ||
    fail "the exported picture is not 400 x 300"
for point in "40 60" "160 120" "60 200" "300 250"; do
    # shellcheck disable=SC2086
    expect_colour "$(file_at "$WORK/data/marks.png" $point)" "$AMBER" \
        "the exported picture lacks the end point ($point)"
done
expect_colour "$(file_at "$WORK/data/marks.png" 350 150)" "$DARK" \
    "the exported picture shows the undone measurement"
expect_colour "$(file_at "$WORK/data/marks.png" 120 250)" "$WHITE" \
    "the exported picture changed the white away from the marks"
expect_colour "$(file_at "$WORK/data/marks.png" 0 0)" 'srgb(255,0,0)' \
    "the exported picture changed the red corner"

# Edit > "Show &saved measurements" hides them, and lq.ini keeps it in its own section.
choose_menu_item e s
sleep 0.5
screenshot_marks saved-marks-hidden.png
expect_colour "$(shown_at "$SHOTS/saved-marks-hidden.png" 160 120)" "$WHITE" \
    "the measurements are still drawn after hiding them"
grep -q '^\[saved measurements\]' "$WORK/config/linealis/lq.ini" ||
    fail "no [saved measurements] section in lq.ini"
grep -q '^Shown=0' "$WORK/config/linealis/lq.ini" || fail "hiding them was not kept"

choose_exit
wait_program_end
echo "saved measurements checked on the screen and in the exported picture; screenshots in $SHOTS"
