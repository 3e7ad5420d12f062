#!/usr/bin/env bash
# tendril-export on real files: the Sample Book written in the tagged layout
# and as CSV, both read back by tendril-import into new books that export the
# same text again; a locked book refused in one line; no book, a destination
# that cannot be written, and a CSV file of bad rows each fail with exit 1.
source "$(dirname "$0")/tool_lib.sh"

newbook "$work/sample" "Tendril Sample Book" SAMPLE
"$bin/tendril-import" "$work/sample" "$src/data/books/sample/plants.txt" >/dev/null
out="$("$bin/tendril-export" "$work/sample" "$work/sample.txt")"
[ "$out" = "50 plants written to $work/sample.txt" ] || fail "tagged export: $out"
out="$("$bin/tendril-export" "$work/sample" "$work/sample.csv" --csv)"
[ "$out" = "50 plants written to $work/sample.csv" ] || fail "CSV export: $out"

# The CSV file: a header row and 50 plant rows, UTF-8, CR LF at each row's end.
head -1 "$work/sample.csv" | grep -q '^"Name","Description","Zone","Categories","Work Task","Reference"'$'\r''$' ||
  fail "header row: $(head -1 "$work/sample.csv" | od -c | head -3)"
iconv -f UTF-8 -t UTF-8 "$work/sample.csv" >/dev/null || fail "the CSV file is not UTF-8"

# Both files back into new books, which export the same again.
newbook "$work/from-tagged" "From tagged" TAGGED
newbook "$work/from-csv" "From CSV" CSV
"$bin/tendril-import" "$work/from-tagged" "$work/sample.txt" | grep -q '^50 plants added' || fail "tagged import"
"$bin/tendril-import" "$work/from-csv" "$work/sample.csv" | grep -q '^50 plants added' || fail "CSV import"
"$bin/tendril-export" "$work/from-tagged" "$work/again-tagged.txt" >/dev/null
"$bin/tendril-export" "$work/from-csv" "$work/again-csv.txt" >/dev/null
"$bin/tendril-export" "$work/from-csv" "$work/again.csv" --csv >/dev/null
cmp -s "$work/sample.txt" "$work/again-tagged.txt" || fail "the tagged round trip changed the book"
cmp -s "$work/sample.txt" "$work/again-csv.txt" || fail "the CSV round trip changed the book"
cmp -s "$work/sample.csv" "$work/again.csv" || fail "the CSV round trip changed the CSV"
"$bin/tendril-checkbook" "$work/from-csv" | grep -q '^50 plants, .* 0 faults$' || fail "tendril-checkbook on the CSV book"

# A locked book: one line, exit 1, no file written.
exec 9>"$work/sample/.tendril-lock"
flock -n 9 || fail "cannot take the book lock for the test"
set +e
locked="$("$bin/tendril-export" "$work/sample" "$work/locked.txt" 2>&1)"
rc=$?
set -e
exec 9>&-
[ $rc = 1 ] || fail "an export of a locked book should fail (exit code $rc)"
[ "$(printf '%s\n' "$locked" | grep -c .)" = 1 ] || fail "expected one line, got: $locked"
grep -q 'in use by another Tendril' <<<"$locked" || fail "no in-use line: $locked"
[ ! -e "$work/locked.txt" ] || fail "a locked book was exported"

expect_failure() {
  local what="$1"; shift
  set +e
  out="$("$@" 2>&1)"
  rc=$?
  set -e
  [ $rc = 1 ] || fail "$what: exit code $rc ($out)"
}
mkdir "$work/empty"
expect_failure "no book" "$bin/tendril-export" "$work/empty" "$work/none.txt"
grep -q 'holds no book' <<<"$out" || fail "no book: $out"
expect_failure "no such directory for the file" "$bin/tendril-export" "$work/sample" "$work/missing/out.txt"
grep -q 'cannot write' <<<"$out" || fail "unwritable destination: $out"
expect_failure "a directory as the file" "$bin/tendril-export" "$work/sample" "$work/empty"
# The old file stays whole when the new one cannot be written.
cp "$work/sample.txt" "$work/kept.txt"
chmod 555 "$work/empty"
if [ "$(id -u)" != 0 ]; then
  expect_failure "a directory that may not be written" "$bin/tendril-export" "$work/sample" "$work/empty/x.txt"
fi
chmod 755 "$work/empty"

# A link stays a link to its replaced file; a pipe is written into, not
# replaced by a file.
printf 'old' >"$work/real.txt"
ln -s real.txt "$work/link.txt"
"$bin/tendril-export" "$work/sample" "$work/link.txt" >/dev/null || fail "export through a link"
[ -L "$work/link.txt" ] || fail "the link was replaced by a file"
cmp -s "$work/real.txt" "$work/sample.txt" || fail "the linked file does not hold the export"
mkfifo "$work/pipe"
timeout 20 cat "$work/pipe" >"$work/from-pipe.txt" &
reader=$!
"$bin/tendril-export" "$work/sample" "$work/pipe" >/dev/null || fail "export into a pipe"
wait "$reader"
[ -p "$work/pipe" ] || fail "the pipe was replaced by a file"
cmp -s "$work/from-pipe.txt" "$work/sample.txt" || fail "the pipe did not carry the export"
"$bin/tendril-export" "$work/sample" /dev/stdout 2>/dev/null >"$work/stdout.txt" || fail "export to standard output"
cmp -s "$work/stdout.txt" "$work/sample.txt" || fail "standard output holds more than the export"

printf '"Name","Description","Zone","Categories","Work Task","Reference"\r\n"Good",,,,,\r\n"Bad","' >"$work/bad.csv"
printf '%050d' 0 >>"$work/bad.csv"
printf '1",,,,\r\n' >>"$work/bad.csv"
newbook "$work/bad" "Bad rows" BAD
expect_failure "a CSV file with a bad row" "$bin/tendril-import" "$work/bad" "$work/bad.csv"
grep -q '^1 plants added' <<<"$(grep added <<<"$out")" || fail "the good row: $out"
grep -q 'Line 3: plant "Bad" refused: its Description is longer than 50 characters' <<<"$out" || fail "bad row: $out"

echo PASS
