#!/usr/bin/env bash
# The book tools as a shell user meets them: "-" and the descriptors a shell
# opens are written straight into (">>" keeps what the file held), a file or
# directory that cannot be read is an error with its reason, every failure
# names the directory given and why; a spreadsheet's CSV is read by its
# header's column names; a tagged file written in UTF-8 is taken as UTF-8.
source "$(dirname "$0")/tool_lib.sh"
# Runs a command; out holds what it wrote (both outputs), rc its status.
run() {
  set +e
  out="$("$@" 2>&1)"
  rc=$?
  set -e
}
# The plants of a book, one name a line, from its CSV export.
names() { "$bin/tendril-export" "$1" - --csv 2>/dev/null | tail -n +2 | cut -d, -f1 | tr -d '"\r'; }

newbook "$work/sample" "Sample" SAMPLE
"$bin/tendril-import" "$work/sample" "$src/data/books/sample/plants.txt" >/dev/null
"$bin/tendril-export" "$work/sample" "$work/sample.txt" >/dev/null

# Standard output as "-", as /dev/stdout appended to, as /proc/self/fd/1, and
# a pipe: the plants arrive, the summary goes to the error output, no file
# named "-" is made, and a log appended to keeps its earlier lines.
(cd "$work" && "$bin/tendril-export" sample - 2>"$work/err" >"$work/dash.txt") || fail "export to -"
cmp -s "$work/dash.txt" "$work/sample.txt" || fail "'-' is not standard output"
[ ! -e "$work/-" ] || fail "a file named - was made"
[ "$(cat "$work/err")" = "50 plants written to standard output" ] || fail "summary: $(cat "$work/err")"
printf 'earlier line\n' >"$work/log"
"$bin/tendril-export" "$work/sample" /dev/stdout >>"$work/log" 2>/dev/null || fail "export appended to a log"
[ "$(head -1 "$work/log")" = "earlier line" ] || fail "the log lost its earlier content: $(head -2 "$work/log")"
cmp -s <(tail -c +14 "$work/log") "$work/sample.txt" || fail "the log does not end with the export"
"$bin/tendril-export" "$work/sample" /proc/self/fd/1 2>/dev/null >"$work/fd.txt" || fail "export to /proc/self/fd/1"
cmp -s "$work/fd.txt" "$work/sample.txt" || fail "/proc/self/fd/1 does not hold the export"
"$bin/tendril-export" "$work/sample" "$work/sample.csv" --csv >/dev/null
"$bin/tendril-export" "$work/sample" - --csv 2>/dev/null | cat >"$work/piped.csv"
cmp -s "$work/piped.csv" "$work/sample.csv" || fail "CSV through a pipe"

# Reading: standard input as "-"; a directory, a missing file or a book
# directory that does not exist is one line with the reason, exit 1.
newbook "$work/piped" "Piped" PIPED
"$bin/tendril-import" "$work/piped" - <"$work/sample.txt" | grep -q '^50 plants added' || fail "import from -"
"$bin/tendril-import" "$work/piped" <(cat "$work/sample.txt") | grep -q '^50 plants added' || fail "import from a pipe"
run "$bin/tendril-import" "$work/piped" "$work"
[ $rc = 1 ] && [ "$out" = "tendril-import: cannot read $work: Is a directory" ] || fail "a directory as input ($rc): $out"
run "$bin/tendril-import" "$work/piped" "$work/none.txt"
[ $rc = 1 ] && [ "$out" = "tendril-import: cannot read $work/none.txt: No such file or directory" ] ||
  fail "a missing input ($rc): $out"
for tool in tendril-import tendril-export; do
  run "$bin/$tool" "$work/nonexist" "$work/sample.txt"
  [ $rc = 1 ] && [ "$out" = "$tool: $work/nonexist: No such file or directory" ] || fail "$tool on no directory ($rc): $out"
done
run "$bin/tendril-checkbook" "$work/nonexist"
[ $rc = 1 ] && [ "$out" = "tendril-checkbook: $work/nonexist: No such file or directory" ] ||
  fail "tendril-checkbook on no directory ($rc): $out"
run "$bin/tendril-checkbook" "$work/sample.txt"
[ $rc = 1 ] && [ "$out" = "tendril-checkbook: $work/sample.txt: Not a directory" ] || fail "checkbook on a file: $out"
run "$bin/tendril-newbook" "$work/nonexist" "T" T
[ $rc = 1 ] && [ "$out" = "tendril-newbook: $work/nonexist: No such file or directory" ] || fail "newbook: $out"
# A book in use is named by the directory given, not by the drive it is on.
exec 9>"$work/sample/.tendril-lock"
flock -n 9 || fail "cannot take the book lock for the test"
run "$bin/tendril-export" "$work/sample" "$work/locked.txt"
exec 9>&-
[ $rc = 1 ] || fail "a locked book exported"
grep -qF "the book in $work/sample" <<<"$out" || fail "the locked book is not named by its directory: $out"

# A spreadsheet's CSV: columns by their names in any order and case; one the
# book has no field for is named with its line; a row short of the header's
# columns is refused by line.
newbook "$work/sheet" "Sheet" SHEET
printf 'Description,NAME,zone,Colour,work task,Notes\r\nLikes shade,Fern,4-9,green,Jan: divide,Moist soil\r\n"Grey, soft",Lamb'"'"'s ear,4-8,grey,,\r\nshort,row\r\n' >"$work/sheet.csv"
run "$bin/tendril-import" "$work/sheet" "$work/sheet.csv"
[ $rc = 1 ] || fail "a refused row should fail the import ($rc): $out"
grep -q "^2 plants added to $work/sheet (.*sheet.csv read as CSV, UTF-8)$" <<<"$out" || fail "sheet import: $out"
grep -qF 'Line 1: column 4 "Colour" is no plant field' <<<"$out" || fail "the unknown column is not named: $out"
grep -qF 'Line 4: plant "row" refused: it has 2 fields, not 6' <<<"$out" || fail "the short row: $out"
[ "$(names "$work/sheet")" = "$(printf "Fern\nLamb's ear")" ] || fail "the sheet's plants: $(names "$work/sheet")"
# grep reads to the end (no -q): a reader that quits early would end the
# tool with SIGPIPE, which pipefail counts as a failure.
"$bin/tendril-export" "$work/sheet" - --csv 2>/dev/null | grep '^"Fern","Likes shade","4-9","","Jan: divide","Moist soil"' >/dev/null ||
  fail "Fern's fields: $("$bin/tendril-export" "$work/sheet" - --csv 2>/dev/null)"
# Without a Name column nothing is imported; with --no-header the columns
# are taken by position.
printf 'Fern,Likes shade,4-9,,,\r\nMoss,,,,,\r\n' >"$work/headless.csv"
newbook "$work/headless" "Headless" HEADLESS
run "$bin/tendril-import" "$work/headless" "$work/headless.csv"
[ $rc = 1 ] || fail "a CSV without a Name column should fail ($rc): $out"
grep -q '^Line 1: the header row has no Name column' <<<"$out" || fail "no Name column: $out"
[ -z "$(names "$work/headless")" ] || fail "plants were imported without a Name column: $(names "$work/headless")"
"$bin/tendril-import" "$work/headless" "$work/headless.csv" --no-header >/dev/null || fail "--no-header"
[ "$(names "$work/headless")" = "$(printf 'Fern\nMoss')" ] || fail "--no-header plants: $(names "$work/headless")"

# A tagged file written in UTF-8 is taken as UTF-8 and says so; one in code
# page 437 as before; --encoding names it outright; a character the PC
# character set lacks is named.
printf '<1>\nCaf\xc3\xa9 Ros\xc3\xa9\nClimbing, \xc2\xbd hardy\nZone 6 (-20\xc2\xb0F)\n\n<2>\n<3>\n\n' >"$work/utf8.txt"
newbook "$work/utf8" "UTF-8" UTF8
run "$bin/tendril-import" "$work/utf8" "$work/utf8.txt"
[ $rc = 0 ] && grep -q "^1 plants added to .* read as tagged, UTF-8)$" <<<"$out" || fail "UTF-8 tagged ($rc): $out"
"$bin/tendril-export" "$work/utf8" - 2>/dev/null | head -4 | tail -3 | sed 's/ *\r$//' >"$work/utf8.back"
[ "$(od -An -tx1 "$work/utf8.back" | tr -d ' \n')" = "$(printf 'Caf\x82 Ros\x82\nClimbing, \xab hardy\nZone 6 (-20\xf8F)\n' | od -An -tx1 | tr -d ' \n')" ] ||
  fail "UTF-8 not taken into the PC character set: $(od -c "$work/utf8.back")"
run "$bin/tendril-import" "$work/utf8" "$src/data/books/sample/plants.txt"
grep -q "read as tagged, code page 437)$" <<<"$out" || fail "code page 437 file: $out"
newbook "$work/forced" "Forced" FORCED
"$bin/tendril-import" "$work/forced" "$work/utf8.txt" --encoding=cp437 | grep -q "read as tagged, code page 437)$" ||
  fail "--encoding=cp437"
[ "$(names "$work/forced" | od -An -tx1 | tr -d ' \n')" = "$(printf 'Caf\xe2\x94\x9c\xe2\x8c\x90 Ros\xe2\x94\x9c\xe2\x8c\x90\n' | od -An -tx1 | tr -d ' \n')" ] ||
  fail "--encoding=cp437 should keep the bytes as they stand: $(names "$work/forced")"
printf '<1>\nEm\xe2\x80\x94dash\nd\nz\n\n<2>\n<3>\n\n<1>\nCaf\xc3\xa9\nd\nz\n\n<2>\n<3>\n\n' >"$work/emdash.txt"
run "$bin/tendril-import" "$work/utf8" "$work/emdash.txt"
[ $rc = 1 ] || fail "a character without a PC place should fail ($rc): $out"
grep -qF '"—" (U+2014), which the PC character set has no place for' <<<"$out" || fail "the em dash is not named: $out"
run "$bin/tendril-import" "$work/utf8" "$work/utf8.txt" --encoding=latin9
[ $rc = 2 ] || fail "an unknown encoding is a wrong call ($rc): $out"

echo PASS
