#!/usr/bin/env bash
# The terminal backend in a real terminal: glyphs, colours, cursor, keys as BIOS
# pairs, a mouse click, F12, the enlarge request, and a clean
# terminal after the program ends.
source "$(dirname "$0")/lib.sh"

probe="$E2E_BIN/tests/term_probe"
e2e_start -- bash -c "'$probe'; echo \"EXIT=\$?\"; echo \"STTY \$(stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|ixon|isig)' | tr '\n' ' ')\"; sleep 60"
e2e_wait_for "Terminal probe"

# Code page 437 glyphs and PC colours.
e2e_expect "┌─┬┐│└┘╔═╗║╚╝·«»☺☻░▒▓█äß"
colours="$(e2e_screen_escapes | sed -n 3p)"
[[ "$colours" == *$'\e[97m\e[41mwhite on red'* ]] || e2e_fail "white on red: $colours"
[[ "$colours" == *$'\e[93m\e[44myellow on blue'* ]] || e2e_fail "yellow on blue: $colours"
[[ "$colours" == *$'\e[30m\e[47mblack on grey'* ]] || e2e_fail "black on grey: $colours"
# The bottom right cell is written without scrolling the screen.
[ "$(e2e_screen | sed -n 25p | cut -c80)" = "#" ] || e2e_fail "last cell"
e2e_equal "$(e2e_pane '#{cursor_flag} #{cursor_x} #{cursor_y}')" "1 9 11" "cursor"
e2e_equal "$(e2e_pane '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}')" "1 1 1" "full-screen modes"

# Keys become BIOS pairs (scan << 8 | character).
check_keys() {
    local count="$1" expected="$2"
    shift 2
    e2e_send "$@"
    e2e_wait_for "count $count."
    [[ "$(e2e_screen | sed -n 6p | sed 's/ *$//')" == *"$expected" ]] ||
        e2e_fail "keys $*: expected '$expected'"
}
check_keys 10 "3B00 3C00 3D00 3E00 3F00 4000 4100 4200 4300 4400" F1 F2 F3 F4 F5 F6 F7 F8 F9 F10
check_keys 20 "4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300" Up Down Left Right Home End PPage NPage IC DC
check_keys 30 "2D00 1000 2E00 7800 8100 1519 2E03 0E08 0F00 7300" M-x M-q M-c M-1 M-0 C-y C-c BSpace BTab C-Left
check_keys 37 "0E08 0F00 7300 7400 1C0D 0F09 8500 1E61 2C5A 3920" C-Right Enter Tab F11 a Z Space
e2e_send Escape
e2e_wait_for "count 38."
e2e_expect "last 011B"
# Ctrl Z is no key: it suspends the program (test_ctrl_z).
e2e_send C-s C-q C-v
e2e_wait_for "count 41."
e2e_expect "1F13 1011 2F16"
# Text in UTF-8 arrives in code page 437.
e2e_type "ä"
e2e_wait_for "count 42."
e2e_expect "last 0084"

# A click: press and release, each seen by a poll of the driver.
e2e_click 20 7
e2e_wait_for "col 20 row 7 up   clicks 1"

# F12 is passed on (the key reader shows the Hot Keys box for it); Alt is
# never reported held where the terminal cannot tell.
e2e_send F12
e2e_wait_for "last 8600 count 43."
e2e_expect "Alt free"

# Too small a terminal asks to be enlarged; the screen returns intact.
e2e_resize 70 20
e2e_wait_for "Please enlarge the terminal to 80 x 25 (it is 70 x 20)"
e2e_resize 80 25
e2e_wait_for "Terminal probe"
e2e_expect "┌─┬┐│└┘╔═╗║╚╝·«»☺☻░▒▓█äß"
e2e_expect "1F13 1011 2F16 0084 8600"
e2e_wait_gone "Please enlarge"

# Quitting leaves a terminal as it was.
e2e_send q
e2e_wait_for "EXIT=0"
e2e_wait_for "STTY "
e2e_expect "STTY ixon isig icanon echo"
e2e_equal "$(e2e_pane '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}')" "0 1 0 0" "modes after exit"

# A larger terminal shows the screen at its top left.
e2e_start -s 100x30 -- "$probe"
e2e_wait_for "Terminal probe"
e2e_expect "┌─┬┐│└┘╔═╗║╚╝·«»☺☻░▒▓█äß"
[ "$(e2e_screen | sed -n 25p | cut -c80)" = "#" ] || e2e_fail "last cell of a larger terminal"
e2e_expect_not "Please enlarge"

# In a locale that is not UTF-8, frames come from the line-drawing set (shift
# out, the VT100 letters, shift in) and other glyphs from ASCII.
e2e_start -- env LANG=C LC_ALL=C "$probe"
e2e_wait_for "Terminal probe"
glyphs="$(e2e_screen_escapes | sed -n 2p)"
[[ "$glyphs" == *$'\x0elqwkxmjlqkxmj~\x0f<>oo'* ]] || e2e_fail "line drawing: $(printf '%q' "$glyphs")"
[[ "$glyphs" == *"aB"* ]] || e2e_fail "ASCII fallback: $(printf '%q' "$glyphs")"
e2e_pass
