#!/usr/bin/env bash
# The terminal window closed (SIGHUP) or the system ending the program
# (SIGTERM) saves what Return to DOS saves: the NotePad being typed, the Work
# List, the New Plant form's name in its field and the Tag List are there at
# the next start, the book holds no fault, and the exit code is 0; a plant
# saved just before is not kept in the New Plant form as well. Before,
# both signals ended the program at once and everything typed since the last
# save was lost.
source "$(dirname "$0")/lib.sh"
e2e_make_home
cp "$E2E_HOME"/SAMPLE/TENDRIL.DB1 "$E2E_HOME"/SAMPLE/TENDRIL.DB2 "$E2E_HOME"/SAMPLE/TENDRIL.DX1 \
    "$E2E_HOME"/SAMPLE/TENDRIL.DX2 "$E2E_HOME"/

start_tendril() {
    e2e_run_tendril
    e2e_pass_welcome
    e2e_wait_for "How to use the Help feature"
}

# SIGHUP with the NotePad open and a plant tagged in the list.
start_tendril
e2e_tag_in_plant_list
e2e_send F2
e2e_wait_for "Note Pad"
e2e_type "Lift the dahlias before the frost"
e2e_wait_for "Lift the dahlias before the frost"
kill -s HUP "$(e2e_child_pid)"
e2e_wait_for "EXIT=0"
grep -q "Lift the dahlias before the frost" "$E2E_HOME/TENDRIL.NPD" || e2e_fail "the NotePad was not saved"
"$E2E_BIN/tendril-checkbook" "$E2E_HOME" >/dev/null || e2e_fail "the book has a fault after the hangup"

# SIGTERM while the New Plant name is being typed in its field.
start_tendril
e2e_new_plant_name_field
e2e_type "Sweet Pea"
e2e_wait_for "Sweet·Pea"
kill -s TERM "$(e2e_child_pid)"
e2e_wait_for "EXIT=0"

# The next start has all of it.
start_tendril
e2e_send M-t
e2e_wait_for "List of Tagged Plants"
e2e_expect "African Violet"
e2e_send Space
e2e_wait_gone "List of Tagged Plants"
e2e_send F2
e2e_wait_for "Lift the dahlias before the frost"
e2e_send F10
e2e_wait_gone "Note Pad"
e2e_send p
e2e_wait_for "New Plant"
e2e_send n
e2e_wait_for "Enter New Plant"
e2e_expect "Sweet·Pea"

# A hangup while the box after that save stands (the box stays 3 s; the
# hangup comes once the plant is in the book): the next New Plant form is
# empty. It still held the plant, which a user would then save twice.
e2e_send s
e2e_wait_for "Save new plant ?"
e2e_send y
e2e_wait_for "Updating Tendril ..."
for ((i = 0; i < 100; i++)); do
    "$E2E_BIN/tendril-checkbook" "$E2E_HOME" 2>/dev/null | grep -q "^51 plants" && break
    sleep 0.02
done
e2e_expect "Updating Tendril ..."
kill -s HUP "$(e2e_child_pid)"
e2e_wait_for "EXIT=0"
"$E2E_BIN/tendril-checkbook" "$E2E_HOME" | grep -q "^51 plants, .* 0 faults" || e2e_fail "the plant is not in the book once"
start_tendril
e2e_send p
e2e_wait_for "New Plant"
e2e_send n
e2e_wait_for "Enter New Plant"
e2e_expect_not "Sweet·Pea"
e2e_expect "Plant Name : ··················"
e2e_pass
