#!/usr/bin/env bash
# A word longer than a line, typed in the NotePad of the built program: it
# breaks at column 47 and goes on at the start of the next line, no character
# is lost and no blank line is left; saved, it is 47 + 47 + 6 characters on
# three lines.
source "$(dirname "$0")/lib.sh"
e2e_make_home

E2E_POINTER=█  # the mouse pointer, blank in the cells read

word=""
for i in $(seq 0 99); do word+="$(printf "\\x$(printf %x $((97 + i % 26)))")"; done

e2e_run_tendril
e2e_pass_welcome
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "$word"
e2e_wait_for "Line   3      Col  7"
e2e_equal "$(e2e_cells 4 3 49)" "${word:0:47}" "line 1"
e2e_equal "$(e2e_cells 5 3 49)" "${word:47:47}" "line 2"
e2e_equal "$(e2e_cells 6 3 49)" "$(printf '%-47s' "${word:94}")" "line 3"
e2e_equal "$(e2e_cells 7 3 49)" "$(printf '%47s' '')" "line 4 stays blank"

e2e_send F10
e2e_wait_gone "Edit NotePad"
e2e_quit
expected="$(printf '%s\r\n%s\r\n%-47s\r\n\032\r\n' "${word:0:47}" "${word:47:47}" "${word:94}" | od -An -c)"
e2e_equal "$(od -An -c "$E2E_HOME/TENDRIL.NPD")" "$expected" "TENDRIL.NPD"
e2e_pass
