#!/usr/bin/env bash
# New Plant in the built program on a fresh home: a plant typed with its
# description, zone, two categories (one picked from the Quick Pick with
# Alt C), a Reference text and a Work Task text with two month tasks, then
# saved; the book checks sound. A second plant is left unsaved: after Quit
# and a new start the form shows it again, and so does a name still being
# typed in its field when Alt Q is pressed.
source "$(dirname "$0")/lib.sh"
e2e_make_home

E2E_POINTER=█  # the mouse pointer, blank in the cells read
dots() { printf '%*s' "$1" '' | sed 's/ /·/g'; }
field() { local t="$1"; t="${t// /·}"; printf '%s%s' "$t" "$(dots $(($2 - ${#1})))"; }

open_new_plant() {
    e2e_send p
    e2e_wait_for "New Plant"
    e2e_send n
    e2e_wait_for "Enter New Plant"
    e2e_wait_for "Press R or W to explode text windows, P to enter Plant Name"
}

e2e_start_tendril
open_new_plant
e2e_equal "$(e2e_cells 4 21 70)" "$(dots 50)" "an empty form on a fresh home"
e2e_equal "$(e2e_cells 11 53 56)" "Jan:" "the month labels"

e2e_send p
e2e_wait_for "Use keyboard to make entry, press ESC exit pane"
e2e_type "rosa rugosa"
e2e_send Tab
e2e_type "Beach rose"
e2e_send Tab
e2e_type "4-8"
e2e_send Tab
e2e_wait_for "Press <Alt C> for Category listing"
e2e_send M-c
e2e_wait_for "Quick Pick"
e2e_equal "$(e2e_cells 3 53 68)" "african violets " "the first category"
e2e_send Down
e2e_send Enter
e2e_wait_gone "Quick Pick"
e2e_equal "$(e2e_cells 7 21 36)" "$(field annuals 16)" "the picked category in display form"
e2e_send Tab
e2e_type "Shrub"
e2e_send Escape
e2e_wait_for "Press R or W to explode text windows"
e2e_equal "$(e2e_cells 4 21 70)" "$(field "rosa rugosa" 50)" "name"
e2e_equal "$(e2e_cells 5 21 70)" "$(field "Beach rose" 50)" "description"
e2e_equal "$(e2e_cells 6 21 40)" "$(field "4-8" 20)" "zone"
e2e_equal "$(e2e_cells 7 40 55)" "$(field Shrub 16)" "second category"

e2e_send r
e2e_wait_for "Enter Reference Text    press F10 to exit"
e2e_type "Hardy seaside rose with large hips"
e2e_send F10
e2e_wait_for "Press R or W to explode text windows"
e2e_equal "$(e2e_cells 11 3 36)" "Hardy seaside rose with large hips" "reference window"

e2e_send w
e2e_wait_for "Enter Work List  press F10 to exit"
e2e_send Home
e2e_type "Prune hard"
e2e_send Down Down Down Home
e2e_type "Feed"
e2e_send F10
e2e_wait_for "Press R or W to explode text windows"
e2e_equal "$(e2e_cells 11 53 67)" "Jan: Prune hard" "January's task"
e2e_equal "$(e2e_cells 14 53 61)" "Apr: Feed" "April's task"

e2e_save_new_plant
e2e_equal "$(e2e_cells 4 21 70)" "$(dots 50)" "the form is empty after the save"
e2e_equal "$(e2e_cells 11 3 36)" "$(printf '%34s' '')" "and so is its Reference"

# A second plant, left unsaved.
e2e_send p
e2e_wait_for "Use keyboard to make entry"
e2e_type "Tulipa"
e2e_send Tab
e2e_type "Not saved yet"
e2e_send Escape
e2e_wait_for "Press R or W to explode text windows"
e2e_send r
e2e_wait_for "Enter Reference Text"
e2e_type "Plant in October"
e2e_send F10
e2e_wait_for "Press R or W to explode text windows"
e2e_send Escape
e2e_wait_gone "Enter New Plant"

e2e_quit

e2e_check_book "^1 plants, [1-9][0-9]* text blocks, 0 records unreached, 0 faults$"

e2e_start_tendril
open_new_plant
e2e_equal "$(e2e_cells 4 21 70)" "$(field Tulipa 50)" "the unsaved name after a restart"
e2e_equal "$(e2e_cells 5 21 70)" "$(field "Not saved yet" 50)" "the unsaved description"
e2e_equal "$(e2e_cells 11 3 18)" "Plant in October" "the unsaved Reference text"

# Quit from inside a field: what is typed there is kept too.
e2e_send p
e2e_wait_for "Use keyboard to make entry"
e2e_type " gesneriana"
e2e_wait_for "Tulipa·gesneriana"
e2e_quit

e2e_start_tendril
open_new_plant
e2e_equal "$(e2e_cells 4 21 70)" "$(field "Tulipa gesneriana" 50)" "the name typed before quitting from its field"
e2e_send Escape
e2e_wait_gone "Enter New Plant"
e2e_quit
e2e_pass
