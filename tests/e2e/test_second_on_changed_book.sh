#!/usr/bin/env bash
# A second Tendril on a home whose Tendril has changed to another book: the
# home is in use all the same (the settings and the NotePad there are the
# first one's, saved whole when it ends), so the second says so in one line,
# ends with exit code 1 and touches no file. It started, and whichever ended
# last threw away the other's NotePad.
source "$(dirname "$0")/lib.sh"
e2e_make_home
command -v script >/dev/null || { echo "SKIP: script(1) is not installed"; exit 77; }
printf '\000' | dd of="$E2E_HOME/TENDRIL.CFG" bs=1 seek=7 conv=notrunc 2>/dev/null

e2e_run_tendril
e2e_wait_for "Tips & Hints"
e2e_send m
e2e_wait_for "Change Book"
e2e_send c
e2e_wait_for "Tendril Sample Book"
e2e_send Enter
e2e_wait_for "Change book to"
e2e_send y
e2e_wait_for "──── Tendril Sample Book ────" 15
e2e_send F2
e2e_wait_for "── Note Pad ──"
e2e_type "The first Tendril's note"
e2e_send Escape
e2e_wait_gone "── Note Pad ──"

sums() { (cd "$E2E_HOME" && md5sum TENDRIL.* SAMPLE/TENDRIL.*); }
e2e_second_refused sums

e2e_quit
grep -q "The first Tendril's note" "$E2E_HOME/TENDRIL.NPD" || e2e_fail "the first Tendril's NotePad was not saved"
e2e_pass
