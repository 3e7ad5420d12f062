#!/usr/bin/env bash
# Text pasted into the NotePad arrives whole, however long: the terminal's
# bytes wait while the key buffer is full, none is dropped. Saved with
# Return to DOS, TENDRIL.NPD holds every word in order.
source "$(dirname "$0")/lib.sh"
e2e_make_home
tendril="$E2E_TENDRIL"
src="$E2E_SRC"
work="$E2E_WORK"
home="$E2E_HOME"

# 150 words of 7 characters and a blank: 1200 keys in one burst.
words=""
for ((i = 0; i < 150; i++)); do printf -v w 'word%03d' "$i"; words+="$w "; done

e2e_start -d "$home" -- bash -c "'$tendril'; echo \"EXIT=\$?\"; sleep 60"
e2e_wait_for "Press any key to start using Tendril"
e2e_send Space
e2e_wait_gone "Welcome to Tendril"
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "$words"
e2e_wait_for "Line  30      Col 41"
e2e_send Escape
e2e_wait_gone "Edit NotePad"
e2e_send M-q
e2e_wait_for "Do you want to quit ?"
e2e_send y
e2e_wait_for "EXIT=0"

saved="$(tr -d '\r\032' <"$home/TENDRIL.NPD" | tr -s ' \n' '  ')"
e2e_equal "${saved% }" "${words% }" "the NotePad's words"
e2e_pass
