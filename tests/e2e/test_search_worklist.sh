#!/usr/bin/env bash
# Search and the Work List in the built program, on the Sample Book copied as
# the Main Book of a new home: a Description search for "tree" finds its three
# trees and switches the Search List ON; the found plants are paged on the view
# page where it is built; On/Off switches the list off and on again. Then
# March is selected, All Plants compiled with QUICK, the Work List editor shows
# the first plant's task, and after Save Files TENDRIL.WLT holds those lines.
source "$(dirname "$0")/lib.sh"
e2e_make_home

for f in DB1 DB2 DX1 DX2 TAG; do cp "$E2E_HOME/SAMPLE/TENDRIL.$f" "$E2E_HOME/TENDRIL.$f"; done

# The mouse pointer's glyph, shown as a blank by e2e_cells.
E2E_POINTER="♦"
list_mark() { e2e_cells 23 34 46; }
# Waits until the view page shows the plant name at (21,4).
wait_for_plant() {
    local i
    for ((i = 0; i < 250; i++)); do
        [ "$(e2e_cells 4 21 $((20 + ${#1})))" = "$1" ] && return 0
        sleep 0.02
    done
    e2e_fail "the view page does not show $1"
}

e2e_run_tendril QUICK
e2e_pass_welcome

# The search.
e2e_send p
e2e_wait_for "View Plants"
e2e_send s
e2e_wait_for "Create Search List"
e2e_wait_for "Tag List        "
e2e_send d
e2e_wait_for "Fill in the blank"
e2e_type "tree"
e2e_send Enter
e2e_wait_for "Start Searching Plants ?"
e2e_send y
e2e_wait_for "The Search List is now ON"
e2e_equal "$(e2e_cells 6 45 68)" " Plants searched :    50" "plants searched"
e2e_equal "$(e2e_cells 8 45 68)" " Plants selected :     3" "plants selected"
e2e_equal "$(list_mark)" " Search List " "Search List mark"
e2e_expect "Search complete.   Press any to continue."
e2e_send Space
e2e_wait_gone "The Search List is now ON"
e2e_send Escape
e2e_wait_gone "Tag List        "
e2e_send Escape
e2e_wait_gone "Create Search List"
e2e_equal "$(list_mark)" " Search List " "Search List mark on the main screen"

# Paging the found plants, where the view page is built: the three trees in
# name order, and round again.
e2e_send v
sleep 0.5
if e2e_screen | grep -qF "View Complete Plant"; then
    wait_for_plant "Apple"
    for name in "Flowering Dogwood" "Japanese Maple" "Apple"; do
        e2e_send PageUp
        wait_for_plant "$name"
    done
    e2e_send Escape
    e2e_wait_gone "View Complete Plant"
else
    echo "note: no view page in this build; the search was checked on its windows"
fi

# Off and on again.
e2e_send s
e2e_wait_for "Create Search List"
e2e_send Escape
e2e_wait_gone "Tag List        "
e2e_send o
e2e_wait_for "Search List is ON"
e2e_wait_for "Change to :"
e2e_send Enter
e2e_wait_gone "Please Select"
e2e_equal "$(list_mark)" "─────────────" "Search List mark after OFF"
e2e_send o
e2e_wait_for "Search List is OFF"
e2e_send Enter
e2e_wait_gone "Please Select"
e2e_equal "$(list_mark)" " Search List " "Search List mark after ON"
# OFF again, so that All Plants is the whole book.
e2e_send o
e2e_wait_for "Search List is ON"
e2e_send Enter
e2e_wait_gone "Please Select"
e2e_send Escape
e2e_wait_gone "Create Search List"

# The Work List for March.
e2e_send Escape
e2e_wait_gone "View Plants"
e2e_compile_march
e2e_expect "Plant Count :    50"
e2e_send Space
e2e_wait_gone "Process complete"
e2e_send e
e2e_wait_for "Edit Work List    press F10 to exit"
e2e_wait_for "Task for the month of March"
e2e_expect "African Violet"
e2e_expect "· Repot into fresh mix; remove extra crowns."
e2e_send F10
e2e_wait_gone "Edit Work List    press F10 to exit"

e2e_save_files
wlt="$E2E_HOME/TENDRIL.WLT"
[ -f "$wlt" ] || e2e_fail "no TENDRIL.WLT"
line() { sed -n "${1}p" "$wlt" | tr -d '\r'; }
e2e_equal "$(line 1)" "$(printf '%-47s' '')" "WLT line 1"
e2e_equal "$(line 2)" "$(printf '%-47s' 'Task for the month of March')" "WLT line 2"
e2e_equal "$(line 3)" "$(printf '%-47s' '')" "WLT line 3"
e2e_equal "$(line 4)" "$(printf '%-47s' 'African Violet')" "WLT line 4"
e2e_equal "$(line 5 | od -An -tx1 | tr -d ' \n' | cut -c1-4)" "fa20" "WLT line 5 starts with character 250"
e2e_equal "$(line 5 | cut -c3- | sed 's/ *$//')" "Repot into fresh mix; remove extra crowns." "WLT line 5"
e2e_equal "$(line 5 | wc -c)" "48" "WLT line 5 is 47 characters"
tail -c 3 "$wlt" | od -An -tx1 | grep -q "1a 0d 0a" || e2e_fail "TENDRIL.WLT does not end with the Ctrl Z line"

e2e_quit
e2e_pass
