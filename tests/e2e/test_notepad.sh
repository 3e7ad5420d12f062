#!/usr/bin/env bash
# The NotePad in the built program: F2 opens it over the main screen, typed
# text wraps at column 47, F10 closes it and gives the screen back, Alt S and
# Yes save it, Alt Q and Yes quit; TENDRIL.NPD then holds the lines of 47
# characters and the Ctrl Z line, and the next start shows the same text.
source "$(dirname "$0")/lib.sh"
e2e_make_home

E2E_POINTER=█  # the mouse pointer, blank in the cells read

line1="Plant the sweet peas along the north fence in"
line2="early April, two inches deep"

e2e_start_tendril
main_screen="$(e2e_screen | sed 's/█/ /g')"

e2e_send F2
e2e_wait_for "Note Pad"
e2e_wait_for "Edit NotePad     press F10 to exit"
e2e_equal "$(e2e_cells 1 1 14)" "┌── Note Pad ─" "frame top"
e2e_equal "$(e2e_cells 22 32 51)" "[ F1 - Commands ]──┘" "frame bottom"
e2e_equal "$(e2e_cells 2 3 41)" "  Line   1      Col  1       Insert    " "status line"

e2e_type "$line1 $line2"
e2e_wait_for "$line2"
e2e_equal "$(e2e_cells 4 3 49)" "$(printf '%-47s' "$line1")" "first line"
e2e_equal "$(e2e_cells 5 3 49)" "$(printf '%-47s' "$line2")" "wrapped line"
e2e_equal "$(e2e_cells 2 3 41)" "  Line   2      Col 29       Insert    " "status after typing"
e2e_equal "$(e2e_pane '#{cursor_x} #{cursor_y}')" "30 4" "text cursor"

e2e_send F10
e2e_wait_gone "Note Pad"
e2e_equal "$(e2e_screen | sed 's/█/ /g')" "$main_screen" "main screen restored"

e2e_save_files
e2e_quit

expected="$(printf '%-47s\r\n%-47s\r\n\032\r\n' "$line1" "$line2" | od -An -c)"
[ -f "$E2E_HOME/TENDRIL.NPD" ] || e2e_fail "no TENDRIL.NPD in the home directory"
e2e_equal "$(od -An -c "$E2E_HOME/TENDRIL.NPD")" "$expected" "TENDRIL.NPD"

# Started again, the NotePad holds the same text.
e2e_start_tendril
e2e_send M-n
e2e_wait_for "Note Pad"
e2e_wait_for "$line2"
e2e_equal "$(e2e_cells 4 3 49)" "$(printf '%-47s' "$line1")" "first line after restart"
e2e_equal "$(e2e_cells 5 3 49)" "$(printf '%-47s' "$line2")" "second line after restart"
e2e_send Escape
e2e_wait_gone "Note Pad"
e2e_quit
e2e_pass
