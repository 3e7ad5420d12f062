#!/usr/bin/env bash
# Every way out restores the terminal: SIGTERM, SIGHUP and SIGINT end the
# program with exit code 0, a fault ends it with its signal; after each the
# normal screen, the cursor, the mouse and the line discipline are back.
source "$(dirname "$0")/lib.sh"

probe="$E2E_BIN/tests/term_probe"

run_and_end() {
    local how="$1" code="$2"
    e2e_start -- bash -c "'$probe'; echo \"EXIT=\$?\"; echo \"STTY \$(stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|ixon|isig)' | tr '\n' ' ')\"; sleep 60"
    e2e_wait_for "Terminal probe"
    case "$how" in
        key) e2e_send '!' ;;
        *) kill -s "$how" "$(e2e_child_pid)" ;;
    esac
    e2e_wait_for "EXIT=$code"
    e2e_wait_for "STTY "
    e2e_expect "STTY ixon isig icanon echo"
    e2e_equal "$(e2e_pane '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}')" "0 1 0 0" \
        "modes after $how"
    e2e_cleanup
}

run_and_end TERM 0
run_and_end HUP 0
run_and_end INT 0
run_and_end key 134   # abort: SIGABRT, the shell's 128 + 6
e2e_pass
