#!/usr/bin/env bash
# Every way out restores the terminal: SIGTERM, SIGHUP and SIGINT end the
# program with exit code 0, so does exit() past the backend, a fault ends it
# with its signal; after each the
# normal screen, the cursor, the mouse and the line discipline are back.
source "$(dirname "$0")/lib.sh"

probe="$E2E_BIN/tests/term_probe"

run_and_end() {
    local how="$1" code="$2"
    e2e_start -- bash -c "'$probe'; echo \"EXIT=\$?\"; echo \"STTY \$(stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|ixon|isig)' | tr '\n' ' ')\"; sleep 60"
    e2e_wait_for "Terminal probe"
    case "$how" in
        abort) e2e_send '!' ;;
        exit) e2e_send e ;;
        *) kill -s "$how" "$(e2e_child_pid)" ;;
    esac
    e2e_wait_for "EXIT=$code"
    e2e_wait_for "STTY "
    e2e_expect "STTY ixon isig icanon echo"
    e2e_equal "$(e2e_pane '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}')" "0 1 0 0" \
        "modes after $how"
    e2e_cleanup
}

# Stopped from outside under a shell with job control: the shell gets a normal
# terminal; after fg the program has its screen, modes and keys back.
stop_and_continue() {
    e2e_start -- env PS1='$ ' bash --norc --noprofile -i
    e2e_wait_for '$'
    e2e_send "'$probe'" Enter
    e2e_wait_for "Terminal probe"
    local pid
    pid="$(e2e_child_pid)"
    kill -s TSTP "$pid"
    e2e_wait_state "$pid" T
    e2e_wait_for "Stopped"
    e2e_equal "$(e2e_pane '#{alternate_on} #{mouse_any_flag}')" "0 0" "modes while stopped"
    e2e_send fg Enter
    e2e_wait_state "$pid" R
    e2e_wait_for "Terminal probe"
    e2e_send a
    e2e_wait_for "last 1E61"
    e2e_equal "$(e2e_pane '#{alternate_on} #{mouse_any_flag}')" "1 1" "modes after fg"
    # SIGSTOP cannot be caught; on continuing the program takes its modes back
    # even when the shell has reset them meanwhile.
    kill -s STOP "$pid"
    e2e_wait_state "$pid" T
    e2e_wait_for "Stopped"
    e2e_send "stty sane; fg" Enter
    e2e_wait_state "$pid" R
    e2e_send b
    e2e_wait_for "last 3062"
    e2e_send q
    e2e_wait_gone "Terminal probe"
    e2e_cleanup
}

# The program's end work (its save) runs once however many hangups come, and
# nothing in it waits for the terminal: a delay, a key asked for and a beep
# return at once, the key being Esc.
end_dir() {
    rm -rf "$E2E_WORK/end"
    mkdir -p "$E2E_WORK/end"
    echo "$E2E_WORK/end"
}
saved_once() {
    local dir="$1"
    e2e_equal "$(cat "$dir/saved" 2>/dev/null)" "saved key 011B available quick" "the end work's record"
}

# Hangups while the terminal stays: three more during the work, and a SIGCONT,
# neither end the program before the work is done; the terminal is put back.
hangups_while_saving() {
    local dir pid
    dir="$(end_dir)"
    e2e_start -- bash -c "TERM_PROBE_END_DIR='$dir' '$probe'; echo \"EXIT=\$?\"; echo \"STTY \$(stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|ixon|isig)' | tr '\n' ' ')\"; sleep 60"
    e2e_wait_for "Terminal probe"
    pid="$(e2e_child_pid)"
    kill -s HUP "$pid"
    e2e_wait_file "$dir/started"
    kill -s HUP "$pid"; kill -s CONT "$pid"; kill -s HUP "$pid"; kill -s HUP "$pid"
    touch "$dir/go"
    e2e_wait_for "EXIT=0"
    e2e_wait_for "STTY "
    e2e_expect "STTY ixon isig icanon echo"
    e2e_equal "$(e2e_pane '#{alternate_on} #{cursor_flag} #{mouse_any_flag}')" "0 1 0" "modes after the hangups"
    saved_once "$dir"
    e2e_cleanup
}

# The window closed under an interactive shell: the terminal is gone, and the
# kernel's and the shell's hangups come; more are sent while the work waits.
window_closed_while_saving() {
    local dir pid
    dir="$(end_dir)"
    e2e_start -- env PS1='$ ' bash --norc --noprofile -i
    e2e_wait_for '$'
    e2e_send "TERM_PROBE_END_DIR='$dir' '$probe'" Enter
    e2e_wait_for "Terminal probe"
    pid="$(e2e_child_pid)"
    "${E2E_TMUX[@]}" kill-session -t e2e
    e2e_wait_file "$dir/started"
    kill -s HUP "$pid"; kill -s HUP "$pid"
    touch "$dir/go"
    e2e_wait_ended "$pid"
    saved_once "$dir"
    e2e_cleanup
}

e2e_make_home
hangups_while_saving
window_closed_while_saving
stop_and_continue
run_and_end TERM 0
run_and_end HUP 0
run_and_end INT 0
run_and_end exit 0
run_and_end abort 134   # SIGABRT: the shell's 128 + 6
e2e_pass
