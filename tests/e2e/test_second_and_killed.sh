#!/usr/bin/env bash
# A second Tendril on a home that is in use says so in one line, ends with
# exit code 1 and touches no file. A Tendril killed outright (SIGKILL) leaves
# a home that the next start opens as usual, with what was saved before.
source "$(dirname "$0")/lib.sh"
e2e_make_home
# Without script(1) the test is reported as skipped (77), not as passed.
command -v script >/dev/null || { echo "SKIP: script(1) is not installed"; exit 77; }
# The help box setting (byte 7 of the configuration) off: no welcome box.
printf '\000' | dd of="$E2E_HOME/TENDRIL.CFG" bs=1 seek=7 conv=notrunc 2>/dev/null

# A program killed outright cannot give the terminal its modes back: the
# wrapper does, and starts a line of its own, so that the exit code is read
# whole wherever the cursor was left.
start_tendril() {
    e2e_start -d "$E2E_HOME" -- bash -c "'$E2E_TENDRIL'; rc=\$?; stty sane; echo; echo \"EXIT=\$rc\"; sleep 60"
    e2e_wait_for "Tips & Hints"
}
sums() { (cd "$E2E_HOME" && md5sum TENDRIL.* SAMPLE/TENDRIL.*); }

start_tendril
e2e_send F2
e2e_wait_for "── Note Pad ──"
e2e_type "Saved before the kill"
e2e_send Escape
e2e_wait_gone "── Note Pad ──"
e2e_quit

start_tendril
e2e_send F2
e2e_wait_for "── Note Pad ──"
e2e_type " and lost with it"
e2e_send Escape
e2e_wait_gone "── Note Pad ──"

# The second program, in a terminal of its own.
e2e_second_refused sums

kill -KILL "$(e2e_child_pid)"
e2e_wait_for "EXIT=137"
"$E2E_BIN/tendril-check" "$E2E_HOME" >/dev/null || e2e_fail "tendril-check finds faults after the kill"

start_tendril
e2e_send F2
e2e_wait_for "── Note Pad ──"
e2e_expect "Saved before the kill"
e2e_expect_not "and lost with it"
e2e_send Escape
e2e_wait_gone "── Note Pad ──"
e2e_quit
e2e_pass
