#!/usr/bin/env bash
# Printing through the CUPS printing system: a scheduler of the test's own
# (in a private directory, on a socket of its own) with a queue whose device
# is a file (its driver passes the job on unchanged). Hard Copy of the Tag List in the built program is one job in
# that queue and arrives in the file whole; without a printer setting, Print
# on the view page goes to the default queue; with the scheduler stopped, the
# next Hard Copy shows "Printer may not be connected" and prints nothing.
# Without the CUPS scheduler and client programs the test is skipped.
source "$(dirname "$0")/lib.sh"

e2e_make_home
"$E2E_BIN/tendril-import" "$E2E_HOME" "$E2E_SRC/data/books/sample/plants.txt" >/dev/null
{ e2e_tag_entry 4 "Eastern Redbud"; e2e_tag_entry 2 "Japanese Maple"; head -c $((18 * 55)) /dev/zero; } >"$E2E_HOME/TENDRIL.TAG"

e2e_start_cups
cups="$E2E_CUPS"
# The printer's driver: it passes the job to the device unchanged.
printf '#!/bin/sh\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' >"$cups/bin/filter/passthru"
chmod 755 "$cups/bin/filter/passthru"
cat >"$cups/garden.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "GARDEN.PPD"
*Manufacturer: "Tendril"
*Product: "(Garden)"
*ModelName: "Tendril garden printer"
*ShortNickName: "Tendril garden printer"
*NickName: "Tendril garden printer"
*PSVersion: "(3010.000) 0"
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 passthru"
*cupsFilter: "text/plain 0 passthru"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
EOF

out="$cups/out/garden.out"
"$E2E_LPADMIN" -p garden -E -v "file://$out" -P "$cups/garden.ppd" 2>/dev/null ||
    e2e_fail "cannot make the queue: $(tail -3 "$cups/log/error_log")"
lpstat -a garden | grep -q '^garden accepting requests' || e2e_fail "the queue does not accept jobs"

e2e_run_tendril CUPS_SERVER="$CUPS_SERVER" TENDRIL_PRINTER=garden QUICK
e2e_pass_welcome

e2e_hard_copy_tag_list
e2e_wait_for "Printing Complete"
e2e_send Space
e2e_wait_gone "Printing Complete"

# The job leaves the queue once the device has it all.
e2e_wait_jobs garden 1
e2e_equal "$(lpstat -W completed -o garden | grep -c '^garden-')" 1 "jobs queued for one Hard Copy"
[ -s "$out" ] || e2e_fail "the queue's device file is empty: $(tail -5 "$cups/log/error_log")"
indent="                 "
today="$(LC_ALL=C date '+%B %-d,%Y')"
e2e_equal "$(sed -n 2p "$out" | tr -d '\r')" "$indent Tendril       $today        Page 1 " "page header"
names="$(grep -a ' Plant Name : ' "$out" | sed 's/ *\r$//; s/.*Plant Name : //' | tr '\n' '|')"
e2e_equal "$names" "Eastern Redbud|Japanese Maple|" "plants in Tag List order"
# Form Feed is on: one between the plants, none after the last, which would
# only eject an empty sheet.
e2e_equal "$(grep -c $'^\f\r$' "$out")" 1 "form feeds"
e2e_equal "$(tail -c 3 "$out" | od -An -c | tr -s ' ')" ' \r \n' "end of the job"

e2e_quit

# Without a setting the default queue takes the job: Print on the view page.
"$E2E_LPADMIN" -d garden
e2e_run_tendril CUPS_SERVER="$CUPS_SERVER" QUICK
e2e_pass_welcome
e2e_send p
e2e_wait_for "View Plants"
e2e_send v
e2e_wait_for "View Complete Plant"
e2e_send p
e2e_wait_for "Start printing?"
e2e_send y
e2e_wait_for "Printing Plant"
e2e_wait_gone "Printing Plant"
e2e_wait_jobs garden 2
e2e_equal "$(lpstat -W completed -o garden | grep -c '^garden-')" 2 "jobs after the second print"
names="$(grep -a ' Plant Name : ' "$out" | sed 's/ *\r$//; s/.*Plant Name : //' | tr '\n' '|')"
e2e_equal "$names" "African Violet|" "the plant on the view page"
e2e_send Escape
e2e_wait_gone "View Complete Plant"
e2e_send Escape
e2e_wait_gone "View Plants"

# The scheduler gone: the status check finds no printer.
e2e_stop_cups
e2e_hard_copy_tag_list
e2e_wait_for "Printer may not be connected"
e2e_send Space
e2e_wait_gone "Printer may not be connected"
e2e_expect_not "Printing Complete"
e2e_quit
e2e_pass
