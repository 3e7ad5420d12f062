# Shared set-up of the end-to-end tests that run the book tools without a
# terminal: strict mode, the build and source directories, a work directory
# removed at the end, and two small steps. Sourced first by such a test.
#
#   bin, src                   the build directory and the source tree
#   work                       a temporary directory of the test's own
#   fail MESSAGE               ends the test as failed
#   newbook DIR TITLE NAME     a new book made by tendril-newbook in DIR
set -euo pipefail
src="${TENDRIL_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
bin="${TENDRIL_BINARY_DIR:-$src/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
newbook() { mkdir -p "$1" && "$bin/tendril-newbook" "$1" "$2" "$3" >/dev/null; }
