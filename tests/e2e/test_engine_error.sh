#!/usr/bin/env bash
# A damaged name index (its root page past the end of the file) met after the
# program has entered full-screen mode: the critical error text is readable on
# the normal screen once the program has ended, and the exit code is 1. A page
# past the end of the file is a read past the end: the read error of the file.
source "$(dirname "$0")/lib.sh"
e2e_make_home

printf '\x00\x10\x00\x00' | dd of="$E2E_HOME/TENDRIL.DX2" bs=1 seek=8 conv=notrunc 2>/dev/null
e2e_run_tendril
e2e_wait_for "EXIT=1"
e2e_equal "$(e2e_pane '#{alternate_on}')" 0 "alternate screen after the exit"
e2e_screen | sed -n 3p | grep -qx "     Critical error has occured!" || e2e_fail "the heading is not in row 3"
e2e_screen | sed -n 5p | grep -qx "     Get Recipe Record Error" || e2e_fail "the message is not in row 5"
e2e_pass
