# End-to-end test library: runs a program in a real terminal under tmux.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start [-s COLSxROWS] [-d DIR] -- command args...
#   e2e_send KEY...            tmux key names (F1, Up, M-x, C-y, BSpace, BTab, Enter)
#   e2e_type TEXT              literal text (escape sequences included)
#   e2e_click COL ROW          an SGR mouse press and release at a cell
#   e2e_wait_for TEXT [SECS]   polls the screen until TEXT shows (fails on timeout)
#   e2e_wait_gone TEXT [SECS]  polls until TEXT is no longer on screen
#   e2e_screen                 the screen as text; e2e_screen_escapes with colours
#   e2e_row ROW                one row (1-based) as text
#   e2e_cells ROW A B          columns A to B of a row, the glyph E2E_POINTER (the mouse
#                              pointer, when a script sets it) shown as a blank
#   e2e_row_escapes ROW        one row (1-based) with the colours it is drawn in
#   e2e_expect TEXT / e2e_expect_not TEXT
#   e2e_resize COLS ROWS; e2e_pane FORMAT (a tmux format, e.g. '#{alternate_on}')
#   e2e_pid                    the process id of the pane's command
#   e2e_child_pid              the process id of its child (the program a wrapper shell runs)
#   e2e_wait_dead [SECS]       waits until the pane's command has ended
#   e2e_wait_state PID T|R     waits until a process is stopped (T) or running again (R)
#   e2e_wait_file PATH [SECS]  waits until a file exists
#   e2e_wait_ended PID [SECS]  waits until a process has ended (gone or a zombie)
#   e2e_close_window           kills the tmux session, as closing the terminal window does,
#                              and waits until the pane command's child has ended
#   e2e_equal VALUE WANTED [WHAT]
#   e2e_pass                   ends the test successfully
#   e2e_make_home              a home of the program's own in a temporary directory (below)
#   e2e_run_tendril [NAME=VALUE...] [ARGS...]
#                              the program started in E2E_HOME, with the variables set;
#                              EXIT=n shows when it ends
#   e2e_pass_welcome           waits for the welcome box and passes it with Space
#   e2e_start_tendril          both, then waits for the main screen's menu bar
#   e2e_quit                   Alt Q and Yes; waits for EXIT=0
#   e2e_save_files             Alt S and Yes; waits until "Saving text files to disk" is gone
#   e2e_new_plant_name_field   from the main menu: Plants, New Plant, and into its name field
#   e2e_save_new_plant         the New Plant form's Save and Yes; waits until the plant is added
#   e2e_tag_in_plant_list      from the main menu: Plants, List Plants, and T on the first plant
#   e2e_check_book PATTERN     tendril-checkbook on E2E_HOME succeeds and its report matches
#                              the grep pattern
#   e2e_tag_entry RECORD NAME  one entry of a Tag List file on standard output
#   e2e_hard_copy_tag_list     Misc Stuff, Hard Copy, Tag List, Start printing? Yes
#   e2e_start_cups             a CUPS scheduler of the test's own in E2E_WORK/cups (exits 77
#                              where CUPS is missing or cannot run); CUPS_SERVER names it,
#                              E2E_LPADMIN is its lpadmin, e2e_stop_cups ends it
#   e2e_wait_jobs QUEUE N      waits until N jobs of QUEUE are completed and none is pending
#   e2e_compile_march          Work List: March selected (one up from April), All Plants
#                              compiled; waits for "Process complete"
#   e2e_second_refused SUMS    a second Tendril on E2E_HOME, in a terminal of its own, ends
#                              with 1 and one line saying the home is in use; the command
#                              SUMS prints the same before and after it
#
# Every test has its own tmux server (socket), so tests run in parallel, and the
# server is killed when the script ends.
set -euo pipefail

E2E_RUN=0
E2E_SOCKET="tendril-e2e-$$-0"
E2E_TMUX=(tmux -L "$E2E_SOCKET" -f /dev/null)
E2E_TARGET="e2e:0.0"
E2E_NAME="$(basename "${0%.sh}")"
E2E_SRC="${TENDRIL_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
E2E_BIN="${TENDRIL_BINARY_DIR:-$E2E_SRC/build}"
E2E_TENDRIL="$E2E_BIN/tendril"
E2E_WORK=""
E2E_POINTER=""

# The processes below the given ones (their children, grandchildren, ...).
e2e_descendants() {
    local stat pid ppid found=1 all=" $* "
    while [ "$found" = 1 ]; do
        found=0
        for stat in /proc/[0-9]*/stat; do
            pid="${stat#/proc/}"; pid="${pid%/stat}"
            read -r _ _ _ ppid _ 2>/dev/null < "$stat" || continue
            if [[ "$all" == *" $ppid "* && "$all" != *" $pid "* ]]; then all+="$pid "; found=1; fi
        done
    done
    echo $all
}
# Ends the server. A program hung up by it may still be saving its files:
# the next start in the same home, or the removal of the work directory,
# waits until it has ended (at most 10 s).
e2e_cleanup() {
    local panes pids pid i alive
    panes="$("${E2E_TMUX[@]}" list-panes -a -F '#{pane_pid}' 2>/dev/null || true)"
    pids=""
    if [ -n "$panes" ]; then pids="$(e2e_descendants $panes)"; fi
    "${E2E_TMUX[@]}" kill-server >/dev/null 2>&1 || true
    for ((i = 0; i < 500; i++)); do
        alive=0
        for pid in $pids; do
            if [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; then alive=1; break; fi
        done
        [ "$alive" = 0 ] && return 0
        sleep 0.02
    done
    return 0
}
e2e_exit() {
    e2e_cleanup
    if [ -n "$E2E_WORK" ]; then rm -rf "$E2E_WORK"; fi
}
trap e2e_exit EXIT

e2e_fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    echo "--- screen ---" >&2
    e2e_screen >&2 || true
    echo "--------------" >&2
    exit 1
}

e2e_start() {
    local size="80x25" dir="$PWD"
    while [ $# -gt 0 ]; do
        case "$1" in
            -s) size="$2"; shift 2 ;;
            -d) dir="$2"; shift 2 ;;
            --) shift; break ;;
            *) break ;;
        esac
    done
    command -v tmux >/dev/null || { echo "e2e tests need tmux" >&2; exit 1; }
    # A server of its own for every program started.
    e2e_cleanup
    E2E_RUN=$((E2E_RUN + 1))
    E2E_SOCKET="tendril-e2e-$$-$E2E_RUN"
    E2E_TMUX=(tmux -L "$E2E_SOCKET" -f /dev/null)
    local cols="${size%x*}" rows="${size#*x}" cmd=""
    printf -v cmd '%q ' "$@"
    # The pane keeps its text after the command ends, so the test can read it.
    "${E2E_TMUX[@]}" new-session -d -s e2e -x "$cols" -y "$rows" -c "$dir" \
        "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $cmd" \; \
        set -g status off \; set -g remain-on-exit on \; set -g default-terminal xterm-256color
    "${E2E_TMUX[@]}" resize-window -t e2e -x "$cols" -y "$rows" >/dev/null 2>&1 || true
}

e2e_send() { "${E2E_TMUX[@]}" send-keys -t "$E2E_TARGET" "$@"; }
e2e_type() { "${E2E_TMUX[@]}" send-keys -t "$E2E_TARGET" -l "$1"; }
e2e_click() {
    e2e_type $'\e'"[<0;$1;$2M"
    e2e_type $'\e'"[<0;$1;$2m"
}
e2e_screen() { "${E2E_TMUX[@]}" capture-pane -p -t "$E2E_TARGET"; }
e2e_row() { e2e_screen | sed -n "${1}p"; }
e2e_cells() {
    local text
    text="$(e2e_row "$1")"
    if [ -n "$E2E_POINTER" ]; then text="$(sed "s/$E2E_POINTER/ /g" <<<"$text")"; fi
    echo "${text:$(($2 - 1)):$(($3 - $2 + 1))}"
}
e2e_screen_escapes() { "${E2E_TMUX[@]}" capture-pane -p -e -t "$E2E_TARGET"; }
# A row captured alone starts from the default colours, so every colour its
# cells are drawn in shows as an escape sequence.
e2e_row_escapes() { "${E2E_TMUX[@]}" capture-pane -p -e -t "$E2E_TARGET" -S $(($1 - 1)) -E $(($1 - 1)); }
e2e_pane() { "${E2E_TMUX[@]}" display-message -p -t "$E2E_TARGET" "$1"; }
e2e_pid() { e2e_pane '#{pane_pid}'; }
e2e_resize() { "${E2E_TMUX[@]}" resize-window -t e2e -x "$1" -y "$2"; }

# Polling is allowed here: this is a real terminal. Polls every 20 ms.
e2e_wait_for() {
    local text="$1" secs="${2:-10}" i
    for ((i = 0; i < secs * 50; i++)); do
        e2e_screen | grep -qF -- "$text" && return 0
        sleep 0.02
    done
    e2e_fail "timed out waiting for: $text"
}

e2e_wait_gone() {
    local text="$1" secs="${2:-10}" i screen
    for ((i = 0; i < secs * 50; i++)); do
        # A screen that cannot be read is not a screen without the text.
        screen="$(e2e_screen)" || e2e_fail "cannot read the screen"
        grep -qF -- "$text" <<<"$screen" || return 0
        sleep 0.02
    done
    e2e_fail "still on screen: $text"
}

# Waits until the pane's command has ended.
e2e_wait_dead() {
    local secs="${1:-10}" i
    for ((i = 0; i < secs * 50; i++)); do
        [ "$(e2e_pane '#{pane_dead}')" = 1 ] && return 0
        sleep 0.02
    done
    e2e_fail "the program did not end"
}

# The screen is read first: a failed read fails the check rather than passing
# for a screen without the text.
e2e_expect() {
    local screen
    screen="$(e2e_screen)" || e2e_fail "cannot read the screen"
    grep -qF -- "$1" <<<"$screen" || e2e_fail "expected on screen: $1"
}
e2e_expect_not() {
    local screen
    screen="$(e2e_screen)" || e2e_fail "cannot read the screen"
    if grep -qF -- "$1" <<<"$screen"; then e2e_fail "not expected on screen: $1"; fi
}
e2e_equal() { [ "$1" = "$2" ] || e2e_fail "${3:-value}: expected '$2', got '$1'"; }

e2e_pass() {
    echo "PASS ($E2E_NAME)"
    exit 0
}

# The process id of the pane command's child (the program a wrapper shell runs).
e2e_child_pid() {
    local parent stat pid
    parent="$(e2e_pid)"
    for stat in /proc/[0-9]*/stat; do
        pid="${stat#/proc/}"; pid="${pid%/stat}"
        read -r _ _ _ ppid _ 2>/dev/null < "$stat" || continue
        [ "$ppid" = "$parent" ] && { echo "$pid"; return 0; }
    done
    return 1
}

# Waits until a process is stopped (want T) or running again (want R).
e2e_wait_state() {
    local pid="$1" want="$2" secs="${3:-10}" i state
    for ((i = 0; i < secs * 50; i++)); do
        state="$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)"
        if [ "$want" = T ]; then [ "$state" = T ] && return 0
        else [ "$state" != T ] && return 0; fi
        sleep 0.02
    done
    e2e_fail "process $pid did not reach state $want"
}

e2e_wait_file() {
    local path="$1" secs="${2:-10}" i
    for ((i = 0; i < secs * 50; i++)); do
        [ -e "$path" ] && return 0
        sleep 0.02
    done
    e2e_fail "no file $path"
}

e2e_wait_ended() {
    local pid="$1" secs="${2:-10}" i
    for ((i = 0; i < secs * 50; i++)); do
        [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] || return 0
        sleep 0.02
    done
    e2e_fail "process $pid did not end"
}

e2e_close_window() {
    local pid
    pid="$(e2e_child_pid)"
    "${E2E_TMUX[@]}" kill-session -t e2e
    e2e_wait_ended "$pid"
}

# A temporary work directory E2E_WORK, removed when the script ends, holding
# E2E_HOME: a home assembled by make-home.sh (the shipped configuration, the
# editor texts, an empty Main Book and the Sample Book). The script's own
# tools then read and write UTF-8 (the screen's glyphs).
e2e_make_home() {
    export LC_ALL=C.UTF-8
    E2E_WORK="$(mktemp -d)"
    E2E_HOME="$E2E_WORK/home"
    TENDRIL_BINARY_DIR="$E2E_BIN" bash "$E2E_SRC/scripts/make-home.sh" "$E2E_HOME" >/dev/null
}

# The program started in the home with the arguments given, the leading
# NAME=VALUE words set in its environment; when it ends, the pane shows its
# exit status as EXIT=n.
e2e_run_tendril() {
    local env="" args=""
    while [ $# -gt 0 ] && [[ "$1" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
        printf -v env '%s%q ' "$env" "$1"
        shift
    done
    if [ $# -gt 0 ]; then printf -v args ' %q' "$@"; fi
    e2e_start -d "$E2E_HOME" -- bash -c "$env'$E2E_TENDRIL'$args; echo \"EXIT=\$?\"; sleep 60"
}

e2e_pass_welcome() {
    e2e_wait_for "Press any key to start using Tendril"
    e2e_send Space
    e2e_wait_gone "Welcome to Tendril"
}

e2e_start_tendril() {
    e2e_run_tendril
    e2e_pass_welcome
    e2e_wait_for "NotePad"
}

e2e_quit() {
    e2e_send M-q
    e2e_wait_for "Do you want to quit ?"
    e2e_send y
    e2e_wait_for "EXIT=0"
}

e2e_new_plant_name_field() {
    e2e_send p
    e2e_wait_for "New Plant"
    e2e_send n
    e2e_wait_for "Enter New Plant"
    e2e_send p
    e2e_wait_for "press ESC exit pane"
}

e2e_save_new_plant() {
    e2e_send s
    e2e_wait_for "Save new plant ?"
    e2e_send y
    e2e_wait_for "Updating Tendril ..."
    e2e_wait_gone "Updating Tendril ..." 15
}

e2e_tag_in_plant_list() {
    e2e_send p
    e2e_wait_for "List Plants"
    e2e_send l
    e2e_wait_for "List of Plants"
    e2e_send t
    e2e_wait_for "Tagged  <-->"
}

e2e_save_files() {
    e2e_send M-s
    e2e_wait_for "Save files to disk ?"
    e2e_send y
    e2e_wait_for "Saving text files to disk"
    e2e_wait_gone "Saving text files to disk"
}

e2e_check_book() {
    local report
    report="$("$E2E_BIN/tendril-checkbook" "$E2E_HOME")" || e2e_fail "tendril-checkbook found faults: $report"
    grep -q -- "$1" <<<"$report" || e2e_fail "unexpected book check: $report"
}

# One 55-byte entry of the Tag List file (TENDRIL.TAG): the record number in
# 32 bits, then the name as a length byte and 50 characters.
e2e_tag_entry() {
    printf "$(printf '\\x%02x\\x%02x\\x00\\x00\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) ${#2})"
    printf '%s' "$2"
    head -c $((50 - ${#2})) /dev/zero
}

# Misc Stuff, Hard Copy, Tag List, and Yes to "Start printing?".
e2e_compile_march() {
    e2e_send w
    e2e_wait_for "Select Month (Apr)"
    e2e_send s
    e2e_wait_for "Up/Down Key to highlight selection, <CR> to accept"
    e2e_send Up Enter
    e2e_wait_for "Select Month (Mar)"
    e2e_send i
    e2e_wait_for "All Plants"
    e2e_send Enter
    e2e_wait_for "Process complete"
}

e2e_hard_copy_tag_list() {
    e2e_send m
    e2e_wait_for "Hard Copy"
    e2e_send h
    e2e_wait_for "Please Select"
    e2e_send t Enter
    e2e_wait_for "Start printing?"
    e2e_send y
}

# While a Tendril runs on E2E_HOME, a second one started there (through
# script(1), so it has a terminal) ends with exit code 1, says in one line that
# the home is in use, and changes none of the files the command SUMS sums.
e2e_second_refused() {
    local sums="$1" before second rc lines
    before="$("$sums")"
    set +e
    second="$(cd "$E2E_HOME" && timeout 20 script -qec "'$E2E_TENDRIL'" /dev/null </dev/null 2>&1)"
    rc=$?
    set -e
    e2e_equal "$rc" 1 "exit code of the second Tendril"
    lines="$(printf '%s' "$second" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b[()][0-9A-B]//g; s/\x1b[=>]//g; s/\r/\n/g' |
        grep -v '^[[:space:]]*$' | grep -v 'Please enlarge')"
    e2e_equal "$lines" "Tendril: the home $E2E_HOME is in use by another Tendril; close it there first." \
        "the second Tendril's output"
    e2e_equal "$("$sums")" "$before" "files after the second Tendril"
}

# A CUPS scheduler of the test's own: its directories in E2E_WORK/cups, a
# socket of its own, queues with file devices allowed, the system's filters
# beside the test's own. Filters run as another user, who must be able to
# reach the directories.
e2e_start_cups() {
    local tool i
    for tool in cupsd lp lpstat lpadmin; do
        if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
            echo "SKIP ($E2E_NAME): $tool is not installed (Debian packages cups-daemon, cups-client)"
            exit 77
        fi
    done
    [ -d /usr/lib/cups/daemon ] || { echo "SKIP ($E2E_NAME): no CUPS daemon programs"; exit 77; }
    [ -f /usr/share/cups/mime/mime.types ] || { echo "SKIP ($E2E_NAME): no CUPS MIME types (cups-server-common)"; exit 77; }
    E2E_LPADMIN="$(command -v lpadmin || echo /usr/sbin/lpadmin)"
    E2E_CUPS="$E2E_WORK/cups"
    mkdir -p "$E2E_CUPS"/{conf,spool,cache,state,log,out,bin/filter}
    chmod 755 "$E2E_WORK" "$E2E_CUPS" "$E2E_CUPS/bin" "$E2E_CUPS/bin/filter"
    chmod 777 "$E2E_CUPS/out"
    ln -s /usr/lib/cups/daemon "$E2E_CUPS/bin/daemon"
    ln -s /usr/lib/cups/backend "$E2E_CUPS/bin/backend"
    [ -d /usr/lib/cups/notifier ] && ln -s /usr/lib/cups/notifier "$E2E_CUPS/bin/notifier"
    if [ -d /usr/lib/cups/filter ]; then
        for tool in /usr/lib/cups/filter/*; do ln -s "$tool" "$E2E_CUPS/bin/filter/"; done
    fi
    local socket="$E2E_CUPS/cups.sock"
    printf '%s\n' "Listen $socket" "LogLevel info" "WebInterface No" "Browsing No" "DefaultAuthType None" \
        "<Location />" "  Order allow,deny" "  Allow all" "</Location>" \
        "<Location /admin>" "  Order allow,deny" "  Allow all" "</Location>" >"$E2E_CUPS/conf/cupsd.conf"
    printf '%s\n' "FileDevice Yes" "ServerRoot $E2E_CUPS/conf" "RequestRoot $E2E_CUPS/spool" \
        "CacheDir $E2E_CUPS/cache" "StateDir $E2E_CUPS/state" "TempDir $E2E_CUPS/spool" \
        "ErrorLog $E2E_CUPS/log/error_log" "AccessLog $E2E_CUPS/log/access_log" \
        "PageLog $E2E_CUPS/log/page_log" "ServerBin $E2E_CUPS/bin" "DataDir /usr/share/cups" \
        >"$E2E_CUPS/conf/cups-files.conf"
    export CUPS_SERVER="$socket"
    "$(command -v cupsd || echo /usr/sbin/cupsd)" -f -c "$E2E_CUPS/conf/cupsd.conf" -s "$E2E_CUPS/conf/cups-files.conf" \
        >"$E2E_CUPS/log/stdout" 2>&1 &
    E2E_CUPSD_PID=$!
    trap 'e2e_stop_cups; e2e_exit' EXIT
    for ((i = 0; i < 250; i++)); do
        lpstat -r 2>/dev/null | grep -q 'scheduler is running' && break
        kill -0 "$E2E_CUPSD_PID" 2>/dev/null || break
        sleep 0.02
    done
    if ! lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
        echo "SKIP ($E2E_NAME): the CUPS scheduler cannot run here: $(tail -3 "$E2E_CUPS/log/stdout" "$E2E_CUPS/log/error_log" 2>/dev/null | tr '\n' ' ')"
        exit 77
    fi
}
e2e_stop_cups() {
    if [ -n "${E2E_CUPSD_PID:-}" ]; then
        kill "$E2E_CUPSD_PID" 2>/dev/null || true
        wait "$E2E_CUPSD_PID" 2>/dev/null || true
        E2E_CUPSD_PID=""
    fi
}
e2e_wait_jobs() {
    local i
    for ((i = 0; i < 1500; i++)); do
        [ "$(lpstat -W completed -o "$1" 2>/dev/null | grep -c "^$1-")" -ge "$2" ] && [ -z "$(lpstat -o "$1")" ] && return 0
        sleep 0.02
    done
    e2e_fail "jobs of $1 not done: $(lpstat -W all -o "$1" | tr '\n' ' ') $(tail -5 "$E2E_CUPS/log/error_log")"
}
