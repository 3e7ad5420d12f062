#!/usr/bin/env bash
# The program on the shipped home: it opens the Main Book and shows its title
# in row 25; Save Files and Return to DOS write the configuration (changed in
# its filler only), the Tag List and the editor texts; a configuration cut
# short stops the next start with the critical file error.
source "$(dirname "$0")/lib.sh"
e2e_make_home

head_bytes() { head -c "$2" "$1" | od -An -tx1; }
tail_bytes() { tail -c "$2" "$1" | od -An -tx1; }

cp "$E2E_HOME/TENDRIL.CFG" "$E2E_WORK/shipped.cfg"
cp "$E2E_HOME/TENDRIL.M02" "$E2E_WORK/shipped.m02"
rm "$E2E_HOME/TENDRIL.TAG"
# Started without them, the program creates the NotePad and Work List files
# empty; only a save gives them their Ctrl Z line.
rm "$E2E_HOME/TENDRIL.NPD" "$E2E_HOME/TENDRIL.WLT"

e2e_run_tendril
e2e_wait_for "Press any key to start using Tendril"
e2e_screen | sed -n 25p | grep -q " Main Book " || e2e_fail "row 25 does not show the Main Book's title"
for f in TENDRIL.NPD TENDRIL.WLT; do
    [ -f "$E2E_HOME/$f" ] || e2e_fail "$f was not created at the start"
    e2e_equal "$(stat -c %s "$E2E_HOME/$f")" 0 "size of $f as created at the start"
done
e2e_send Space
e2e_wait_gone "Welcome to Tendril"

e2e_save_files
[ "$(stat -c %s "$E2E_HOME/TENDRIL.TAG")" -eq 1100 ] || e2e_fail "Save Files did not write the Tag List"
e2e_equal "$(head_bytes "$E2E_HOME/TENDRIL.CFG" 2334)" "$(head_bytes "$E2E_WORK/shipped.cfg" 2334)" "settings saved unchanged"
[ "$(tail_bytes "$E2E_HOME/TENDRIL.CFG" 199)" != "$(tail_bytes "$E2E_WORK/shipped.cfg" 199)" ] ||
    e2e_fail "the configuration was not written again"
for f in TENDRIL.NPD TENDRIL.WLT; do
    e2e_equal "$(od -An -tx1 "$E2E_HOME/$f")" " 1a 0d 0a" "$f after Save Files"
done
cp "$E2E_HOME/TENDRIL.CFG" "$E2E_WORK/saved.cfg"

e2e_quit
[ "$(tail_bytes "$E2E_HOME/TENDRIL.CFG" 199)" != "$(tail_bytes "$E2E_WORK/saved.cfg" 199)" ] ||
    e2e_fail "Return to DOS did not write the configuration"
[ "$(stat -c %s "$E2E_HOME/TENDRIL.CFG")" -eq 2533 ] || e2e_fail "the configuration is not 2533 bytes"
cmp -s "$E2E_HOME/TENDRIL.M02" "$E2E_WORK/shipped.m02" || e2e_fail "the New Plant Work Task text changed"
e2e_equal "$(od -An -tx1 "$E2E_HOME/TENDRIL.NPD")" " 1a 0d 0a" "the empty NotePad"

# A configuration one byte short stops the start.
head -c 2532 "$E2E_WORK/saved.cfg" > "$E2E_HOME/TENDRIL.CFG"
e2e_run_tendril
e2e_wait_for "EXIT=1"
e2e_expect "Critical File Error #100"
e2e_expect "Can not open or find file: TENDRIL.CFG"
e2e_expect "Program Aborted..."
e2e_pass
