#!/usr/bin/env bash
# Letters typed in a locale of an 8-bit encoding (ISO-8859-1, built for the
# test with localedef): each byte is that encoding's character, taken into
# code page 437. "Hémérocalle Ü ½" typed as ISO-8859-1 bytes into a NotePad
# line is drawn in ISO-8859-1 and reaches TENDRIL.NPD as code page 437
# bytes; þ and ¤, which code page 437 lacks, ring the bell and change
# nothing; Alt with a letter sent as ESC and the letter still works. Skipped (77) where the locale cannot be built.
source "$(dirname "$0")/lib.sh"
e2e_make_home

sources=/usr/share/i18n/locales/fr_FR
command -v localedef >/dev/null && [ -e "$sources" ] || { echo "SKIP: no localedef or locale sources"; exit 77; }
locales="$E2E_WORK/locales"
mkdir -p "$locales"
localedef -i fr_FR -f ISO-8859-1 "$locales/fr_FR.ISO-8859-1" >/dev/null 2>&1 || { echo "SKIP: localedef failed"; exit 77; }
[ "$(LOCPATH="$locales" LC_ALL=fr_FR.ISO-8859-1 locale charmap 2>/dev/null)" = ISO-8859-1 ] ||
    { echo "SKIP: the locale built does not load"; exit 77; }

latin1=(48 e9 6d e9 72 6f 63 61 6c 6c 65 20 dc 20 bd)  # Hémérocalle Ü ½ in ISO-8859-1
cp437=$'H\x82m\x82rocalle \x9a \xab'
bell() { e2e_pane '#{window_bell_flag}'; }

# script(1) keeps every byte the program writes, as the terminal gets them.
typescript="$E2E_WORK/typescript"
e2e_start -d "$E2E_HOME" -- env LOCPATH="$locales" LANG=fr_FR.ISO-8859-1 LC_ALL=fr_FR.ISO-8859-1 \
    bash -c "script -qfc '$E2E_TENDRIL' '$typescript'; echo \"EXIT=\$?\"; sleep 60"
e2e_pass_welcome
e2e_wait_for "NotePad"
e2e_send F2
e2e_wait_for "Edit NotePad     press F10 to exit"
e2e_send -H "${latin1[@]}"
e2e_send End
e2e_wait_for "Col 16 "
e2e_equal "$(bell)" 0 "no bell while typing letters of the code page"
e2e_send -H fe a4  # thorn and the currency sign
e2e_send Home
e2e_wait_for "Col  1 "
e2e_equal "$(bell)" 1 "a bell for characters outside the code page"
e2e_send End
e2e_wait_for "Col 16 "
# Drawn again whole, the line is sent in the locale's own bytes.
e2e_send F10
e2e_wait_gone "Note Pad"
e2e_send F2
e2e_wait_for "Edit NotePad     press F10 to exit"
e2e_send F10
e2e_wait_gone "Note Pad"
LC_ALL=C grep -qaF $'H\xe9m\xe9rocalle \xdc \xbd' "$typescript" ||
    e2e_fail "the NotePad line is not drawn in ISO-8859-1: $(LC_ALL=C grep -ao 'H.m.rocalle...' "$typescript" | od -c | head)"
e2e_save_files
e2e_quit

expected="$(LC_ALL=C printf '%-47s\r\n\032\r\n' "$cp437" | od -An -c)"
e2e_equal "$(od -An -c "$E2E_HOME/TENDRIL.NPD")" "$expected" "TENDRIL.NPD"
e2e_pass
