#!/usr/bin/env bash
# Printing through the CUPS printing system: a scheduler of the test's own
# (in a private directory, on a socket of its own) with a queue whose device
# is a file. Hard Copy of the Tag List in the built program is one job in
# that queue and arrives in the file whole; without a printer setting, Print
# on the view page goes to the default queue; with the scheduler stopped, the
# next Hard Copy shows "Printer may not be connected" and prints nothing.
# Without the CUPS scheduler and client programs the test is skipped.
source "$(dirname "$0")/lib.sh"

for tool in cupsd lp lpstat lpadmin; do
    if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
        echo "SKIP ($E2E_NAME): $tool is not installed (Debian packages cups-daemon, cups-client)"
        exit 77
    fi
done
cupsd_bin="$(command -v cupsd || echo /usr/sbin/cupsd)"
lpadmin_bin="$(command -v lpadmin || echo /usr/sbin/lpadmin)"
[ -d /usr/lib/cups/daemon ] || { echo "SKIP ($E2E_NAME): no CUPS daemon programs"; exit 77; }
[ -f /usr/share/cups/mime/mime.types ] || { echo "SKIP ($E2E_NAME): no CUPS MIME types (cups-server-common)"; exit 77; }

e2e_make_home
"$E2E_BIN/tendril-import" "$E2E_HOME" "$E2E_SRC/data/books/sample/plants.txt" >/dev/null
{ e2e_tag_entry 4 "Eastern Redbud"; e2e_tag_entry 2 "Japanese Maple"; head -c $((18 * 55)) /dev/zero; } >"$E2E_HOME/TENDRIL.TAG"

# The scheduler's own directories. Filters run as another user, who must be
# able to reach them.
cups="$E2E_WORK/cups"
mkdir -p "$cups"/{conf,spool,cache,state,log,out,bin/filter}
chmod 755 "$E2E_WORK" "$cups" "$cups/bin" "$cups/bin/filter"
ln -s /usr/lib/cups/daemon "$cups/bin/daemon"
ln -s /usr/lib/cups/backend "$cups/bin/backend"
[ -d /usr/lib/cups/notifier ] && ln -s /usr/lib/cups/notifier "$cups/bin/notifier"
# The printer's driver: it passes the job to the device unchanged.
printf '#!/bin/sh\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' >"$cups/bin/filter/passthru"
chmod 755 "$cups/bin/filter/passthru"
socket="$cups/cups.sock"
cat >"$cups/conf/cupsd.conf" <<EOF
Listen $socket
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
EOF
cat >"$cups/conf/cups-files.conf" <<EOF
FileDevice Yes
ServerRoot $cups/conf
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/spool
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
ServerBin $cups/bin
DataDir /usr/share/cups
EOF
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

export CUPS_SERVER="$socket"
"$cupsd_bin" -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" >"$cups/log/stdout" 2>&1 &
cupsd_pid=$!
stop_cupsd() {
    if [ -n "${cupsd_pid:-}" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
        cupsd_pid=""
    fi
}
trap 'stop_cupsd; e2e_exit' EXIT
for ((i = 0; i < 250; i++)); do
    lpstat -r 2>/dev/null | grep -q 'scheduler is running' && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.02
done
if ! lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
    echo "SKIP ($E2E_NAME): the CUPS scheduler cannot run here: $(tail -3 "$cups/log/stdout" "$cups/log/error_log" 2>/dev/null | tr '\n' ' ')"
    exit 77
fi
out="$cups/out/garden.out"
"$lpadmin_bin" -p garden -E -v "file://$out" -P "$cups/garden.ppd" 2>/dev/null ||
    e2e_fail "cannot make the queue: $(tail -3 "$cups/log/error_log")"
lpstat -a garden | grep -q '^garden accepting requests' || e2e_fail "the queue does not accept jobs"

e2e_run_tendril CUPS_SERVER="$socket" TENDRIL_PRINTER=garden QUICK
e2e_pass_welcome

e2e_hard_copy_tag_list
e2e_wait_for "Printing Complete"
e2e_send Space
e2e_wait_gone "Printing Complete"

# The job leaves the queue once the device has it all.
for ((i = 0; i < 500; i++)); do
    [ "$(lpstat -W completed -o garden 2>/dev/null | grep -c '^garden-')" -ge 1 ] && [ -z "$(lpstat -o garden)" ] && break
    sleep 0.02
done
e2e_equal "$(lpstat -W completed -o garden | grep -c '^garden-')" 1 "jobs queued for one Hard Copy"
[ -s "$out" ] || e2e_fail "the queue's device file is empty: $(tail -5 "$cups/log/error_log")"
indent="                 "
today="$(LC_ALL=C date '+%B %-d,%Y')"
e2e_equal "$(sed -n 2p "$out" | tr -d '\r')" "$indent Tendril       $today        Page 1 " "page header"
names="$(grep -a ' Plant Name : ' "$out" | sed 's/ *\r$//; s/.*Plant Name : //' | tr '\n' '|')"
e2e_equal "$names" "Eastern Redbud|Japanese Maple|" "plants in Tag List order"
e2e_equal "$(grep -c $'^\f\r$' "$out")" 2 "form feeds"
e2e_equal "$(tail -c 3 "$out" | od -An -c | tr -s ' ')" ' \f \r \n' "end of the job"

e2e_quit

# Without a setting the default queue takes the job: Print on the view page.
"$lpadmin_bin" -d garden
e2e_run_tendril CUPS_SERVER="$socket" QUICK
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
for ((i = 0; i < 500; i++)); do
    [ "$(lpstat -W completed -o garden 2>/dev/null | grep -c '^garden-')" -ge 2 ] && [ -z "$(lpstat -o garden)" ] && break
    sleep 0.02
done
e2e_equal "$(lpstat -W completed -o garden | grep -c '^garden-')" 2 "jobs after the second print"
names="$(grep -a ' Plant Name : ' "$out" | sed 's/ *\r$//; s/.*Plant Name : //' | tr '\n' '|')"
e2e_equal "$names" "African Violet|" "the plant on the view page"
e2e_send Escape
e2e_wait_gone "View Complete Plant"
e2e_send Escape
e2e_wait_gone "View Plants"

# The scheduler gone: the status check finds no printer.
stop_cupsd
e2e_hard_copy_tag_list
e2e_wait_for "Printer may not be connected"
e2e_send Space
e2e_wait_gone "Printer may not be connected"
e2e_expect_not "Printing Complete"
e2e_quit
e2e_pass
