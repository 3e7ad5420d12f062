#!/usr/bin/env bash
# Printing and export in the built program: Hard Copy of the Tag List goes to
# a file printer (page header, the two tagged plants in Tag List order, one
# form feed after each); Soft Copy of All Plants with EXPORT writes the tagged
# layout, which tendril-import reads into a new book that holds the same
# plants as the Main Book; the Quick Guide's print entry prints the guide.
source "$(dirname "$0")/lib.sh"
e2e_make_home

"$E2E_BIN/tendril-import" "$E2E_HOME" "$E2E_SRC/data/books/sample/plants.txt" >/dev/null
# The Tag List file: Eastern Redbud (record 4) first, Japanese Maple (record 2)
# second; 20 entries of a 32-bit record number and a name of 50 characters.
{ e2e_tag_entry 4 "Eastern Redbud"; e2e_tag_entry 2 "Japanese Maple"; head -c $((18 * 55)) /dev/zero; } >"$E2E_HOME/TENDRIL.TAG"
[ "$(stat -c %s "$E2E_HOME/TENDRIL.TAG")" = 1100 ] || e2e_fail "the Tag List file is not 1100 bytes"

printer="$E2E_WORK/printer.out"
e2e_run_tendril TENDRIL_PRINTER="$printer" EXPORT QUICK
e2e_pass_welcome

e2e_hard_copy_tag_list
e2e_wait_for "Printing Complete"
e2e_send Space
e2e_wait_gone "Printing Complete"

[ -f "$printer" ] || e2e_fail "nothing was printed"
today="$(LC_ALL=C date '+%B %-d,%Y')"
header=" Tendril       $today        Page 1 "
rule="$(printf '%*s' ${#header} '' | tr ' ' '=')"
indent="                 "
e2e_equal "$(head -4 "$printer" | tr -d '\r' | tr '\n' '|')" "$indent$rule|$indent$header|$indent$rule|$indent |" "page header"
e2e_equal "$(grep -c ' Plant Name : ' "$printer")" 2 "plants printed"
names="$(grep -a ' Plant Name : ' "$printer" | sed 's/ *\r$//; s/.*Plant Name : //' | tr '\n' '|')"
e2e_equal "$names" "Eastern Redbud|Japanese Maple|" "plants in Tag List order"
# One form feed with its line end after each plant, and the second plant's
# page header numbered 2; every other line indented by 17 blanks (after the
# form feed of a page break, which has no line end of its own), at most 97
# characters before its CR LF.
e2e_equal "$(grep -c $'^\f\r$' "$printer")" 2 "form feeds"
e2e_equal "$(tail -c 3 "$printer" | od -An -c | tr -s ' ')" ' \f \r \n' "end of the job"
grep -q "^$indent Tendril       $today        Page 2 "$'\r$' "$printer" || e2e_fail "no page 2 header"
bad="$(grep -av $'^\f\r$' "$printer" | sed $'s/^\f//' | grep -av "^$indent" | head -3 || true)"
[ -z "$bad" ] || e2e_fail "lines without the indent: $bad"
long="$(tr -d '\r\f' <"$printer" | awk 'length($0) > 97' | head -1)"
[ -z "$long" ] || e2e_fail "a line longer than 97 characters: $long"

# Misc Stuff, Soft Copy, the name "plants", All Plants.
e2e_send m
e2e_wait_for "Soft Copy"
e2e_send s
e2e_wait_for "ASCII File Name"
e2e_expect "C:\\TENDRIL.TXT"
e2e_send C-y
e2e_type "plants"
e2e_send Enter
e2e_wait_for "Please Select"
e2e_send Enter
e2e_wait_for "Writing to file complete" 60
e2e_expect "Plants written :    50"
e2e_send Space
e2e_wait_gone "Writing to file complete"

# Misc Stuff, Quick Guide, its last entry prints the guide: appended to the
# same file printer after the Hard Copy job.
before=$(stat -c %s "$printer")
e2e_send m
e2e_wait_for "Quick Guide"
e2e_send q
e2e_wait_for "Print the Quick Guide" 20
e2e_send Up Enter
e2e_wait_for "Start printing?"
e2e_send y
e2e_wait_for "Printing Quick Guide"
e2e_wait_gone "Printing Quick Guide" 20
e2e_send Escape
e2e_wait_gone "Print the Quick Guide"
tail -c +$((before + 1)) "$printer" >"$E2E_WORK/guide.out"
e2e_equal "$(head -9 "$E2E_WORK/guide.out" | tr -d '\r' | sed 's/ *$//' | tr '\n' '|')" \
    "$indent$rule|$indent${header% }|$indent$rule||||$indent$(printf '%057d' 0 | tr 0 -)|||" "Quick Guide printout start"
grep -aq '^~' "$E2E_WORK/guide.out" && e2e_fail "a topic header line was printed"
grep -aq 'Print the Quick Guide' "$E2E_WORK/guide.out" && e2e_fail "the print entry was printed"
e2e_equal "$(tail -c 3 "$E2E_WORK/guide.out" | od -An -c | tr -s ' ')" ' \f \r \n' "end of the Quick Guide job"
long="$(tr -d '\r\f' <"$E2E_WORK/guide.out" | awk 'length($0) > 17 + 57' | head -1)"
[ -z "$long" ] || e2e_fail "a Quick Guide line wider than its field: $long"

e2e_quit

export_file="$E2E_HOME/PLANTS.TXT"
[ -f "$export_file" ] || e2e_fail "Soft Copy wrote no PLANTS.TXT"
e2e_equal "$(grep -c $'^<1>\r$' "$export_file")" 50 "plants in the export file"
e2e_equal "$(head -5 "$export_file" | tr -d '\r' | sed 's/ *$//' | tr '\n' '|')" \
    "<1>|African Violet|Compact house plant, flowers nearly all year|Zones 11-12; indoors|house plants:african violets:indoor:colorful:gift:|" \
    "first plant of the export"
mkdir "$E2E_WORK/copy"
"$E2E_BIN/tendril-newbook" "$E2E_WORK/copy" "Copy" COPY >/dev/null
"$E2E_BIN/tendril-import" "$E2E_WORK/copy" "$export_file" | grep -q '^50 plants added' || e2e_fail "import of the export"
"$E2E_BIN/tendril-export" "$E2E_HOME" "$E2E_WORK/main.txt" >/dev/null
"$E2E_BIN/tendril-export" "$E2E_WORK/copy" "$E2E_WORK/copy.txt" >/dev/null
cmp -s "$E2E_WORK/main.txt" "$E2E_WORK/copy.txt" || e2e_fail "the exported plants differ from the Main Book's"
e2e_pass
