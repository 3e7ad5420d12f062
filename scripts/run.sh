#!/usr/bin/env bash
# Builds Tendril, assembles its home directory on first use, and starts it there.
# An existing home is never overwritten. TENDRIL_HOME names another home.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/build.sh"
home="${TENDRIL_HOME:-$top/home}"
if [ -x "$top/scripts/make-home.sh" ]; then
  bash "$top/scripts/make-home.sh" "$home"
else
  mkdir -p "$home"
fi
cd "$home"
exec "$top/build/tendril" "$@"
