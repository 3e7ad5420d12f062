#!/usr/bin/env bash
# Installing: cmake --install into a temporary prefix gives the programs, the
# shipped home, the manual pages, the copyright and changelog and nothing else; every installed tool
# answers --help and a wrong call with its usage and exit code 2; the
# installed program assembles its home under XDG_DATA_HOME on first use and
# never touches it again; the Debian package holds the same files and
# installs and removes cleanly.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
E2E_WORK="$(mktemp -d)"
prefix="$E2E_WORK/prefix"

cmake --install "$E2E_BIN" --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"

# The tree: programs, home, manual pages; nothing built for testing.
programs=(tendril tendril-import tendril-check tendril-checkbook tendril-newbook)
[ -x "$E2E_BIN/tendril-export" ] && programs+=(tendril-export)
for p in "${programs[@]}"; do
    [ -x "$prefix/bin/$p" ] || e2e_fail "bin/$p is not installed"
    [ -f "$prefix/share/man/man1/$p.1.gz" ] || e2e_fail "no compressed manual page for $p"
    page="$E2E_WORK/$p.1"
    gzip -dc "$prefix/share/man/man1/$p.1.gz" >"$page"
    warnings="$(groff -man -ww -z "$page" 2>&1)"
    e2e_equal "$warnings" "" "groff warnings for $p.1"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
        grep -q "^\.SH \"\?$section\"\?$" "$page" || e2e_fail "$p.1 has no $section section"
    done
done
extra="$(cd "$prefix/bin" && ls | grep -v -x -F "$(printf '%s\n' "${programs[@]}")" || true)"
e2e_equal "$extra" "" "programs installed beside the user's"
[ -z "$(find "$prefix" -name '*bench*' -o -name 'fuzz_*' -o -name '*_tests' -o -name term_probe)" ] ||
    e2e_fail "test programs were installed"
shipped="$prefix/share/tendril/home"
for f in TENDRIL.CFG TENDRIL.NPD TENDRIL.WLT TENDRIL.M01 TENDRIL.M02 TENDRIL.HLP TENDRIL.QGU TENDRIL.DB1 \
         SAMPLE/TENDRIL.DB1 SAMPLE/TENDRIL.TIP; do
    [ -f "$shipped/$f" ] || e2e_fail "the shipped home lacks $f"
done
"$prefix/bin/tendril-check" "$shipped/SAMPLE" >/dev/null || e2e_fail "the shipped Sample Book has faults"

# Every tool: --help and a wrong call give the usage line on the error output.
for p in "${programs[@]}"; do
    [ "$p" = tendril ] && continue
    for call in --help "" "a b c d e"; do
        set +e
        # shellcheck disable=SC2086
        out="$("$prefix/bin/$p" $call 2>"$E2E_WORK/err")"
        rc=$?
        set -e
        e2e_equal "$rc" 2 "exit code of '$p $call'"
        e2e_equal "$out" "" "standard output of '$p $call'"
        grep -q "^usage: $p " "$E2E_WORK/err" || e2e_fail "'$p $call' gave no usage line"
    done
done

# Every program answers --version on standard output with exit code 0, and
# tendril --help lists its switches; neither starts the screen.
for p in "${programs[@]}"; do
    set +e
    out="$("$prefix/bin/$p" --version 2>"$E2E_WORK/err" </dev/null)"
    rc=$?
    set -e
    e2e_equal "$rc" 0 "exit code of '$p --version'"
    e2e_equal "$(cat "$E2E_WORK/err")" "" "error output of '$p --version'"
    if [ "$p" = tendril ]; then
        grep -q "Version: Version 1.1" <<<"$out" || e2e_fail "tendril --version: $out"
    else
        e2e_equal "$out" "$p (Tendril) 1.1.0" "'$p --version'"
    fi
done
set +e
out="$(TENDRIL_HOME="$E2E_WORK/nohome" "$prefix/bin/tendril" --help </dev/null 2>&1)"
rc=$?
set -e
e2e_equal "$rc" 0 "exit code of 'tendril --help'"
grep -q "NO-PRT-CHK : bypass checking printer status" <<<"$out" || e2e_fail "tendril --help: $out"
grep -q "^Usage: tendril \[SWITCH\]" <<<"$out" || e2e_fail "tendril --help has no usage line: $out"

# A home path that names an ordinary file (by TENDRIL_HOME or under
# XDG_DATA_HOME) is one line and exit code 1, the file left as it was; no
# start ends without a terminal in an uncaught exception, but with exit 1.
printf 'my notes' >"$E2E_WORK/afile"
mkdir -p "$E2E_WORK/xdgfile" && printf 'x' >"$E2E_WORK/xdgfile/tendril"
for env in "TENDRIL_HOME=$E2E_WORK/afile" "XDG_DATA_HOME=$E2E_WORK/xdgfile"; do
    where="$E2E_WORK/afile"
    [[ "$env" == XDG* ]] && where="$E2E_WORK/xdgfile/tendril"
    set +e
    out="$(env -u TENDRIL_HOME "$env" "$prefix/bin/tendril" </dev/null 2>&1)"
    rc=$?
    set -e
    e2e_equal "$rc" 1 "exit code with $env"
    e2e_equal "$out" "Tendril: cannot make $where: Not a directory" "the message with $env"
done
e2e_equal "$(cat "$E2E_WORK/afile")" "my notes" "the file named as the home"
set +e
out="$(TENDRIL_HOME="$E2E_WORK/nohome" "$prefix/bin/tendril" </dev/null >/dev/null 2>&1)"
rc=$?
set -e
e2e_equal "$rc" 1 "exit code without a terminal"

# The installed program, started anywhere without TENDRIL_HOME, makes its
# home under XDG_DATA_HOME from the shipped one.
xdg="$E2E_WORK/xdg"
mkdir -p "$xdg" "$E2E_WORK/elsewhere"
home="$xdg/tendril"
run_installed() {
    e2e_start -d "$E2E_WORK/elsewhere" -- env -u TENDRIL_HOME XDG_DATA_HOME="$xdg" HOME="$E2E_WORK/user" \
        bash -c "'$prefix/bin/tendril'; echo \"EXIT=\$?\"; sleep 60"
    e2e_wait_for "Press any key to start using Tendril"
    e2e_screen | sed -n 25p | grep -q " Main Book " || e2e_fail "row 25 does not show the Main Book's title"
}
quit_installed() {
    e2e_send Space
    e2e_wait_gone "Welcome to Tendril"
    e2e_quit
}
run_installed
for f in TENDRIL.CFG TENDRIL.DB1 SAMPLE/TENDRIL.DB1 TENDRIL.M02; do
    [ -f "$home/$f" ] || e2e_fail "the assembled home lacks $f"
done
cmp -s "$home/TENDRIL.M02" "$shipped/TENDRIL.M02" || e2e_fail "TENDRIL.M02 is not the shipped one"
[ -z "$(ls -A "$E2E_WORK/elsewhere")" ] || e2e_fail "the program wrote into the directory it was started in"
[ -z "$(find "$home" -name '.assembling*')" ] || e2e_fail "a half-made copy was left in the home"
quit_installed

# A second start leaves what the home holds as it is.
printf 'Sow the sweet peas\r\n\x1a\r\n' > "$home/TENDRIL.NPD"
before="$(cd "$home" && find . -type f -exec sha256sum {} + | sort)"
run_installed
after="$(cd "$home" && find . -type f -exec sha256sum {} + | sort)"
e2e_equal "$after" "$before" "the home after a second start"
quit_installed

# A home that lost its configuration gets only what it lacks back.
rm "$home/TENDRIL.CFG"
before="$(cd "$home" && find . -type f -exec sha256sum {} + | sort)"
run_installed
cmp -s "$home/TENDRIL.CFG" "$shipped/TENDRIL.CFG" || e2e_fail "the configuration was not put back"
after="$(cd "$home" && find . -type f ! -name TENDRIL.CFG -exec sha256sum {} + | sort)"
e2e_equal "$after" "$before" "the rest of the home after the configuration was put back"
quit_installed
grep -q "Sow the sweet peas" "$home/TENDRIL.NPD" || e2e_fail "the NotePad was replaced"

# The Debian package: the install tree's files, and a clean install and
# removal into a private dpkg root.
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || { echo "no cpack or dpkg-deb"; exit 77; }
(cd "$E2E_BIN" && cpack -G DEB -B "$E2E_WORK/pkg" >/dev/null) || e2e_fail "cpack -G DEB failed"
deb="$(ls "$E2E_WORK"/pkg/tendril_*.deb)"
in_package="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)"
in_tree="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
e2e_equal "$in_package" "$in_tree" "the package's files against the install tree"
dpkg-deb -f "$deb" Depends | grep -q libncursesw || e2e_fail "the package does not depend on the ncurses library"
root="$E2E_WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# Without the machine's package database the run-time libraries count as
# missing: the dependencies were checked above.
dpkg_root=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log=/dev/null)
"${dpkg_root[@]}" -i "$deb" >/dev/null 2>&1 || e2e_fail "the package does not install"
[ -x "$root/usr/bin/tendril" ] || e2e_fail "the installed package has no tendril"
"${dpkg_root[@]}" -r tendril >/dev/null || e2e_fail "the package does not remove"
left="$(find "$root" -path "$root/var" -prune -o -type f -print)"
e2e_equal "$left" "" "files left after removal"
e2e_pass
