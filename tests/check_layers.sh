#!/usr/bin/env bash
# The layers call one way: the engine (db/) uses only itself and the
# platform; the book and the lists (book/, lists/) use nothing of the screens
# or the shell. Names every include that goes the other way; exit 1 on any.
set -euo pipefail
top="${TENDRIL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$top"
bad=0
check() {  # directory, pattern of the includes it must not have
    local hits
    hits="$(grep -rnE "^#include \"($2)/" "$1" --include='*.h' --include='*.cpp' || true)"
    if [ -n "$hits" ]; then
        echo "$hits"
        bad=1
    fi
}
check db 'ui|shell|book|lists|plants|search|texts|output|books'
check book 'ui|shell|plants|search|output|books'
check lists 'ui|shell|plants|search|output|books'
exit "$bad"
