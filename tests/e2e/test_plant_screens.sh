#!/usr/bin/env bash
# The plant screens in the built program on a fresh home: two plants typed
# into the New Plant form (the second with a description, a zone, two
# categories, one of them picked with Alt C, a Reference text and a Work Task
# text with two month tasks); View Plants shows it, List Plants shows it
# highlighted; Alter Plant gives it a new description; Remove Plant removes
# the other; after a restart the changes are there, and tendril-checkbook
# finds no fault in the book.
source "$(dirname "$0")/lib.sh"
e2e_make_home

E2E_POINTER=♦  # the mouse pointer, blank in the cells read
expect_cells() { e2e_equal "$(e2e_cells "$1" "$2" "$3")" "$4" "${5:-row $1}"; }
# The 50 cells of a field in display form: the text, then middle dots.
dotted() {
    local text="$1" width="$2"
    local pad=$((width - ${#text}))
    printf '%s' "${text// /·}"
    printf '·%.0s' $(seq 1 "$pad")
}

save_form() {
    e2e_send s
    e2e_wait_for "$1"
    e2e_send y
    e2e_wait_for "Updating Tendril ..."
    e2e_wait_gone "Updating Tendril ..."
}

e2e_start_tendril

# A first plant, only a name.
e2e_send p n
e2e_wait_for "Enter New Plant"
e2e_send p
e2e_wait_for "Use keyboard to make entry, press ESC exit pane"
e2e_type "Marigold"
e2e_send Escape
e2e_wait_for "P to enter Plant Name"
save_form "Save new plant ?"

# The second, in full; the form is empty again after the first save.
expect_cells 4 21 70 "$(dotted "" 50)" "the form empties after a save"
e2e_send p
e2e_wait_for "Use keyboard to make entry, press ESC exit pane"
e2e_type "Sweet Pea"
e2e_send Enter
e2e_type "Fragrant climbing annual"
e2e_send Enter
e2e_type "3-9"
e2e_send Enter
e2e_type "vines"
e2e_send Enter
e2e_send M-c
e2e_wait_for "Quick Pick"
e2e_send Down
e2e_send Enter
e2e_wait_gone "Quick Pick"
e2e_send Escape
e2e_wait_for "P to enter Plant Name"
expect_cells 7 21 29 "vines····" "first category typed"
expect_cells 7 40 55 "annuals·········" "second category picked"
e2e_send r
e2e_wait_for "Line   1"
e2e_type "Lathyrus odoratus. Sow in early spring."
e2e_send F10
e2e_wait_gone "Line   1"
e2e_send w
e2e_wait_for "Line   1"
e2e_send Down Down End
e2e_type " Sow seeds indoors"
e2e_send Down End
e2e_type " Plant out after frost"
e2e_send F10
e2e_wait_gone "Line   1"
save_form "Save new plant ?"
e2e_send Escape
e2e_wait_gone "Enter New Plant"

# View Plants opens on it.
e2e_send p v
e2e_wait_for "View Complete Plant"
expect_cells 4 21 29 "Sweet Pea"
expect_cells 5 21 44 "Fragrant climbing annual"
expect_cells 6 21 23 "3-9"
expect_cells 7 21 25 "vines"
expect_cells 7 40 46 "annuals"
expect_cells 11 3 41 "Lathyrus odoratus. Sow in early spring."
expect_cells 13 53 74 "Mar: Sow seeds indoors"
expect_cells 14 53 78 "Apr: Plant out after frost"
e2e_send f
e2e_wait_for "Marigold"
e2e_send b
e2e_wait_for "Sweet Pea"
e2e_send Escape
e2e_wait_gone "View Complete Plant"

# List Plants: Sweet Pea on the highlighted row.
e2e_send l
e2e_wait_for "List of Plants"
expect_cells 5 8 30 "          --> Sweet Pea"
expect_cells 6 8 30 "              Marigold "
e2e_send Escape
e2e_wait_gone "List of Plants"

# Alter Plant: a new description.
e2e_send a
e2e_wait_for "Select Plant to Alter"
expect_cells 4 21 29 "Sweet Pea"
e2e_send a
e2e_wait_for "Alter existing Plant"
e2e_send p
e2e_wait_for "Use keyboard to make entry, press ESC exit pane"
e2e_send Enter C-y
e2e_type "Scented climber for a sunny fence"
e2e_send Escape
e2e_wait_for "P to enter Plant Name"
save_form "Save altered plant ?"
e2e_wait_for "Select Plant to Alter"
expect_cells 5 21 53 "Scented climber for a sunny fence" "the altered description on the page"
e2e_send Escape
e2e_wait_gone "Select Plant to Alter"

# Remove Plant: page to Marigold and remove it.
e2e_send r
e2e_wait_for "Select Plant to Remove"
e2e_send f
e2e_wait_for "Marigold"
e2e_send r
e2e_wait_for "Remove this plant ?"
e2e_send y
e2e_wait_for "Updating Database ..."
e2e_wait_gone "Updating Database ..."
expect_cells 4 21 29 "Sweet Pea" "the page shows the plant left"
e2e_send Escape
e2e_wait_gone "Select Plant to Remove"

e2e_quit

# After a restart: one plant, altered, with its texts.
e2e_start_tendril
e2e_send p v
e2e_wait_for "View Complete Plant"
expect_cells 4 21 29 "Sweet Pea" "after the restart"
expect_cells 5 21 53 "Scented climber for a sunny fence" "description after the restart"
expect_cells 7 40 46 "annuals"
expect_cells 11 3 41 "Lathyrus odoratus. Sow in early spring."
expect_cells 13 53 74 "Mar: Sow seeds indoors"
e2e_send Escape
e2e_wait_gone "View Complete Plant"
e2e_send l
e2e_wait_for "List of Plants"
expect_cells 5 8 30 "          --> Sweet Pea" "the only plant left"
expect_cells 6 8 30 "                       "
e2e_send Escape
e2e_wait_gone "List of Plants"
e2e_quit

e2e_check_book '^1 plants, .* 0 faults$'
e2e_pass
