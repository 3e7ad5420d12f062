#!/usr/bin/env bash
# The importer's progress line: on a terminal it shows the plants added and
# the bytes read of the file's size, and is cleared before the closing line;
# with its output in a file or a pipe it prints the closing line alone.
source "$(dirname "$0")/tool_lib.sh"
command -v script >/dev/null || { echo "SKIP: script(1) is not installed"; exit 77; }

for i in $(seq 1 300); do
  printf '<1>\r\nPlant %d\r\nA plant\r\n5-9\r\nshrub:\r\n<2>\r\nMar: prune\r\n<3>\r\nReference of %d.\r\n\r\n' "$i" "$i"
done >"$work/plants.txt"
size="$(stat -c %s "$work/plants.txt")"

mkdir "$work/a" "$work/b"
"$bin/tendril-newbook" "$work/a" "Terminal" A >/dev/null
"$bin/tendril-newbook" "$work/b" "File" B >/dev/null

script -qec "'$bin/tendril-import' '$work/a' '$work/plants.txt'" "$work/typescript" >/dev/null </dev/null ||
  fail "the import on a terminal failed: $(cat "$work/typescript")"
grep -qa "300 plants added, $size of $size bytes read" "$work/typescript" ||
  fail "no progress line on the terminal: $(cat -v "$work/typescript")"
grep -qa $'\r\x1b\[K300 plants added to ' "$work/typescript" ||
  fail "the progress line is not cleared before the closing line: $(cat -v "$work/typescript")"

"$bin/tendril-import" "$work/b" "$work/plants.txt" >"$work/out.txt"
[ "$(cat "$work/out.txt")" = "300 plants added to $work/b ($work/plants.txt read as tagged, code page 437)" ] || fail "output to a file: $(cat -v "$work/out.txt")"
"$bin/tendril-check" "$work/a" >/dev/null || fail "tendril-check finds faults in the imported book"
echo PASS
