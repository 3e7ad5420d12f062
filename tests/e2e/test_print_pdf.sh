#!/usr/bin/env bash
# Printing to a PDF printer through the CUPS printing system as a user has it:
# a scheduler of the test's own with a queue whose driver is the system's text
# filter (texttopdf) and whose output is a PDF file. Hard Copy of All Plants
# (three plants, Form Feed on, one of them with é, ° and ½ in its fields) and
# Print Work List (its tasks behind "·" bullets) are read back with pdftotext:
# every line of each job is there with its characters, and the plants' PDF
# has one page per plant, no empty sheet after the last. The same jobs printed
# to a file printer are the reference, taken from code page 437 by iconv.
# Skipped where CUPS, its filters or poppler-utils are missing.
source "$(dirname "$0")/lib.sh"

for tool in pdftotext pdfinfo pdffonts iconv python3 fc-match; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP ($E2E_NAME): $tool is not installed (Debian package poppler-utils)"; exit 77; }
done
[ -x /usr/lib/cups/filter/texttopdf ] || { echo "SKIP ($E2E_NAME): no CUPS text filter (Debian package cups-filters)"; exit 77; }

e2e_make_home
# Three plants in code page 437: é is 82h, ° F8h, ½ ABh.
plants="$E2E_WORK/plants.txt"
plant() {
    local month
    printf '<1>\r\n%s\r\n%s\r\n%s\r\n%s\r\n<2>\r\n' "$1" "$2" "$3" "$4"
    for month in Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec; do printf '%s: %s\r\n' "$month" "$5"; done
    printf '<3>\r\n%s\r\n\r\n' "$6"
}
{
    plant $'Caf\x82 Ros\x82' $'Climbing rose, \xab hardy' $'Zone 6 (-20\xf8F)' 'rose:climber:' \
        $'Cut back by \xab at 5\xf8C' $'Rosa "Caf\x82 Ros\x82", 1998'
    plant 'Lavender' 'Grey-leaved herb' 'Zones 5-9' 'herb:' 'Trim lightly' 'Likes lime'
    plant 'Sweet Pea' 'Annual climber' 'Any zone' 'annual:climber:' 'Pick the flowers' 'Sow in autumn'
} >"$plants"
"$E2E_BIN/tendril-import" "$E2E_HOME" "$plants" >/dev/null

e2e_start_cups
# A PDF printer: the text filter turns a text job into PDF, which the file
# device takes as it is.
cat >"$E2E_CUPS/pdf.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "GARDNPDF.PPD"
*Manufacturer: "Tendril"
*Product: "(Garden PDF)"
*ModelName: "Tendril PDF printer"
*ShortNickName: "Tendril PDF printer"
*NickName: "Tendril PDF printer"
*PSVersion: "(3010.000) 0"
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
EOF
out="$E2E_CUPS/out/job.pdf"
"$E2E_LPADMIN" -p pdf -E -v "file://$out" -P "$E2E_CUPS/pdf.ppd" 2>/dev/null ||
    e2e_fail "cannot make the queue: $(tail -3 "$E2E_CUPS/log/error_log")"

# The lines of a job as text: blanks squeezed, empty lines and the form feeds
# left out (pdftotext ends every page with one).
job_lines() { tr -d '\r\f' | sed 's/  */ /g; s/^ //; s/ $//' | grep -v '^$' || true; }
# The PDF of the latest job, moved out of the way of the next one.
take_pdf() {
    e2e_wait_jobs pdf "$1"
    [ -s "$out" ] || e2e_fail "no PDF: $(tail -5 "$E2E_CUPS/log/error_log")"
    mv "$out" "$E2E_WORK/$2.pdf"
}
# The reference: the same jobs to a file printer, as the program writes them.
reference="$E2E_WORK/printout.txt"
cp "$E2E_HOME/TENDRIL.WLT" "$E2E_WORK/empty.wlt"
e2e_run_tendril TENDRIL_PRINTER="$reference" QUICK
e2e_pass_welcome
hard_copy_all() {
    e2e_send m
    e2e_wait_for "Hard Copy"
    e2e_send h
    e2e_wait_for "Please Select"
    e2e_send Enter
    e2e_wait_for "Start printing?"
    e2e_send y
    e2e_wait_for "Printing Complete"
    e2e_send Space
    e2e_wait_gone "Printing Complete"
    e2e_send Escape
    e2e_wait_gone "Soft Copy"
}
print_work_list() {
    e2e_send w
    e2e_wait_for "Include Plants on List"
    e2e_send i
    e2e_wait_for "All Plants"
    e2e_send Enter
    e2e_wait_for "Process complete"
    e2e_send Space
    e2e_wait_gone "Process complete"
    e2e_send p
    e2e_wait_for "Start printing?"
    e2e_send y
    e2e_wait_for "Printing Work List"
    e2e_wait_gone "Printing Work List"
}
hard_copy_all
cp "$reference" "$E2E_WORK/plants.ref" && : >"$reference"
print_work_list
cp "$reference" "$E2E_WORK/worklist.ref"
e2e_quit
grep -aq $'\xfa ' "$E2E_WORK/worklist.ref" || e2e_fail "the Work List holds no bullet: $(cat -v "$E2E_WORK/worklist.ref" | head -20)"

# The same jobs to the PDF queue, from the same empty Work List.
cp "$E2E_WORK/empty.wlt" "$E2E_HOME/TENDRIL.WLT"
e2e_run_tendril CUPS_SERVER="$CUPS_SERVER" TENDRIL_PRINTER=pdf QUICK
e2e_pass_welcome
hard_copy_all
take_pdf 1 plants
print_work_list
take_pdf 2 worklist
e2e_quit

# The text of a PDF. The text filter of cups-filters 1.x embeds its font
# without a ToUnicode map, which pdftotext needs: its glyph numbers are then
# read from the pages and through the font's cmap (the font fontconfig gives
# the filter for "monospace").
pdf_text() {
    if pdffonts "$1" | grep -q 'CID TrueType *Identity-H *yes *[a-z]* *no'; then
        python3 "$E2E_SRC/tests/e2e/pdf_glyph_text.py" "$1" "$(fc-match -f '%{file}' monospace)"
    else
        pdftotext -enc UTF-8 "$1" -
    fi
}
for job in plants worklist; do
    pdf_text "$E2E_WORK/$job.pdf" >"$E2E_WORK/$job.txt"
    want="$(iconv -f CP437 -t UTF-8 "$E2E_WORK/$job.ref" | job_lines)"
    got="$(job_lines <"$E2E_WORK/$job.txt")"
    [ "$got" = "$want" ] || e2e_fail "$job: the PDF's lines differ from the job's: $(diff <(echo "$want") <(echo "$got") | head -20)"
done
squeezed() { sed 's/  */ /g' "$E2E_WORK/$1.txt"; }
for text in "Plant Name : Café Rosé" "Climbing rose, ½ hardy" "Zone : Zone 6 (-20°F)" 'Rosa "Café Rosé", 1998'; do
    grep -qF "$text" <<<"$(squeezed plants)" || e2e_fail "the plants' PDF lacks '$text'"
done
grep -qF "· Cut back by ½ at 5°C" <<<"$(squeezed worklist)" || e2e_fail "the Work List's PDF lacks its bulleted task"
# Form Feed on: a page per plant and none empty after the last.
e2e_equal "$(pdfinfo "$E2E_WORK/plants.pdf" | awk '/^Pages:/ {print $2}')" 3 "pages of three plants"
e2e_equal "$(pdfinfo "$E2E_WORK/worklist.pdf" | awk '/^Pages:/ {print $2}')" 1 "pages of the Work List"
e2e_pass
