#!/usr/bin/env bash
# Ctrl Z suspends Tendril under a shell with job control: the shell reports
# it stopped and has the normal screen; fg brings the program's screen back
# whole, and its keys work as before (F2 opens the NotePad). Ctrl C stays a
# key: it does not end the program.
source "$(dirname "$0")/lib.sh"
e2e_make_home

e2e_start -d "$E2E_HOME" -- env PS1='$ ' bash --norc --noprofile -i
e2e_wait_for '$'
e2e_send "'$E2E_TENDRIL'" Enter
e2e_pass_welcome
e2e_wait_for "NotePad"
pid="$(e2e_child_pid)"

e2e_send C-c
e2e_wait_state "$pid" R
e2e_expect "NotePad"

e2e_send C-z
e2e_wait_state "$pid" T
e2e_wait_for "Stopped"
e2e_equal "$(e2e_pane '#{alternate_on}')" 0 "the alternate screen while stopped"
e2e_expect_not "NotePad"

e2e_send fg Enter
e2e_wait_state "$pid" R
e2e_wait_for "NotePad"
e2e_equal "$(e2e_pane '#{alternate_on}')" 1 "the alternate screen after fg"
e2e_send F2
e2e_wait_for "── Note Pad ──"
e2e_send Escape
e2e_wait_gone "── Note Pad ──"
# The job ends as usual: its exit status, asked of the shell, is 0.
e2e_send M-q
e2e_wait_for "Do you want to quit ?"
e2e_send y
e2e_wait_gone "NotePad"
e2e_send 'echo "EXIT=$?"' Enter
e2e_wait_for "EXIT=0"
e2e_pass
