#!/usr/bin/env bash
# The plant screens by mouse in the built program, on a home whose Main Book
# is a copy of the Sample Book: a click on the view page's bar pages on, a
# click elsewhere does nothing; in the list a click highlights a row, a click
# on Tag tags it, a click below the rows moves on, and the Expand window
# opened by a click closes on a click with the list just as it was; the tag
# is still there after a restart.
source "$(dirname "$0")/lib.sh"
e2e_make_home
cp "$E2E_HOME"/SAMPLE/TENDRIL.DB1 "$E2E_HOME"/SAMPLE/TENDRIL.DB2 "$E2E_HOME"/SAMPLE/TENDRIL.DX1 \
    "$E2E_HOME"/SAMPLE/TENDRIL.DX2 "$E2E_HOME"/

E2E_POINTER=♦  # the mouse pointer, blank in the cells read
expect_cells() { e2e_equal "$(e2e_cells "$1" "$2" "$3")" "$4" "${5:-row $1}"; }
# The screen without the mouse pointer.
plain_screen() { e2e_screen | sed 's/♦/ /g'; }
# Polls until columns a to b of a row read the text.
wait_cells() {
    local i
    for ((i = 0; i < 250; i++)); do
        [ "$(e2e_cells "$1" "$2" "$3")" = "$4" ] && return 0
        sleep 0.02
    done
    e2e_fail "row $1, columns $2 to $3: expected '$4', got '$(e2e_cells "$1" "$2" "$3")'"
}

e2e_start_tendril

# The view page opens on the first plant; Forward by a click on its label.
e2e_send p v
e2e_wait_for "View Complete Plant"
expect_cells 4 21 34 "African Violet"
e2e_click 15 2
wait_cells 4 21 34 "Apple         "
e2e_click 40 15  # the text window: nothing
e2e_click 12 2   # between two labels: nothing
sleep 0.3
expect_cells 4 21 34 "Apple         " "a click off the bar pages nowhere"
e2e_click 65 2   # Main Menu
e2e_wait_gone "View Complete Plant"

# The list opens round Apple on row 9 (screen row 13).
e2e_send l
e2e_wait_for "List of Plants"
expect_cells 13 8 26 "          --> Apple"
e2e_click 70 14  # the next row: only highlighted
wait_cells 14 8 33 "          --> Asiatic Lily"
expect_cells 13 8 26 "              Apple"
e2e_click 34 2   # Tag, on the highlighted row
wait_cells 14 8 33 " Tagged  <--> Asiatic Lily"
e2e_click 70 23  # below the rows: Forward
wait_cells 14 8 33 " Tagged       Asiatic Lily"
expect_cells 15 8 26 "          --> Beard"
before="$(plain_screen)"
e2e_click 48 2   # Expand
e2e_wait_for "Recipe Name : Bearded Iris"
e2e_click 70 23  # a click closes it (where the pointer was before)
e2e_wait_gone "Recipe Name"
wait_cells 15 8 26 "          --> Beard"
e2e_equal "$(plain_screen)" "$before" "the list after the Expand window"
e2e_send Escape
e2e_wait_gone "List of Plants"

e2e_quit

# The tag was saved with the book.
e2e_start_tendril
e2e_send M-t
e2e_wait_for "List of Tagged Plants"
e2e_expect "Asiatic Lily"
e2e_send Space
e2e_wait_gone "List of Tagged Plants"
e2e_quit
e2e_check_book ' 0 faults$'
e2e_pass
