#!/usr/bin/env bash
# The book tools on real files: a new book has the sizes of an empty book,
# the importer adds the plants of a tagged file and names the ones it
# refuses, a new book is never made over an existing one, and the books
# made pass the checks (tendril-checkbook, and the engine's tendril-check
# where it is built).
source "$(dirname "$0")/tool_lib.sh"

"$bin/tendril-newbook" "$work" "Garden Notes" NOTES >/dev/null
[ "$(stat -c %s "$work/TENDRIL.DB1")" = 484 ] || fail "TENDRIL.DB1 is not 484 bytes"
[ "$(stat -c %s "$work/TENDRIL.TAG")" = 1100 ] || fail "TENDRIL.TAG is not 1100 bytes"

printf '<1>\r\nYarrow\r\nFlat white flower heads\r\n3-9\r\nperennial:dry weather:\r\n<2>\r\nJan:\r\nFeb:\r\nMar: divide clumps\r\n<3>\r\nFull sun, any soil.\r\n\r\n' >"$work/plants.txt"
printf '<1>\n\001Bad name\nd\nz\n\n<2>\n<3>\n\n<1>\nZinnia\nAnnual\n\nannuals:\n<2>\n<3>\nSow after frost.\n' >>"$work/plants.txt"
set +e
out="$("$bin/tendril-import" "$work" "$work/plants.txt" 2>&1)"
rc=$?
set -e
[ $rc = 1 ] || fail "the importer should report the refused plant (exit code $rc)"
grep -q '2 plants added' <<<"$out" || fail "expected 2 plants added: $out"
grep -qF 'plant "\x01Bad name" refused' <<<"$out" || fail "the refused plant is not named (its control character spelt out): $out"

"$bin/tendril-checkbook" "$work" | grep -q '^2 plants, .* 0 faults$' || fail "tendril-checkbook: $("$bin/tendril-checkbook" "$work")"
if [ -x "$bin/tendril-check" ]; then
  "$bin/tendril-check" "$work" >/dev/null || fail "tendril-check finds faults in the new book"
  set +e
  nodir="$("$bin/tendril-check" "$work/none" 2>&1)"
  rc=$?
  set -e
  [ $rc = 2 ] || fail "tendril-check on a missing directory: exit code $rc"
  [ "$nodir" = "tendril-check: $work/none: No such file or directory" ] || fail "tendril-check on a missing directory: $nodir"
fi

# A file that is not a tagged export adds nothing and fails; an empty file
# adds nothing and succeeds.
printf 'Yarrow\nFlat white flower heads\n' >"$work/untagged.txt"
set +e
untagged="$("$bin/tendril-import" "$work" "$work/untagged.txt" 2>&1)"
rc=$?
set -e
[ $rc = 1 ] || fail "an import of an untagged file should fail (exit code $rc): $untagged"
grep -q 'holds no plant in the tagged layout' <<<"$untagged" || fail "no line for the untagged file: $untagged"
: >"$work/empty.txt"
"$bin/tendril-import" "$work" "$work/empty.txt" | grep -q '^0 plants added' || fail "an empty file should import nothing"

# An import into a directory without a book fails and makes no files.
mkdir "$work/nobook"
set +e
nobook="$("$bin/tendril-import" "$work/nobook" "$work/plants.txt" 2>&1)"
rc=$?
set -e
[ $rc = 1 ] || fail "an import without a book should fail (exit code $rc): $nobook"
[ -z "$(ls -A "$work/nobook")" ] || fail "an import without a book made files: $(ls -A "$work/nobook")"

# A new book over a book that exists is refused and leaves it whole.
kept="$(md5sum "$work"/TENDRIL.*)"
set +e
again="$("$bin/tendril-newbook" "$work" "Other" OTHER 2>&1)"
rc=$?
set -e
[ $rc = 1 ] || fail "tendril-newbook over an existing book should fail (exit code $rc)"
grep -q 'already holds a book' <<<"$again" || fail "no refusal line: $again"
[ "$kept" = "$(md5sum "$work"/TENDRIL.*)" ] || fail "tendril-newbook changed an existing book"

# A second importer on a book that is open elsewhere ends with one line and
# leaves the files alone.
before="$(md5sum "$work"/TENDRIL.DB1 "$work"/TENDRIL.DX2)"
exec 9>"$work/.tendril-lock"
flock -n 9 || fail "cannot take the book lock for the test"
set +e
locked="$("$bin/tendril-import" "$work" "$work/plants.txt" 2>&1)"
rc=$?
set -e
exec 9>&-
[ $rc = 1 ] || fail "an import into a locked book should fail (exit code $rc)"
[ "$(printf '%s\n' "$locked" | grep -c .)" = 1 ] || fail "expected one line, got: $locked"
grep -q 'in use by another Tendril' <<<"$locked" || fail "no in-use line: $locked"
[ "$before" = "$(md5sum "$work"/TENDRIL.DB1 "$work"/TENDRIL.DX2)" ] || fail "a locked book was changed"
# A book file the engine refuses ends the import in the error screen, which
# is a failure for the tool, not a success.
mkdir "$work/damaged"
"$bin/tendril-newbook" "$work/damaged" "Damaged" DAMAGED >/dev/null
head -c 3000 /dev/zero | tr '\0' 'x' >"$work/damaged/TENDRIL.DX2"
set +e
damaged="$("$bin/tendril-import" "$work/damaged" "$work/plants.txt" 2>&1)"
rc=$?
set -e
[ $rc = 1 ] || fail "an import into a damaged book should fail (exit code $rc): $damaged"
grep -q 'Critical error has occured!' <<<"$damaged" || fail "no error screen: $damaged"

echo PASS
