#!/usr/bin/env bash
# Closing the terminal window saves what Return to DOS saves. Tendril runs
# from an interactive shell and the tmux session is killed: the pty hangs up,
# the kernel sends SIGHUP and SIGCONT, the shell its own SIGHUP, and every
# write to the terminal fails. The NotePad text typed, the Tag List and the
# New Plant form's name (kept in the configuration) are in their files
# afterwards, no temporary file is left, and the book holds no fault. (A
# single SIGHUP sent to a program whose terminal stays open, as
# test_hangup_saves.sh sends, does not show this: there the second hangup
# ended the program in the middle of the save.)
source "$(dirname "$0")/lib.sh"
e2e_make_home
cp "$E2E_HOME"/SAMPLE/TENDRIL.DB1 "$E2E_HOME"/SAMPLE/TENDRIL.DB2 "$E2E_HOME"/SAMPLE/TENDRIL.DX1 \
    "$E2E_HOME"/SAMPLE/TENDRIL.DX2 "$E2E_HOME"/

# Tendril typed into an interactive shell, as a user starts it.
start_from_shell() {
    e2e_start -d "$E2E_HOME" -- env PS1='$ ' bash --norc --noprofile -i
    e2e_wait_for '$'
    e2e_send "'$E2E_TENDRIL'" Enter
    e2e_pass_welcome
    e2e_wait_for "How to use the Help feature"
}

start_from_shell
e2e_tag_in_plant_list
e2e_send Escape
e2e_wait_gone "List of Plants"
e2e_new_plant_name_field
e2e_type "Sweet Pea"
e2e_wait_for "Sweet·Pea"
e2e_send F2
e2e_wait_for "Note Pad"
e2e_type "Lift the dahlias before the frost"
e2e_wait_for "Lift the dahlias before the frost"
config_before="$(md5sum < "$E2E_HOME/TENDRIL.CFG")"
e2e_close_window

grep -q "Lift the dahlias before the frost" "$E2E_HOME/TENDRIL.NPD" || e2e_fail "the NotePad was not saved"
e2e_equal "$(head -c 55 "$E2E_HOME/TENDRIL.TAG" | tail -c 50 | tr -d '\0' | cut -c1-14)" "African Violet" \
    "the first entry of the Tag List file"
[ "$(md5sum < "$E2E_HOME/TENDRIL.CFG")" != "$config_before" ] || e2e_fail "the configuration was not saved"
leftovers="$(find "$E2E_HOME" -name '.tendril-new-*')"
e2e_equal "$leftovers" "" "temporary files left"
"$E2E_BIN/tendril-checkbook" "$E2E_HOME" | grep -q "^50 plants, .* 0 faults" || e2e_fail "the book has a fault"

# The next start has all of it.
e2e_start_tendril
e2e_send M-t
e2e_wait_for "List of Tagged Plants"
e2e_expect "African Violet"
e2e_send Space
e2e_wait_gone "List of Tagged Plants"
e2e_send p
e2e_wait_for "New Plant"
e2e_send n
e2e_wait_for "Enter New Plant"
e2e_expect "Sweet·Pea"
e2e_pass
