#!/usr/bin/env bash
# A plant imported with a Work Task of three lines: the Alter Plant form
# shows the three lines and the labels of April to December, none blank;
# saved without a change, the plant exports exactly as before.
source "$(dirname "$0")/lib.sh"
e2e_make_home

expect_cells() { e2e_equal "$(e2e_cells "$1" "$2" "$3")" "$4" "${5:-row $1}"; }

printf '<1>\r\nDianthus\r\nPinks for the border\r\n5-9\r\nperennial:\r\n<2>\r\nJan: order seed\r\nFeb:\r\nMar: sow\r\n<3>\r\nScented.\r\n\r\n' \
  >"$E2E_WORK/plant.txt"
"$E2E_BIN/tendril-import" "$E2E_HOME" "$E2E_WORK/plant.txt" >/dev/null || e2e_fail "tendril-import"
"$E2E_BIN/tendril-export" "$E2E_HOME" "$E2E_WORK/before.txt" >/dev/null || e2e_fail "tendril-export before"

e2e_start_tendril
e2e_send p a
e2e_wait_for "Select Plant to Alter"
e2e_send a
e2e_wait_for "Alter existing Plant"
expect_cells 11 53 67 "Jan: order seed"
expect_cells 13 53 60 "Mar: sow"
row=14
for label in Apr May Jun Jul Aug Sep Oct Nov Dec; do
    expect_cells "$row" 53 56 "$label:" "the $label label after the three lines"
    row=$((row + 1))
done
e2e_send s
e2e_wait_for "Save altered plant ?"
e2e_send y
e2e_wait_for "Updating Tendril ..."
e2e_wait_gone "Updating Tendril ..."
e2e_wait_for "Select Plant to Alter"
e2e_send Escape
e2e_wait_gone "Select Plant to Alter"
e2e_quit

"$E2E_BIN/tendril-export" "$E2E_HOME" "$E2E_WORK/after.txt" >/dev/null || e2e_fail "tendril-export after"
cmp -s "$E2E_WORK/before.txt" "$E2E_WORK/after.txt" ||
  e2e_fail "the unchanged alteration changed the plant: $(diff "$E2E_WORK/before.txt" "$E2E_WORK/after.txt" | head -20)"
work_task="$(sed -n '/^<2>/,/^<3>/p' "$E2E_WORK/after.txt" | tr -d '\r' | sed 's/ *$//')"
e2e_equal "$work_task" $'<2>\nJan: order seed\nFeb:\nMar: sow\n<3>' "the exported Work Task"
e2e_check_book '^1 plants, .* 0 faults$'
e2e_pass
