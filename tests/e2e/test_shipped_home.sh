#!/usr/bin/env bash
# The program on the shipped home: it opens the Main Book and shows its title
# in row 25; Save Files and Return to DOS write the configuration (changed in
# its filler only), the Tag List and the editor texts; a configuration cut
# short stops the next start with the critical file error.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8

tendril="$E2E_BIN/tendril"
src="${TENDRIL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'e2e_cleanup; rm -rf "$work"' EXIT
home="$work/home"
TENDRIL_BINARY_DIR="$E2E_BIN" bash "$src/scripts/make-home.sh" "$home"

head_bytes() { head -c "$2" "$1" | od -An -tx1; }
tail_bytes() { tail -c "$2" "$1" | od -An -tx1; }

cp "$home/TENDRIL.CFG" "$work/shipped.cfg"
cp "$home/TENDRIL.M02" "$work/shipped.m02"
rm "$home/TENDRIL.TAG"
# Started without them, the program creates the NotePad and Work List files
# empty; only a save gives them their Ctrl Z line.
rm "$home/TENDRIL.NPD" "$home/TENDRIL.WLT"

e2e_start -d "$home" -- bash -c "'$tendril'; echo \"EXIT=\$?\"; sleep 60"
e2e_wait_for "Press any key to start using Tendril"
e2e_screen | sed -n 25p | grep -q " Main Book " || e2e_fail "row 25 does not show the Main Book's title"
e2e_send Space
e2e_wait_gone "Welcome to Tendril"

e2e_send M-s
e2e_wait_for "Save files to disk ?"
e2e_send y
e2e_wait_for "Saving text files to disk"
e2e_wait_gone "Saving text files to disk"
[ "$(stat -c %s "$home/TENDRIL.TAG")" -eq 1100 ] || e2e_fail "Save Files did not write the Tag List"
e2e_equal "$(head_bytes "$home/TENDRIL.CFG" 2334)" "$(head_bytes "$work/shipped.cfg" 2334)" "settings saved unchanged"
[ "$(tail_bytes "$home/TENDRIL.CFG" 199)" != "$(tail_bytes "$work/shipped.cfg" 199)" ] ||
    e2e_fail "the configuration was not written again"
for f in TENDRIL.NPD TENDRIL.WLT; do
    e2e_equal "$(od -An -tx1 "$home/$f")" " 1a 0d 0a" "$f after Save Files"
done
cp "$home/TENDRIL.CFG" "$work/saved.cfg"

e2e_send M-q
e2e_wait_for "Do you want to quit ?"
e2e_send y
e2e_wait_for "EXIT=0"
[ "$(tail_bytes "$home/TENDRIL.CFG" 199)" != "$(tail_bytes "$work/saved.cfg" 199)" ] ||
    e2e_fail "Return to DOS did not write the configuration"
[ "$(stat -c %s "$home/TENDRIL.CFG")" -eq 2533 ] || e2e_fail "the configuration is not 2533 bytes"
cmp -s "$home/TENDRIL.M02" "$work/shipped.m02" || e2e_fail "the New Plant Work Task text changed"
e2e_equal "$(od -An -tx1 "$home/TENDRIL.NPD")" " 1a 0d 0a" "the empty NotePad"

# A configuration one byte short stops the start.
head -c 2532 "$work/saved.cfg" > "$home/TENDRIL.CFG"
e2e_start -d "$home" -- bash -c "'$tendril'; echo \"EXIT=\$?\"; sleep 60"
e2e_wait_for "EXIT=0"
e2e_expect "Critical File Error #100"
e2e_expect "Can not open or find file: TENDRIL.CFG"
e2e_expect "Program Aborted..."
e2e_pass
