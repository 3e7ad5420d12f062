#!/usr/bin/env bash
# Builds Tendril, assembles its home directory on first use, and starts it there.
# An existing home is never overwritten. TENDRIL_HOME names another home.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# The build reports on the error output, so that what the program itself
# writes (help, VERSION) stands alone on the standard output.
bash "$top/scripts/build.sh" >&2
home="${TENDRIL_HOME:-$top/home}"
if [ -x "$top/scripts/make-home.sh" ]; then
  bash "$top/scripts/make-home.sh" "$home"
else
  mkdir -p "$home"
fi
cd "$home"
exec "$top/build/tendril" "$@"
