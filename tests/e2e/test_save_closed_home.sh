#!/usr/bin/env bash
# A shared or managed home: the user may write its files but not its
# directory, so no new file can be made beside an old one. Save Files and
# Return to DOS write the NotePad and the settings in place all the same; a
# file that cannot be written at all is named in a message box.
source "$(dirname "$0")/lib.sh"
e2e_make_home

# File modes do not stop the superuser: run as him, the program runs as the
# ordinary user nobody, for whom the directory is closed.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$E2E_WORK"
fi
find "$E2E_HOME" -type f -exec chmod 666 {} +
find "$E2E_HOME" -type d -exec chmod 555 {} +
trap 'chmod -R u+w "$E2E_WORK"; e2e_exit' EXIT

start_tendril() {
    e2e_start -d "$E2E_HOME" -- "${as_user[@]}" bash -c "'$E2E_TENDRIL'; echo \"EXIT=\$?\"; sleep 60"
    e2e_pass_welcome
}

save_files() {
    e2e_save_files
}

note="Order the seed potatoes"
cfg_before="$(od -An -tx1 -N 283 "$E2E_HOME/TENDRIL.CFG")"

start_tendril
e2e_send F2
e2e_wait_for "Edit NotePad"
e2e_type "$note"
e2e_wait_for "$note"
e2e_send F10
e2e_wait_gone "Edit NotePad"
save_files
e2e_expect_not "Error writing to file"
head -c 23 "$E2E_HOME/TENDRIL.NPD" | grep -qx "$note" || e2e_fail "Save Files did not write the NotePad"
e2e_equal "$(stat -c %s "$E2E_HOME/TENDRIL.CFG")" 2533 "size of the saved TENDRIL.CFG"
e2e_equal "$(od -An -tx1 -N 283 "$E2E_HOME/TENDRIL.CFG")" "$cfg_before" "settings kept by the save"
[ -z "$(find "$E2E_HOME" -name '.tendril-new-*')" ] || e2e_fail "a temporary file was left"

e2e_quit
e2e_expect_not "Error writing to file"
head -c 23 "$E2E_HOME/TENDRIL.NPD" | grep -qx "$note" || e2e_fail "Return to DOS lost the NotePad"

# The NotePad and the settings cannot be written at all now: the save names
# them both in one box, which stays until a key.
chmod 444 "$E2E_HOME/TENDRIL.NPD" "$E2E_HOME/TENDRIL.CFG"
start_tendril
save_files
e2e_wait_for "Error writing to file C:\\TENDRIL.NPD"
e2e_expect "Error writing to file C:\\TENDRIL.CFG"
e2e_expect_not "Error writing to file C:\\TENDRIL.WLT"
e2e_send Space
e2e_wait_gone "Error writing to file"
e2e_pass
