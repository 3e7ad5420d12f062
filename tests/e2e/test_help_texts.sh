#!/usr/bin/env bash
# Help, the Quick Guide and Tips & Hints in the built program on the shipped
# home: F1 on the main screen, in the NotePad editor, in the save question
# and in an open pulldown shows the topic of that place; the Quick Guide
# lists its topics, opens and scrolls one and goes back to the list; in a
# home whose Main Book is the Sample Book the Tips & Hints pulldown lists
# the book's tips and opens one by Enter and others by their letters.
source "$(dirname "$0")/lib.sh"
e2e_make_home

start_tendril() {
    e2e_start -d "$1" -- bash -c "'$E2E_TENDRIL'; echo; echo \"EXIT=\$?\"; sleep 60"
    e2e_pass_welcome
}

# The Help box of a topic: its title on the top frame line, then a line of it.
expect_help() {
    e2e_wait_for "═ $1 ═"
    e2e_wait_for "$2"
}

start_tendril "$E2E_HOME"

# The main screen starts on the Help entry: topic 7000. The first F1 loads
# the Help text behind its please-wait box.
e2e_send F1
e2e_wait_for "Loading Help text"
expect_help "How to use Help" "Help is at hand everywhere in Tendril"
e2e_send Space
e2e_wait_gone "How to use Help"

# The NotePad editor: its editing keys.
e2e_send F2
e2e_wait_for "Note Pad"
e2e_send F1
expect_help "Editing keys" "Ctrl L      mark the line (again: unmark it)"
e2e_send Space
e2e_wait_gone "Editing keys"
e2e_expect "Note Pad"
e2e_send F10
e2e_wait_gone "Note Pad"

# The save question of Alt S: the topic of every Yes/No question.
e2e_send M-s
e2e_wait_for "Save files to disk ?"
e2e_send F1
expect_help "Please Respond" "Tendril asks before it goes on. Yes goes ahead, No"
e2e_send Space
e2e_wait_gone "Tendril asks before it goes on"
e2e_send n
e2e_wait_gone "Save files to disk ?"

# An open pulldown: Misc Stuff on Quick Guide, topic 5100.
e2e_send m
e2e_wait_for "About Tendril"
e2e_send F1
expect_help "Quick Guide" "The Quick Guide explains each feature of Tendril in a"
e2e_send Space
e2e_wait_gone "explains each feature"

# The Quick Guide list, one of its topics, and back.
e2e_send q
e2e_wait_for "Loading Quick Guide"
e2e_wait_for "Print the Quick Guide"
for title in "Books" "Paging and listing" "Searching" "The Work List" "Keys and mouse"; do
    e2e_expect "║ $title "
done
e2e_expect "Use Cursor keys to select item,  <CR> to view,   ESC to end..."
e2e_send Down Down Down Enter
e2e_wait_for "═ Searching ═"
e2e_wait_for "Plants, Search opens the Create Search List screen."
e2e_expect " more "
e2e_send End
e2e_wait_for " end "
e2e_wait_for "\"vegetable\" finds the 12 plants of the kitchen"
e2e_send F10
e2e_wait_gone "Create Search List screen"
e2e_expect "Print the Quick Guide"
e2e_send Escape
e2e_wait_gone "Print the Quick Guide"
e2e_send Escape
e2e_wait_gone "About Tendril"  # (an Esc sent with the next key would make it Alt)

# The Main Book has no Tips & Hints.
e2e_send t
e2e_wait_for "The current book does not have Tips & Hints"
e2e_send Space
e2e_wait_gone "does not have Tips & Hints"
e2e_send Escape
e2e_quit

# A home whose Main Book is the Sample Book, with its Tips & Hints.
sample="$E2E_WORK/sample-home"
mkdir -p "$sample"
cp "$E2E_HOME"/TENDRIL.CFG "$E2E_HOME"/TENDRIL.HLP "$E2E_HOME"/TENDRIL.QGU "$sample"/
cp "$E2E_HOME"/SAMPLE/TENDRIL.* "$sample"/
start_tendril "$sample"
e2e_send t
e2e_wait_for "Soil: know it first"
for title in "Watering wisely" "Pruning basics" "Garden pests without panic" "Zones and frost dates"; do
    e2e_expect "│  $title "
done
e2e_expect "Press <CR> to view selected Tips & Hints"
e2e_send F1
e2e_wait_for "Loading Help text"
expect_help "Choosing a Tip" "The menu lists the Tips & Hints of the open book."
e2e_send Space
e2e_wait_gone "Choosing a Tip"
e2e_send Down Enter
e2e_wait_for "═ Watering wisely ═"
e2e_wait_for "Water deeply and seldom rather than a little every day."
e2e_expect " more "
e2e_send F1
expect_help "Reading Tips & Hints" "This window shows one topic of the book's Tips & Hints."
e2e_send Space
e2e_wait_gone "Reading Tips & Hints"
e2e_send F10
e2e_wait_gone "Water deeply and seldom"
e2e_expect "Garden pests without panic"
# Each tip's first letter opens it: Z the zones, P (shared by no other) pruning.
e2e_send z
e2e_wait_for "═ Zones and frost dates ═"
e2e_send F10
e2e_wait_gone "═ Zones and frost dates ═"
e2e_send p
e2e_wait_for "═ Pruning basics ═"
e2e_send F10
e2e_wait_gone "═ Pruning basics ═"
e2e_send Escape
e2e_quit
e2e_pass
