#!/usr/bin/env bash
# A Main Book whose name index is that of an empty book (the Sample Book's
# plants with the home's own empty TENDRIL.DX2): the start ends on the
# critical error screen, which names the book and the repair, and writes
# nothing; tendril-check calls it a fault, tendril-check --repair rebuilds
# the indexes from the plant records, and the next start opens the book with
# every plant the Sample Book holds. (The home and book locks, empty hidden
# files, are made by any start.)
source "$(dirname "$0")/lib.sh"
e2e_make_home

for f in TENDRIL.DB1 TENDRIL.DB2 TENDRIL.DX1; do cp "$E2E_HOME/SAMPLE/$f" "$E2E_HOME/$f"; done
"$E2E_BIN/tendril-export" "$E2E_HOME/SAMPLE" "$E2E_WORK/sample.txt" >/dev/null || e2e_fail "export of the Sample Book"
before="$(cd "$E2E_HOME" && ls | sort && md5sum TENDRIL.DB1 TENDRIL.DB2 TENDRIL.DX1 TENDRIL.DX2)"

e2e_run_tendril
e2e_wait_for "EXIT=1"
e2e_expect "Critical File Error #1006"
e2e_screen | tr -d '\n' | grep -qF "Tendril: the book in $E2E_HOME" || e2e_fail "the book's directory is not named"
e2e_expect "is damaged"
e2e_expect "tendril-check --repair"
after="$(cd "$E2E_HOME" && ls | sort && md5sum TENDRIL.DB1 TENDRIL.DB2 TENDRIL.DX1 TENDRIL.DX2)"
e2e_equal "$after" "$before" "the home after the refused start"

set +e
"$E2E_BIN/tendril-check" "$E2E_HOME" >"$E2E_WORK/check.txt"
rc=$?
set -e
e2e_equal "$rc" 1 "tendril-check's exit code on the damaged book"
grep -q "TENDRIL.DB1: FAULT 50 records neither in use nor free" "$E2E_WORK/check.txt" ||
    e2e_fail "the check does not name the plants the index misses: $(cat "$E2E_WORK/check.txt")"
"$E2E_BIN/tendril-checkbook" "$E2E_HOME" >/dev/null && e2e_fail "tendril-checkbook passes the damaged book"
"$E2E_BIN/tendril-check" --repair "$E2E_HOME" >"$E2E_WORK/repair.txt" ||
    e2e_fail "the repair failed: $(cat "$E2E_WORK/repair.txt")"
grep -q "^50 plants kept, 0 not kept" "$E2E_WORK/repair.txt" || e2e_fail "repair: $(cat "$E2E_WORK/repair.txt")"
"$E2E_BIN/tendril-checkbook" "$E2E_HOME" >/dev/null || e2e_fail "tendril-checkbook faults the repaired book"
"$E2E_BIN/tendril-export" "$E2E_HOME" "$E2E_WORK/repaired.txt" >/dev/null || e2e_fail "export of the repaired book"
cmp -s "$E2E_WORK/sample.txt" "$E2E_WORK/repaired.txt" || e2e_fail "the repaired book's plants differ from the Sample Book's"

e2e_send C-c
e2e_start_tendril
e2e_quit
e2e_pass
