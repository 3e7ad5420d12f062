#!/usr/bin/env bash
# Letters of code page 437 typed in a UTF-8 terminal: É and ö at the main menu
# are no hot keys (no quit question, no Tag List); "Hémérocalle Ü ½" typed
# into a New Plant's name and into a NotePad line shows as typed, and after
# the save the book (read back through tendril-export) and TENDRIL.NPD hold
# its code page 437 bytes. A character the code page lacks (€, a seedling)
# is refused with a bell and changes nothing: no cell, no cursor, no byte.
source "$(dirname "$0")/lib.sh"
e2e_make_home

E2E_POINTER=█  # the mouse pointer, blank in the cells read
text="Hémérocalle Ü ½"
cp437=$'H\x82m\x82rocalle \x9a \xab'
dots() { printf '%*s' "$1" '' | sed 's/ /·/g'; }
bell() { e2e_pane '#{window_bell_flag}'; }
cursor_now() { e2e_pane '#{cursor_x} #{cursor_y}'; }
wait_cursor_at() {
    for ((i = 0; i < 500; i++)); do [ "$(cursor_now)" = "$1" ] && return 0; sleep 0.02; done
    e2e_fail "the cursor is not at $1"
}
wait_cursor_moved() {
    for ((i = 0; i < 500; i++)); do [ "$(cursor_now)" != "$1" ] && return 0; sleep 0.02; done
    e2e_fail "the cursor stays at $1"
}

e2e_start_tendril
# Keys are read in order: had É or ö opened a box, F2 would not reach the menu.
e2e_type "Éö"
e2e_send F2
e2e_wait_for "Edit NotePad     press F10 to exit"
e2e_expect_not "Do you want to quit"
e2e_expect_not "Tag List"
e2e_send F10
e2e_wait_gone "Note Pad"

e2e_send p
e2e_wait_for "New Plant"
e2e_send n
e2e_wait_for "Press R or W to explode text windows, P to enter Plant Name"
e2e_send p
e2e_wait_for "Use keyboard to make entry, press ESC exit pane"
e2e_type "$text"
e2e_wait_for "Hémérocalle·Ü·½"
e2e_equal "$(e2e_cells 4 21 70)" "Hémérocalle·Ü·½$(dots 35)" "the name as typed"
cursor="$(cursor_now)"
e2e_equal "$(bell)" 0 "no bell while typing letters of the code page"
e2e_type "€🌱"
for ((i = 0; i < 250; i++)); do [ "$(bell)" = 1 ] && break; sleep 0.02; done
e2e_equal "$(bell)" 1 "a bell for a character outside the code page"
# Home, then End: once the cursor is back, both refused characters have been read.
e2e_send Home
wait_cursor_moved "$cursor"
e2e_send End
wait_cursor_at "$cursor"
e2e_equal "$(e2e_cells 4 21 70)" "Hémérocalle·Ü·½$(dots 35)" "the name after the refused characters"
e2e_send Tab
e2e_type "Daylily"
e2e_send Tab
e2e_type "3-9"
e2e_send Escape
e2e_wait_for "Press R or W to explode text windows"
e2e_save_new_plant
e2e_equal "$(e2e_cells 4 21 70)" "$(dots 50)" "the form is empty after the save"

e2e_send F2
e2e_wait_for "Edit NotePad     press F10 to exit"
e2e_type "$text€"
e2e_type "🌱"
e2e_send Home
e2e_wait_for "Col  1 "
e2e_send End
e2e_wait_for "Col 16 "
line="$text$(printf '%32s' '')"
e2e_equal "$(e2e_cells 4 3 49)" "$line" "the NotePad line"
e2e_equal "$(e2e_cells 2 3 41)" "  Line   1      Col 16       Insert    " "status after the refused characters"
e2e_send F10
e2e_wait_gone "Note Pad"
e2e_save_files
e2e_quit

e2e_check_book "^1 plants, "
"$E2E_BIN/tendril-export" "$E2E_HOME" "$E2E_WORK/book.txt" >/dev/null || e2e_fail "tendril-export failed"
grep -qaF "$cp437" "$E2E_WORK/book.txt" ||
    e2e_fail "the name's code page 437 bytes are not in the book: $(od -c "$E2E_WORK/book.txt" | head -20)"
grep -qaF "Daylily" "$E2E_WORK/book.txt" || e2e_fail "the description is not in the book"
if LC_ALL=C grep -qaP '[\x80-\xff]' <(grep -avF "$cp437" "$E2E_WORK/book.txt"); then
    e2e_fail "bytes of the upper half outside the name: $(od -c "$E2E_WORK/book.txt" | head -20)"
fi
expected="$(LC_ALL=C printf '%-47s\r\n\032\r\n' "$cp437" | od -An -c)"
e2e_equal "$(od -An -c "$E2E_HOME/TENDRIL.NPD")" "$expected" "TENDRIL.NPD"
e2e_pass
