#!/usr/bin/env bash
# The dialogs in a real terminal: the Hot Keys box for F12, a numbered message
# box, the Yes/No question answered with the mouse (a first click selects, a
# second answers), the Please Wait box that stays its minimum time, and the
# quit question answered No, which returns to the menu.
source "$(dirname "$0")/lib.sh"
e2e_make_home


e2e_run_tendril -NPD
e2e_wait_for "Press any key to start using Tendril"
e2e_send Space
e2e_wait_for "How to use the Help feature"

# F12: the Hot Keys box until a key, which is only taken by the box.
e2e_send F12
e2e_wait_for "Hot Keys"
e2e_expect "Alt H : Help                       [F1]"
e2e_expect "  ESC : I am done with this ...    [F10]"
r6="$(e2e_row 6)"
e2e_equal "${r6:14:51}" "╔══ Hot Keys ═════════════════════════════════════╗" "Hot Keys frame"
e2e_send Escape
e2e_wait_gone "Hot Keys"
e2e_expect "How to use the Help feature"

# With -NPD, Alt N shows message 10 in the Error box; a key closes it.
e2e_send M-n
e2e_wait_for "NotePad feature has been turned OFF"
r7="$(e2e_row 7)"
e2e_equal "${r7:19:9}" "╔══ Error" "message box frame"
e2e_send Space
e2e_wait_gone "NotePad feature has been turned OFF"

# Alt S: the question opens on No; a click on Yes selects it, a second answers
# (on the blank before the mark, so that the pointer hides none of the text).
e2e_send M-s
e2e_wait_for "Save files to disk ?"
e2e_expect "Please Respond"
r14="$(e2e_row 14)"
e2e_equal "${r14:30:16}" "   Yes    « No »" "answers with No selected"
e2e_click 31 14
e2e_wait_for "« Yes »"
e2e_expect "Save files to disk ?"
start=$(date +%s%N)
e2e_click 31 14
e2e_wait_for "Saving text files to disk"
e2e_expect "Please Wait"
e2e_wait_gone "Saving text files to disk"
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -ge 2900 ] || e2e_fail "the Please Wait box closed after $elapsed ms"
e2e_expect "How to use the Help feature"

# Alt X asks to quit; No returns to the menu, which goes on.
e2e_send M-x
e2e_wait_for "Do you want to quit ?"
e2e_send n
e2e_wait_gone "Do you want to quit ?"
e2e_quit
e2e_pass
