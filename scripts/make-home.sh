#!/usr/bin/env bash
# Assembles a Tendril home directory from the built tools and the readable
# sources in data/: the configuration (TENDRIL.CFG), the editor text files,
# the Help text and the Quick Guide (TENDRIL.HLP, TENDRIL.QGU), the empty
# Main Book in the home itself and the Tendril Sample Book, with its Tips &
# Hints (TENDRIL.TIP), in its subdirectory SAMPLE.
#
#   scripts/make-home.sh HOME
#
# A home that holds a TENDRIL.CFG is left exactly as it is. In any other home
# nothing that exists is replaced: a book directory that holds book files
# keeps them, an editor text file that exists stays, and the configuration is
# put in place last, so an interrupted run is completed by the next one.
# TENDRIL_BINARY_DIR names the build directory (default: build/).
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
bin="${TENDRIL_BINARY_DIR:-$top/build}"
data="$top/data"
[ $# -eq 1 ] || { echo "usage: make-home.sh HOME" >&2; exit 2; }
home="$1"

# The program finds its files whatever the case of their names.
has_file() { [ -n "$(find "$1" -maxdepth 1 -iname "$2" -print -quit 2>/dev/null)" ]; }

if [ -d "$home" ] && has_file "$home" TENDRIL.CFG; then
  exit 0
fi

for tool in tendril-make-config tendril-newbook tendril-import tendril-make-topics; do
  if [ ! -x "$bin/$tool" ]; then
    echo "make-home.sh: $bin/$tool is missing; build Tendril first (scripts/build.sh)" >&2
    exit 1
  fi
done

mkdir -p "$home"
stage="$(mktemp -d "$home/.assembling.XXXXXX")"
trap 'rm -rf "$stage"' EXIT

# Everything is made in the staging directory first and checked there.
mkdir "$stage/SAMPLE"
"$bin/tendril-newbook" "$stage" "Main Book" "" >/dev/null
"$bin/tendril-newbook" "$stage/SAMPLE" "Tendril Sample Book" SAMPLE >/dev/null
"$bin/tendril-import" "$stage/SAMPLE" "$data/books/sample/plants.txt" >/dev/null
"$bin/tendril-make-config" "$data/config/tendril-cfg.txt" "$stage"
"$bin/tendril-make-topics" "$data/texts/tendril-hlp.txt" "$stage/TENDRIL.HLP" >/dev/null
"$bin/tendril-make-topics" "$data/texts/tendril-qgu.txt" "$stage/TENDRIL.QGU" >/dev/null
"$bin/tendril-make-topics" "$data/books/sample/tendril-tip.txt" "$stage/SAMPLE/TENDRIL.TIP" >/dev/null
if [ -x "$bin/tendril-check" ]; then
  "$bin/tendril-check" "$stage" >/dev/null
  "$bin/tendril-check" "$stage/SAMPLE" >/dev/null
fi

book_files=(TENDRIL.DB1 TENDRIL.DB2 TENDRIL.DX1 TENDRIL.DX2 TENDRIL.TAG)

# Moves a staged book into place unless the target already holds a book file.
place_book() {
  local from="$1" to="$2" name
  mkdir -p "$to"
  for name in "${book_files[@]}"; do
    has_file "$to" "$name" && return 0
  done
  for name in "${book_files[@]}"; do
    [ -e "$from/$name" ] && mv -n "$from/$name" "$to/$name"
  done
  return 0
}

# Moves a staged file into place unless a file of that name exists.
place_file() {
  has_file "$2" "$1" || mv -n "$stage/$1" "$2/$1"
}

place_book "$stage" "$home"
if [ -e "$home/SAMPLE" ] && [ ! -d "$home/SAMPLE" ]; then
  echo "make-home.sh: $home/SAMPLE is not a directory; the Sample Book is left out" >&2
else
  place_book "$stage/SAMPLE" "$home/SAMPLE"
fi
for name in TENDRIL.NPD TENDRIL.WLT TENDRIL.M01 TENDRIL.M02 TENDRIL.HLP TENDRIL.QGU; do
  place_file "$name" "$home"
done
# The Sample Book's Tips & Hints, unless its directory holds a Tips file.
if [ -d "$home/SAMPLE" ] && ! has_file "$home/SAMPLE" TENDRIL.TIP; then
  mv -n "$stage/SAMPLE/TENDRIL.TIP" "$home/SAMPLE/TENDRIL.TIP"
fi
place_file TENDRIL.CFG "$home"
