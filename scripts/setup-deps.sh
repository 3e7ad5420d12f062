#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Without root rights it names what to install and stops.
set -euo pipefail

packages=(build-essential cmake pkg-config libncurses-dev libgtest-dev tmux libsqlite3-dev
          groff-base dpkg-dev file)
# The CUPS scheduler and client programs: printing to a print queue, and the
# tests that print through a scheduler of their own (skipped without them);
# the text filters (with a monospaced font), a PDF printer driver and
# pdftotext let a test read a printed job back from its PDF; lintian checks
# the Debian package; the locale sources let the test of typing in an 8-bit
# locale build one; python3-icalendar is an independent reader of the
# exported calendars, for the tests that check them (skipped without it).
optional=(cups-daemon cups-client cups-server-common cups-filters printer-driver-cups-pdf poppler-utils fonts-dejavu-core
          lintian locales python3-icalendar)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
missing_optional=()
for p in "${optional[@]}"; do installed "$p" || missing_optional+=("$p"); done

# Optional packages are tried once per build directory; without them the
# program still builds and the tests that need them are skipped.
install_optional() {
  [ ${#missing_optional[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  local tried="build/.optional-packages-tried"
  [ -e "$tried" ] && return 0
  mkdir -p build && : >"$tried"
  echo "Installing optional Debian packages: ${missing_optional[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" >/dev/null 2>&1; } ||
    echo "Optional packages not installed (${missing_optional[*]}); the tests that need them are skipped" >&2
  return 0
}

if [ ${#missing[@]} -eq 0 ]; then
  install_optional
  exit 0
fi

if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
  echo "Tendril needs these Debian packages: ${missing[*]}; install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
as_root=""
[ "$(id -u)" -ne 0 ] && as_root="sudo"
echo "Installing Debian packages: ${missing[*]}"
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq "${missing[@]}"
install_optional
