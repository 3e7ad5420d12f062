#!/usr/bin/env bash
# A word longer than a line, typed in the NotePad of the built program: it
# breaks at column 47 and goes on at the start of the next line, no character
# is lost and no blank line is left; saved, it is 47 + 47 + 6 characters on
# three lines.
source "$(dirname "$0")/lib.sh"
e2e_make_home

row() { e2e_screen | sed -n "${1}p" | sed 's/█/ /g'; }
cells() {
    local text
    text="$(row "$1")"
    echo "${text:$(($2 - 1)):$(($3 - $2 + 1))}"
}

word=""
for i in $(seq 0 99); do word+="$(printf "\\x$(printf %x $((97 + i % 26)))")"; done

e2e_start -d "$E2E_HOME" -- bash -c "'$E2E_TENDRIL'; echo \"EXIT=\$?\"; sleep 60"
e2e_wait_for "Press any key to start using Tendril"
e2e_send Space
e2e_wait_gone "Welcome to Tendril"
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "$word"
e2e_wait_for "Line   3      Col  7"
e2e_equal "$(cells 4 3 49)" "${word:0:47}" "line 1"
e2e_equal "$(cells 5 3 49)" "${word:47:47}" "line 2"
e2e_equal "$(cells 6 3 49)" "$(printf '%-47s' "${word:94}")" "line 3"
e2e_equal "$(cells 7 3 49)" "$(printf '%47s' '')" "line 4 stays blank"

e2e_send F10
e2e_wait_gone "Edit NotePad"
e2e_send M-q
e2e_wait_for "Do you want to quit ?"
e2e_send y
e2e_wait_for "EXIT=0"
expected="$(printf '%s\r\n%s\r\n%-47s\r\n\032\r\n' "${word:0:47}" "${word:47:47}" "${word:94}" | od -An -c)"
e2e_equal "$(od -An -c "$E2E_HOME/TENDRIL.NPD")" "$expected" "TENDRIL.NPD"
e2e_pass
