#!/usr/bin/env bash
# Broken mouse reports and unknown control sequences sent to the built
# program change nothing: on the main screen no pulldown opens (M would open
# Misc Stuff), and in the NotePad none of their bytes is typed.
source "$(dirname "$0")/lib.sh"
e2e_make_home

# The text of NotePad line 1 (screen columns 3 to 49), trailing blanks cut.
notepad_line1() {
    local text
    text="$(e2e_screen | sed -n 4p)"
    text="${text:2:47}"
    echo "${text%"${text##*[! ]}"}"
}

send_broken() {
    e2e_type $'\e[<0;;M'
    e2e_type $'\e[<0;5M'
    e2e_type $'\e[<77777777777777777777;1;1M'
    e2e_type $'\e[<0;12;77777777777777777777m'
    e2e_type $'\e[<0;5 ;6M'
    e2e_type $'\e[1;5;7;9;11;13;15;17;19;21;23;25;27;29;31;33;35;37X'
    e2e_type $'\e[?2004;1$y'
}

e2e_run_tendril
e2e_pass_welcome
main_screen="$(e2e_screen | sed 's/█/ /g')"

# On the main screen: then the NotePad opens and closes over an unchanged screen.
send_broken
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_equal "$(notepad_line1)" "" "NotePad line 1 after the reports"
e2e_send F10
e2e_wait_gone "Edit NotePad"
e2e_equal "$(e2e_screen | sed 's/█/ /g')" "$main_screen" "main screen after the reports"

# In the NotePad: only the keys typed around the reports arrive.
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "ab"
send_broken
e2e_type "cd"
e2e_wait_for "Line   1      Col  5"
e2e_equal "$(notepad_line1)" "abcd" "NotePad line 1"
e2e_pass
