#!/usr/bin/env bash
# A NotePad file of 300 lines, written outside the program: the NotePad shows
# its first lines, text typed at the top goes into the file at Return to DOS,
# and every one of the 300 lines is still there after it, in order.
source "$(dirname "$0")/lib.sh"
e2e_make_home
for i in $(seq 1 300); do printf 'note %d\r\n' "$i"; done >"$E2E_HOME/TENDRIL.NPD"

e2e_start_tendril
e2e_send F2
e2e_wait_for "Edit NotePad     press F10 to exit"
e2e_wait_for "note 1 "
e2e_type "Lift the dahlias "
e2e_wait_for "Lift the dahlias note 1"
e2e_send F10
e2e_wait_gone "Note Pad"
e2e_quit

saved="$(tr -d '\r' <"$E2E_HOME/TENDRIL.NPD" | sed 's/ *$//')"
e2e_equal "$(head -1 <<<"$saved")" "Lift the dahlias note 1" "the typed line"
others="$(sed -n '2,$p' <<<"$saved" | grep '^note ')"
e2e_equal "$(wc -l <<<"$others")" 299 "the file's other lines kept"
[ "$others" = "$(for i in $(seq 2 300); do echo "note $i"; done)" ] || e2e_fail "the file's other lines are out of order"
e2e_equal "$(tail -c 3 "$E2E_HOME/TENDRIL.NPD" | od -An -tx1 | tr -d ' ')" 1a0d0a "the Ctrl Z line at the end"
e2e_pass
