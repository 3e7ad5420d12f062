#!/usr/bin/env bash
# The Work Tasks as iCalendar files, read back by the icalendar package: the
# Sample Book and plants with accents, commas, semicolons and long texts give
# one yearly all-day event per plant-month task, with the texts as the book
# holds them, lines of at most 75 octets and UIDs unique in the file and kept
# across exports (a plant added changes no other event's UID); a day of the
# month by option (February's cut to the 28th), a search's plants alone, the
# Tag List's alone.
# In the program, the Work List compiled for March exports as its to-do items,
# and Soft Copy to CAL.ICS writes the events of All Plants.
source "$(dirname "$0")/lib.sh"

python=""
for p in /usr/bin/python3 python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import icalendar' 2>/dev/null; then python="$p"; break; fi
done
if [ -z "$python" ]; then
    echo "SKIP: no Python with the icalendar package (python3-icalendar)"
    exit 77
fi
check() { "$python" "$E2E_SRC/tests/e2e/check_calendar.py" "$@" >/dev/null || e2e_fail "check_calendar.py $*"; }

e2e_make_home
work="$E2E_WORK"
export_tool="$E2E_BIN/tendril-export"
"$python" "$E2E_SRC/tests/e2e/check_calendar.py" fixture "$work/accents.txt"
mkdir "$work/book" "$work/accents"
"$E2E_BIN/tendril-newbook" "$work/book" "Calendar Book" CALENDAR >/dev/null
"$E2E_BIN/tendril-newbook" "$work/accents" "Accents" ACCENTS >/dev/null
"$E2E_BIN/tendril-import" "$work/book" "$E2E_SRC/data/books/sample/plants.txt" >/dev/null
"$E2E_BIN/tendril-import" "$work/accents" "$work/accents.txt" >/dev/null

for book in book accents; do
    "$export_tool" "$work/$book" "$work/$book.txt" >/dev/null
    out="$("$export_tool" "$work/$book" "$work/$book.ics" --ics)" || e2e_fail "--ics on $book: $out"
    [[ "$out" =~ ^[0-9]+\ events\ of\ [0-9]+\ plants\ written\ to ]] || e2e_fail "summary line: $out"
    check events "$work/$book.ics" "$work/$book.txt" 1
    # A second export, to standard output: the same events under the same UIDs.
    "$export_tool" "$work/$book" - --ics >"$work/$book-again.ics" 2>/dev/null
    check same-uids "$work/$book.ics" "$work/$book-again.ics"
    check same-uids "$work/$book-again.ics" "$work/$book.ics"
done
grep -q $'^SUMMARY:Café\\\\, Crème\\\\; Noir: ' "$work/accents.ics" || e2e_fail "the escaped name is not in the file"

# The day of the month: the 31st, February's on the 28th.
"$export_tool" "$work/book" "$work/day31.ics" --ics --day 31 >/dev/null
check events "$work/day31.ics" "$work/book.txt" 31
grep -q '^DTSTART;VALUE=DATE:....0228'$'\r''$' "$work/day31.ics" || e2e_fail "no February event on the 28th"

# A plant added keeps the other events' UIDs.
"$E2E_BIN/tendril-import" "$work/book" "$work/accents.txt" >/dev/null
"$export_tool" "$work/book" "$work/book.txt" >/dev/null
"$export_tool" "$work/book" "$work/more.ics" --ics >/dev/null
check events "$work/more.ics" "$work/book.txt" 1
check same-uids "$work/book.ics" "$work/more.ics"

# The plants a search finds, and nothing else.
"$export_tool" "$work/book" "$work/found.ics" --ics --search name "Hém" >/dev/null
"$python" "$E2E_SRC/tests/e2e/check_calendar.py" only "$work/book.txt" "Hém" >"$work/found.txt"
check events "$work/found.ics" "$work/found.txt" 1
e2e_equal "$(grep -c '^BEGIN:VEVENT' "$work/found.ics")" 4 "events of the plant found"

# The Tag List's plants (records 2 and 4 of the book: the first and third
# plants imported), and nothing else.
{ e2e_tag_entry 4 "Eastern Redbud"; e2e_tag_entry 2 "Japanese Maple"; head -c $((18 * 55)) /dev/zero; } \
    >"$work/book/TENDRIL.TAG"
"$export_tool" "$work/book" "$work/tagged.ics" --ics --tag-list >/dev/null
"$python" "$E2E_SRC/tests/e2e/check_calendar.py" only "$work/book.txt" "Eastern Redbud" "Japanese Maple" \
    >"$work/tagged.txt"
check events "$work/tagged.ics" "$work/tagged.txt" 1

# Wrong calls: exit 2 with the usage, nothing written.
for args in "--ics --day 32" "--ics --day x" "--csv --ics" "--day 3" "--ics --search colour red"; do
    set +e
    # shellcheck disable=SC2086
    "$export_tool" "$work/book" "$work/wrong.ics" $args 2>/dev/null
    rc=$?
    set -e
    e2e_equal "$rc" 2 "exit code of tendril-export ... $args"
    [ ! -e "$work/wrong.ics" ] || e2e_fail "a wrong call wrote a file: $args"
done
# A home without a Work List: exit 1, one line saying what is missing.
set +e
out="$("$export_tool" --ics-worklist "$work/accents" "$work/wrong.ics" 2>&1)"
rc=$?
set -e
e2e_equal "$rc" 1 "exit code of --ics-worklist on a book directory"
grep -q 'holds no Tendril settings (TENDRIL.CFG)' <<<"$out" || e2e_fail "--ics-worklist without a home: $out"
[ ! -e "$work/wrong.ics" ] || e2e_fail "--ics-worklist without a home wrote a file"

# The program: the book as Main Book, the Work List for March compiled and
# saved, then Soft Copy to CAL.ICS.
for f in DB1 DB2 DX1 DX2 TAG; do cp "$work/book/TENDRIL.$f" "$E2E_HOME/TENDRIL.$f"; done
e2e_run_tendril QUICK
e2e_pass_welcome
e2e_compile_march
e2e_send Space
e2e_wait_gone "Process complete"
e2e_save_files
e2e_send Escape
e2e_wait_gone "Select Month (Mar)"
e2e_send m
e2e_wait_for "Soft Copy"
e2e_send s
e2e_wait_for "ASCII File Name"
e2e_send C-y
e2e_type "cal.ics"
e2e_send Enter
e2e_wait_for "Please Select"
e2e_send Enter
e2e_wait_for "Writing to file complete" 60
e2e_send Space
e2e_wait_gone "Writing to file complete"
e2e_quit

[ -f "$E2E_HOME/CAL.ICS" ] || e2e_fail "Soft Copy wrote no CAL.ICS"
check events "$E2E_HOME/CAL.ICS" "$work/book.txt" 1
check same-uids "$work/more.ics" "$E2E_HOME/CAL.ICS"

out="$("$export_tool" --ics-worklist "$E2E_HOME" "$work/worklist.ics")" || e2e_fail "--ics-worklist: $out"
check todos "$work/worklist.ics" "$work/book.txt" 3
grep -q '^SUMMARY:Hémérocalle «Ü» ½: Divisez\\; arrosez\\, paillez \\\\ coupez' "$work/worklist.ics" ||
    e2e_fail "the accented plant's March task is not a to-do item"
"$export_tool" --ics-worklist "$E2E_HOME" - >"$work/worklist-again.ics" 2>/dev/null
e2e_equal "$(grep -v '^DTSTAMP' "$work/worklist-again.ics" | md5sum)" "$(grep -v '^DTSTAMP' "$work/worklist.ics" | md5sum)" \
    "a second Work List export"
e2e_pass
