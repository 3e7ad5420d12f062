#!/usr/bin/env bash
# The assembled home: every file in place with its size, both books pass the
# integrity check, and assembling again never replaces what a home holds.
set -euo pipefail
src="${TENDRIL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
bin="${TENDRIL_BINARY_DIR:-$src/build}"
export TENDRIL_BINARY_DIR="$bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
size_of() { stat -c %s "$1"; }
expect_size() { [ "$(size_of "$1")" -eq "$2" ] || fail "$1 is $(size_of "$1") bytes, expected $2"; }

home="$work/home"
bash "$src/scripts/make-home.sh" "$home"

expect_size "$home/TENDRIL.CFG" 2533
for f in TENDRIL.NPD TENDRIL.WLT TENDRIL.M01; do expect_size "$home/$f" 3; done
expect_size "$home/TENDRIL.M02" $((12 * 49 + 3))
head -c 5 "$home/TENDRIL.M02" | grep -q '^Jan: $' || fail "TENDRIL.M02 does not start with Jan:"
for dir in "$home" "$home/SAMPLE"; do
  for f in TENDRIL.DB1 TENDRIL.DB2 TENDRIL.DX1 TENDRIL.DX2; do [ -f "$dir/$f" ] || fail "$dir/$f missing"; done
  expect_size "$dir/TENDRIL.TAG" 1100
done
expect_size "$home/TENDRIL.DB1" 484
# The topic texts: a header of two counts and a scrambled text of some size.
for f in "$home/TENDRIL.HLP" "$home/TENDRIL.QGU" "$home/SAMPLE/TENDRIL.TIP"; do
  [ -f "$f" ] || fail "$f missing"
  [ "$(size_of "$f")" -gt 1000 ] || fail "$f is only $(size_of "$f") bytes"
done
[ ! -e "$home/TENDRIL.TIP" ] || fail "the Main Book has Tips & Hints"
[ "$(size_of "$home/SAMPLE/TENDRIL.DB1")" -ge $((484 + 40 * 242)) ] || fail "the Sample Book holds fewer than 40 plants"
[ -x "$bin/tendril-check" ] || fail "tendril-check is not built"
"$bin/tendril-check" "$home" || fail "tendril-check finds faults in the Main Book"
"$bin/tendril-check" "$home/SAMPLE" || fail "tendril-check finds faults in the Sample Book"
# The book list of the configuration names the Sample Book (entry 1 at 283).
[ "$(dd if="$home/TENDRIL.CFG" bs=1 skip=283 count=1 2>/dev/null | od -An -tu1 | tr -d ' ')" = 0 ] ||
  fail "book list entry 1 is not in use"
dd if="$home/TENDRIL.CFG" bs=1 skip=293 count=20 2>/dev/null | grep -q 'Tendril Sample Book' ||
  fail "book list entry 1 is not the Tendril Sample Book"
[ -z "$(find "$home" -name '.assembling*')" ] || fail "staging directory left behind"

# A second assembly leaves a home with data exactly as it is.
printf 'My own note\r\n\x1a\r\n' > "$home/TENDRIL.NPD"
before="$(cd "$home" && find . -type f -exec sha256sum {} + | sort)"
bash "$src/scripts/make-home.sh" "$home"
after="$(cd "$home" && find . -type f -exec sha256sum {} + | sort)"
[ "$before" = "$after" ] || fail "a second assembly changed the home"

# A home whose configuration went missing keeps its books and texts; only
# what is missing is put back.
rm "$home/TENDRIL.CFG" "$home/TENDRIL.WLT"
bash "$src/scripts/make-home.sh" "$home"
expect_size "$home/TENDRIL.CFG" 2533
expect_size "$home/TENDRIL.WLT" 3
grep -q 'My own note' "$home/TENDRIL.NPD" || fail "the NotePad was replaced"
after="$(cd "$home" && find . -type f ! -name TENDRIL.CFG ! -name TENDRIL.WLT -exec sha256sum {} + | sort)"
before="$(echo "$before" | grep -v -e 'TENDRIL.CFG$' -e 'TENDRIL.WLT$')"
[ "$before" = "$after" ] || fail "the books changed when the configuration was put back"

# A lower-case configuration counts as one: the home is left alone.
other="$work/other"
mkdir -p "$other"
echo keep > "$other/tendril.cfg"
bash "$src/scripts/make-home.sh" "$other"
[ "$(ls "$other")" = "tendril.cfg" ] || fail "a home with tendril.cfg was assembled over"
echo "home assembled and checked"
