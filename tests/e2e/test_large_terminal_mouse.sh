#!/usr/bin/env bash
# On a terminal larger than 80 x 25 the screen stands at the top left: clicks
# beside or below it point at no cell and do nothing (taken to the nearest
# edge cell, those right of the menu bar opened Help), while clicks on the
# screen still work.
source "$(dirname "$0")/lib.sh"
e2e_make_home

e2e_start -s 110x32 -d "$E2E_HOME" -- "$E2E_TENDRIL"
e2e_wait_for "Press any key to start using Tendril"
e2e_send Space
e2e_wait_gone "Welcome to Tendril"
e2e_wait_for "How to use the Help feature"

e2e_click 95 2     # right of the Help box
e2e_click 100 1
e2e_click 5 30     # below the screen
e2e_click 3 27
# A key after the clicks: had one opened a box, the key would go to it and
# the Plants menu would not open.
e2e_send p
e2e_wait_for "View Plants"
e2e_expect_not "How to use Help"
e2e_expect_not "Note Pad"
e2e_expect_not "Loading Help text"

e2e_send Escape
e2e_wait_gone "View Plants"
e2e_click 76 2     # the Help box itself
e2e_wait_for "The Plants menu holds everything" 15
e2e_pass
