#!/usr/bin/env bash
# A terminal made smaller than 80 x 25 while the program runs: the request to
# enlarge shows; a click on it acts on nothing (it points at no cell of the
# hidden screen); keys typed meanwhile are refused with a bell.
source "$(dirname "$0")/lib.sh"
e2e_make_home
# The help box setting (byte 7 of the configuration) off: no welcome box.
printf '\000' | dd of="$E2E_HOME/TENDRIL.CFG" bs=1 seek=7 conv=notrunc 2>/dev/null

e2e_run_tendril
e2e_wait_for "Tips & Hints"
main_screen="$(e2e_screen)"

e2e_resize 70 20
e2e_wait_for "Please enlarge the terminal to 80 x 25 (it is 70 x 20)"
# A click where the NotePad box of the main frame would be.
e2e_click 5 2
sleep 0.3
e2e_resize 80 25
e2e_wait_gone "Please enlarge"
e2e_wait_for "Tips & Hints"
e2e_expect_not "Note Pad"
e2e_equal "$(e2e_screen)" "$main_screen" "the main screen after the enlarge request"

# Keys typed on the request act on nothing: the screen is hidden, so Alt Q
# and Yes (or p) would act unseen. Refused, they leave the main screen as it
# was; a key typed once the screen is back acts.
e2e_resize 70 20
e2e_wait_for "Please enlarge"
e2e_type p
e2e_send M-q
e2e_type y
sleep 0.3
e2e_resize 80 25
e2e_wait_gone "Please enlarge"
e2e_wait_for "Tips & Hints"
sleep 0.3
e2e_equal "$(e2e_screen)" "$main_screen" "the main screen after keys typed on the enlarge request"
e2e_type p
e2e_wait_for "View Plants"

e2e_quit
e2e_pass
