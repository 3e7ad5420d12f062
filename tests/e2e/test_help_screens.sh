#!/usr/bin/env bash
# F1 in the screens and boxes that came with searching, export, books and
# setup, in the built program on the shipped home: the search screen with its
# field list open and closed, the Soft Copy file name box, the book picker of
# Change Book, the General Setup menu and its Database Stats window each show
# the Help topic of that place.
source "$(dirname "$0")/lib.sh"
e2e_make_home

e2e_start -d "$E2E_HOME" -- bash -c "'$E2E_TENDRIL'; echo; echo \"EXIT=\$?\"; sleep 60"
e2e_wait_for "Press any key to start using Tendril"
e2e_send Space
e2e_wait_gone "Welcome to Tendril"

# The Help box of a topic: its title on the top frame line, then a line of it;
# any key closes it and the place it explained is back.
expect_help() {
    e2e_wait_for "═ $1 ═"
    e2e_wait_for "$2"
    e2e_send Space
    e2e_wait_gone "$2"
}

# Plants, Search: the field list opens on Plant Name.
e2e_send p
e2e_wait_for "Alter Plant"
e2e_send s
e2e_wait_for "Create Search List"
e2e_wait_for "Either Category"
e2e_send F1
e2e_wait_for "Loading Help text"
expect_help "Search by Plant Name" "Finds the plants whose name contains the text you type,"
e2e_send Down Down
e2e_send F1
expect_help "Search by Zone" "Finds the plants whose zone contains the text you type,"
# The field list closed: the Choose entry, then On/Off by its letter.
e2e_send Escape
e2e_wait_gone "Either Category"
e2e_send F1
expect_help "Choose" "Opens the list of what to search: Plant Name,"
e2e_send o
e2e_wait_for "Search List is OFF"
e2e_send F1
expect_help "On/Off" "Switches the Search List ON or OFF. While it is ON the"
e2e_expect "Search List is OFF"
e2e_send Escape
e2e_wait_gone "Search List is OFF"
e2e_send m
e2e_wait_gone "Create Search List"
e2e_send Escape
e2e_wait_gone "Alter Plant"

# Misc Stuff, Soft Copy: the file name box.
e2e_send m
e2e_wait_for "About Tendril"
e2e_send s
e2e_wait_for "ASCII File Name"
e2e_send F1
expect_help "ASCII File Name" "The field holds the last name used (at first"
e2e_expect "TENDRIL.TXT"
e2e_send Escape
e2e_wait_gone "TENDRIL.TXT"

# Change Book: the book picker lists the Sample Book.
e2e_send c
e2e_wait_for "Tendril Sample Book"
e2e_send F1
expect_help "Choosing a book" "The list shows the books you can choose: the Main Book"
e2e_expect "Tendril Sample Book"
e2e_send Escape
e2e_wait_gone "Tendril Sample Book"

# General Setup: the menu on Help Level, then Database Stats.
e2e_send g
e2e_wait_for "Database Stats"
e2e_send F1
expect_help "Help Level" "Turns the help line at the bottom of the screen on or"
e2e_send d
e2e_wait_for "Number of Records"
e2e_send F1
expect_help "Database Stats" "Shows how much room the current book takes and how"
e2e_expect "Number of Records"
e2e_send Space
e2e_wait_gone "Number of Records"
e2e_send Escape
e2e_wait_gone "Form Feed"
e2e_send Escape
e2e_wait_gone "About Tendril"

e2e_send M-q
e2e_wait_for "Do you want to quit ?"
e2e_send y
e2e_wait_for "EXIT=0"
e2e_pass
