#!/usr/bin/env bash
# The layers call one way. Each folder of the program has a rank; a file may
# include only headers of its own folder or of a lower rank. Folders of one
# rank (the screens) do not include each other. A lower layer reaches a higher
# one only through a hook the higher one installs. Names every include that
# goes the other way, and every folder the table does not place; exit 1 on any.
set -euo pipefail
top="${TENDRIL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$top"

# From the bottom up. tools/ stands beside the screens and uses only what
# lies below them.
declare -A rank=(
    [platform]=0   # terminal, clock, sound, printer, host files
    [common]=1     # the program-wide records every layer reads
    [db]=2         # record and index files
    [book]=3       # a book: plants, texts, its Tag List and Search List
    [lists]=4      # search, Work List, sets of plants
    [ui]=5         # screen, keys, mouse, bars, dialogs, field input, fatal screen
    [texts]=6      # editor, editor files, topic texts and viewers
    [plants]=7 [search]=7 [worklist]=7 [output]=7 [shelf]=7 [setup]=7   # the screens
    [tools]=7      # the command-line programs
    [shell]=8      # start-up, main menu, wiring of the features
)
not_code='^(tests|build|data|man|scripts|home)$'

bad=0
for dir in */; do
    dir="${dir%/}"
    [[ "$dir" =~ $not_code ]] && continue
    if [ -z "${rank[$dir]+set}" ]; then
        if grep -rqE '^#include "' "$dir" --include='*.h' --include='*.cpp' 2>/dev/null; then
            echo "$dir/: a folder of code the layer table does not place"
            bad=1
        fi
        continue
    fi
    while IFS=: read -r file line include; do
        target="${include#*\"}"
        target="${target%%/*}"
        [ "$target" = "$dir" ] && continue
        [ -z "${rank[$target]+set}" ] && continue
        if [ "${rank[$target]}" -ge "${rank[$dir]}" ]; then
            echo "$file:$line: $dir/ includes $target/ ($include)"
            bad=1
        fi
    done < <(grep -rnE '^#include "[a-z_]+/' "$dir" --include='*.h' --include='*.cpp' || true)
done
exit "$bad"
