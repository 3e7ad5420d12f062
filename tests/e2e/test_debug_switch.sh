#!/usr/bin/env bash
# The DEBUG switch on the shipped home: the start-up trace, no welcome box,
# the help context in the top left corner, Alt I with the Main Book's data
# (its creation date in the program's own date form), and Alt F ending the
# program at once without saving.
source "$(dirname "$0")/lib.sh"
e2e_make_home
made="$(LC_ALL=C date -r "$E2E_HOME/TENDRIL.DB1" '+%B %-d,%Y')"
cp "$E2E_HOME/TENDRIL.NPD" "$E2E_WORK/shipped.npd"

e2e_run_tendril debug
e2e_wait_for "Press any key ..."
e2e_expect "Open Configuration"
e2e_expect "Init DbEngine 68248"
e2e_expect "Read Editor files ..."
e2e_send Space
e2e_wait_for "How to use the Help feature"
e2e_expect_not "Welcome to Tendril"
e2e_screen | head -1 | grep -q '^ 7000 ' || e2e_fail "the help context is not in the top left corner"

e2e_send M-i
e2e_wait_for "Book Data"
e2e_expect "     Book Title : Main Book"
e2e_expect "   Compile Date : $made"
e2e_send Space
e2e_wait_gone "Book Data"

# Text typed into the NotePad is not saved by Alt F.
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "lost on purpose"
e2e_send Escape
e2e_wait_gone "Edit NotePad"
e2e_send M-f
e2e_wait_for "EXIT=0"
e2e_equal "$(e2e_pane '#{alternate_on} #{cursor_flag}')" "0 1" "terminal modes after Alt F"
cmp -s "$E2E_HOME/TENDRIL.NPD" "$E2E_WORK/shipped.npd" || e2e_fail "Alt F saved the NotePad"
e2e_pass
