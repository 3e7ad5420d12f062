#!/usr/bin/env bash
# The critical screens write their text in colour; whichever ends the
# program, the shell's next line is drawn in the terminal's own colours, as
# after a normal quit.
source "$(dirname "$0")/lib.sh"
e2e_make_home

# The row the shell wrote after the program, captured with its colours.
expect_plain_exit_line() {
    local row
    e2e_wait_for "EXIT=1"
    e2e_expect "$1"
    row="$(e2e_screen | grep -n '^EXIT=1' | cut -d: -f1)"
    e2e_equal "$(e2e_row_escapes "$row")" "EXIT=1" "the shell's line after: $1"
}

# An engine error met after full-screen mode has started (the name index's
# root page lies past the end of its file).
printf '\x00\x10\x00\x00' | dd of="$E2E_HOME/TENDRIL.DX2" bs=1 seek=8 conv=notrunc 2>/dev/null
e2e_run_tendril
expect_plain_exit_line "Critical error has occured!"

# The critical file error of a missing book file.
rm "$E2E_HOME/TENDRIL.DX1"
e2e_run_tendril
expect_plain_exit_line "Can not open or find file: TENDRIL.DX1"
e2e_pass
