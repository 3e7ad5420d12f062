#!/usr/bin/env bash
# Several books in the built program, on the shipped home: Change Book to the
# Tendril Sample Book (row 25 shows its title), three plants tagged on the
# view page and copied to the Main Book with Transfer Plants, Change Book
# back and the three plants there; New Book makes a book that
# tendril-checkbook accepts and that the picker lists after a restart; a
# General Setup change survives it.
source "$(dirname "$0")/lib.sh"
e2e_make_home

start_tendril() {
    e2e_run_tendril QUICK
    e2e_pass_welcome
}
# Misc Stuff and one of its items by its letter.
misc() {
    e2e_send m
    e2e_wait_for "About Tendril"
    e2e_send "$1"
}
change_book_to() {
    misc c
    e2e_wait_for "Use arrows to move about, <CR> to select"
    local i
    for ((i = 0; i < $2; i++)); do e2e_send Down; done
    e2e_send Enter
    e2e_wait_for "Change book to \"$1\" ?"
    e2e_send y
    e2e_wait_for " $1 "
    e2e_row 25 | grep -q " $1 " || e2e_fail "row 25 does not show \"$1\""
}

start_tendril
e2e_row 25 | grep -q " Main Book " || e2e_fail "the start does not show the Main Book"
# With the Main Book current the picker lists the Sample Book and drive A:.
misc c
e2e_wait_for "Use arrows to move about, <CR> to select"
e2e_expect "Tendril Sample Book"
e2e_expect "Floppy Drive A:"
e2e_send Escape
e2e_wait_gone "Use arrows to move about"

# While another program holds the Sample Book's directory lock (as a second
# Tendril on it would), Change Book refuses it and the Main Book stays.
if command -v flock >/dev/null; then
    # This script holds the lock itself, on a descriptor of its own.
    exec 9>"$E2E_HOME/SAMPLE/.tendril-lock"
    flock -n 9 || e2e_fail "the Sample Book's lock could not be taken"
    misc c
    e2e_wait_for "Use arrows to move about, <CR> to select"
    e2e_send Enter
    e2e_wait_for "Requested book can not be found"
    e2e_send Space
    e2e_wait_gone "Requested book can not be found"
    e2e_row 25 | grep -q " Main Book " || e2e_fail "a refused book changed the current one"
    exec 9>&-
fi
change_book_to "Tendril Sample Book" 0

# Three plants tagged on the view page: the first three in name order.
e2e_send Escape
e2e_wait_gone "About Tendril"
e2e_send p
e2e_wait_for "View Plants"
e2e_send v
e2e_wait_for "Main Menu"
e2e_wait_for "African Violet"
e2e_send t
e2e_wait_for "-Tagged-"
e2e_send f
e2e_wait_for "Apple"
e2e_send t
e2e_send f
e2e_wait_for "Asiatic Lily"
e2e_send t
e2e_wait_for "-Tagged-"
e2e_send m
e2e_wait_gone "Main Menu"
e2e_send Escape
e2e_wait_gone "View Plants"
e2e_send M-t
e2e_wait_for "List of Tagged Plants"
e2e_expect "African Violet"
e2e_expect "Apple"
e2e_expect "Asiatic Lily"
e2e_send Space
e2e_wait_gone "List of Tagged Plants"

# Transfer Plants: the Main Book, the Tag List, Copy.
misc t
e2e_wait_for "Use arrows to move about, <CR> to select"
e2e_expect "Main Book"
e2e_send Enter
e2e_wait_for "Search List"
e2e_send t
e2e_send Enter
e2e_wait_for "Please Respond"
e2e_send c
e2e_wait_for "Transfer complete"
e2e_expect "Plant Count :     3"
e2e_send Space
e2e_wait_gone "Transfer complete"

# Back to the Main Book: it holds the three plants.
change_book_to "Main Book" 0
misc g
e2e_wait_for "Database Stats"
e2e_send d
e2e_wait_for "Number of Records"
e2e_row 13 | grep -q "Number of Records              3" || e2e_fail "the Main Book does not hold 3 plants"
e2e_expect "Disk Drive  C:"
e2e_send Space
e2e_wait_gone "Number of Records"

# A General Setup change: the beeper tone from 880 to 980.
e2e_send b
e2e_wait_for "Set Beeper Tone"
e2e_expect "Current Tone is  880  mHz"
e2e_send Up
e2e_wait_for "Change to  >  980"
e2e_send Enter
e2e_wait_for "Accept current beep frequency"
e2e_send y
e2e_wait_gone "Set Beeper Tone"
e2e_send Escape
e2e_wait_gone "Printer Control"

# New Book.
misc n
e2e_wait_for "Title :"
e2e_type "Herb Garden"
e2e_send Enter
e2e_wait_for "Make New Book : Herb Garden ?"
e2e_send y
e2e_wait_for "Making New Book"
e2e_wait_gone "Making New Book"
e2e_quit

"$E2E_BIN/tendril-checkbook" "$E2E_HOME" | grep -q "^3 plants" || e2e_fail "tendril-checkbook does not find 3 plants in the Main Book"
new_dir="$(find "$E2E_HOME" -maxdepth 1 -type d -name 'T_[1-9][1-9][1-9][1-9][1-9][1-9]' | head -n 1)"
[ -n "$new_dir" ] || e2e_fail "no T_ directory was made for the new book"
"$E2E_BIN/tendril-checkbook" "$new_dir" | grep -q "^0 plants.* 0 faults" || e2e_fail "tendril-checkbook refuses the new book"
"$E2E_BIN/tendril-checkbook" "$E2E_HOME/SAMPLE" | grep -q "^50 plants" || e2e_fail "the copy changed the Sample Book"

# After a restart: the new book is listed, the tone kept.
start_tendril
misc c
e2e_wait_for "Use arrows to move about, <CR> to select"
e2e_expect "Tendril Sample Book"
e2e_expect "Herb Garden"
e2e_send Escape
e2e_wait_gone "Use arrows to move about"
misc g
e2e_wait_for "Database Stats"
e2e_send b
e2e_wait_for "Set Beeper Tone"
e2e_expect "Current Tone is  980  mHz"
e2e_send Escape
e2e_wait_gone "Set Beeper Tone"
e2e_send Escape
e2e_wait_gone "Printer Control"
# Back in the Sample Book, its Tag List is the one it had.
change_book_to "Tendril Sample Book" 0
e2e_send M-t
e2e_wait_for "List of Tagged Plants"
e2e_expect "Asiatic Lily"
e2e_send Space
e2e_quit
e2e_pass
