#!/usr/bin/env bash
# The Debian package passes lintian without an error or a warning: copyright
# and changelog, compressed manual pages, hardened programs (PIE, bindnow,
# fortified functions), a real maintainer address, description lines within
# the limit. Skipped where lintian or cpack is missing.
source "$(dirname "$0")/lib.sh"
command -v lintian >/dev/null || { echo "SKIP ($E2E_NAME): lintian is not installed (Debian package lintian)"; exit 77; }
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || { echo "SKIP ($E2E_NAME): no cpack or dpkg-deb"; exit 77; }
E2E_WORK="$(mktemp -d)"
(cd "$E2E_BIN" && cpack -G DEB -B "$E2E_WORK/pkg" >/dev/null) || e2e_fail "cpack -G DEB failed"
deb="$(ls "$E2E_WORK"/pkg/tendril_*.deb)"
# Informational tags (the program's own texts as spelt on its screens among
# them) are not counted; errors and warnings are.
report="$(lintian --allow-root --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)"
e2e_equal "$report" "" "lintian's errors and warnings"
# The hardening tags are info or pedantic in some lintian versions: asked
# for by name, none of them shows.
hardening="$(lintian --allow-root -I --pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -E 'hardening-no|bogus-mail' || true)"
e2e_equal "$hardening" "" "lintian's hardening tags"
e2e_pass
