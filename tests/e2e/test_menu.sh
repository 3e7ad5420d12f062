#!/usr/bin/env bash
# The built program: the parameter list and the version block on the console,
# then in a real terminal the welcome box, the main screen, moves through the
# pulldowns with keys and the mouse, and Alt Q with Yes leaving a clean terminal.
source "$(dirname "$0")/lib.sh"
e2e_make_home

# The parameter list: every text line padded to 62 characters.
expected_list() {
    local line
    while IFS= read -r line; do
        if [ -z "$line" ]; then echo; else printf '%-62s\n' "$line"; fi
    done <<'EOF'

Command Line Paramaters --------------------------------------

     NO-PRT-CHK : bypass checking printer status
           MONO : force Tendril into Black & White mode
        VERSION : Version and Compile Date
           VIEW : View only mode, same as:
                     TENDRIL  -NEW -WLT -NPD

    Do NOT load selected features at start-up :

           -NPD : NotePad
           -WLT : Work List
           -NEW : New/Alter Plant
           -TIP : Tips & Hints

    Load selected features at start-up :

           +HLP : Help Text
           +QGU : Quick Guide

--------------------------------------------------------------
EOF
}
for first in help '?' HeLp; do
    out="$(cd "$E2E_HOME" && "$E2E_TENDRIL" "$first" MONO; echo "EXIT=$?")"
    e2e_equal "$out" "$(expected_list; echo "EXIT=0")" "tendril $first"
done

# -npd help is not a request for the list: the program wants a terminal.
set +e
out="$(cd "$E2E_HOME" && "$E2E_TENDRIL" -npd help </dev/null 2>"$E2E_WORK/npd-help.err")"
rc=$?
set -e
[[ "$out" != *"Command Line Paramaters"* ]] || e2e_fail "-npd help printed the list"
[ "$rc" -lt 128 ] || e2e_fail "-npd help without a terminal ended by signal $((rc - 128))"
grep -qF "Tendril needs a terminal" "$E2E_WORK/npd-help.err" ||
    e2e_fail "-npd help without a terminal: $(cat "$E2E_WORK/npd-help.err")"

# VERSION prints the block and ends; -WLT after it is not looked at.
out="$(cd "$E2E_HOME" && "$E2E_TENDRIL" -NPD VERSION -WLT; echo "EXIT=$?")"
today="$(LC_ALL=C date '+%B %-d,%Y')"
[[ "$out" == $'\n     Program: Tendril\n     Version: Version 1.1\n     Compile: '"$today"$'\n\n'* ]] ||
    e2e_fail "version block: $out"
[[ "$out" == *$'\n\nEXIT=0' ]] || e2e_fail "version block end: $out"

# The program in a terminal.
e2e_run_tendril
e2e_wait_for "Welcome to Tendril, the Garden Record Keeper"
e2e_expect "Press any key to start using Tendril"
e2e_expect '"Tendril Sample Book"'
e2e_send Space
e2e_wait_gone "Welcome to Tendril"

e2e_wait_for "How to use the Help feature"
e2e_equal "$(e2e_row 2)" "│ NotePad │  Plants    Tips & Hints    Work List    Misc Stuff    Quit  │ Help │" "menu bar"
# Colours: labels cyan with the hot letter grey; Help selected, black on grey
# with a red hot letter.
bar="$(e2e_screen_escapes | sed -n 2p)"
[[ "$bar" == *$'\e[36m \e[37mN\e[36motePad'* ]] || e2e_fail "bar colours: $bar"
[[ "$bar" == *$'\e[30m\e[47m \e[31mH\e[30melp'* ]] || e2e_fail "selected entry colours: $bar"
r1="$(e2e_row 1)"
e2e_equal "${r1:0:11}" "┌─────────┬" "top left box"
e2e_equal "${r1:20:41}" "──────────────── Tendril ────────────────" "title bar at column 21"
e2e_equal "${r1:72:8}" "┬──────┐" "top right box"
e2e_equal "$(e2e_row 3)" "└─────────┴$(printf '─%.0s' $(seq 61))┴──────┘" "row 3"
e2e_equal "$(e2e_row 23)" "┌$(printf '─%.0s' $(seq 78))┐" "row 23"
e2e_equal "$(e2e_row 24)" "│                         How to use the Help feature                          │" "help line"
line="$(printf '─%.0s' $(seq 34))"
e2e_equal "$(e2e_row 25)" "└${line:0:33} Main Book ${line}┘" "book title centred in row 25"
marks=""
for r in $(seq 4 22); do   # blank but for the mouse pointer
    marks+="$(e2e_row "$r" | tr -d ' ')"
done
[ "${#marks}" -le 1 ] || e2e_fail "rows 4 to 22 are not blank: $marks"

# Left to Quit, Enter opens its pulldown; Down moves; Esc closes.
e2e_send Left Enter
e2e_wait_for "Return to DOS"
r4="$(e2e_row 4)"
e2e_equal "${r4:59:19}" "┌─────────────────┐" "Quit pulldown frame"
e2e_expect "Save files to disk and leave Tendril"
e2e_send Down
e2e_wait_for "Save files to disk and continue with Tendril"
e2e_send Right
e2e_wait_gone "Return to DOS"
e2e_send Right Right
e2e_wait_for "View Plants"
e2e_expect "Page through the book, Plant by Plant"
e2e_send Up
e2e_wait_for "Make corrections or changes to a Plant"
e2e_send Escape
e2e_wait_gone "View Plants"
e2e_wait_for "Create, alter, remove and search for plants"

# Hot letters: W opens the Work List on the configured month.
e2e_send w
e2e_wait_for "Include Plants on List"
e2e_expect "Select Month ("
e2e_send Escape
e2e_wait_gone "Include Plants on List"

# The mouse: a click on the bar opens, a first click on an item selects it.
e2e_click 55 2
e2e_wait_for "Quick Guide"
e2e_click 55 12
e2e_wait_for "Where to send inquires"
e2e_click 55 12
e2e_wait_for "About Tendril"
e2e_wait_for "Use Cursor keys to view scroll screen,   F10 to end..."
e2e_expect " more "
e2e_send Escape
e2e_wait_gone "F10 to end..."
e2e_send Escape
e2e_wait_gone "Quick Guide"

# Alt Q asks; Yes ends the program with exit code 0 on a clean terminal.
e2e_quit
e2e_equal "$(e2e_pane '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}')" "0 1 0 0" \
    "terminal modes after quitting"
# Quitting saved the Tag List and the configuration.
e2e_equal "$(stat -c %s "$E2E_HOME/TENDRIL.TAG")" 1100 "Tag List file size"
e2e_equal "$(stat -c %s "$E2E_HOME/TENDRIL.CFG")" 2533 "configuration file size"
e2e_pass
