#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Without root rights it names what to install and stops.
set -euo pipefail

packages=(build-essential cmake pkg-config libncurses-dev libgtest-dev tmux libsqlite3-dev
          groff-base dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
  echo "Tendril needs these Debian packages: ${missing[*]}; install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
as_root=""
[ "$(id -u)" -ne 0 ] && as_root="sudo"
echo "Installing Debian packages: ${missing[*]}"
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq "${missing[@]}"
