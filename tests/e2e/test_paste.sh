#!/usr/bin/env bash
# Text pasted into the NotePad arrives whole, however long: the terminal's
# bytes wait while the key buffer is full, none is dropped. Saved with
# Return to DOS, TENDRIL.NPD holds every word in order.
source "$(dirname "$0")/lib.sh"
e2e_make_home

# 150 words of 7 characters and a blank: 1200 keys in one burst.
words=""
for ((i = 0; i < 150; i++)); do printf -v w 'word%03d' "$i"; words+="$w "; done

e2e_run_tendril
e2e_pass_welcome
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "$words"
e2e_wait_for "Line  30      Col 41"
e2e_send Escape
e2e_wait_gone "Edit NotePad"
e2e_quit

saved="$(tr -d '\r\032' <"$E2E_HOME/TENDRIL.NPD" | tr -s ' \n' '  ')"
e2e_equal "${saved% }" "${words% }" "the NotePad's words"
e2e_pass
