// The terminal backend: the machine services on a real terminal through
// ncursesw. Screen memory is presented by sending only the cells that changed;
// keys and xterm mouse reports are decoded into BIOS key pairs and the mouse
// driver's state; the tick count runs from a monotonic clock, 18.2 ticks a
// second counted from the start of the program (it never wraps at midnight).
//
// Environment:
//   TERM               the terminal type (terminfo name)
//   TENDRIL_NO_MOUSE   set: no mouse (MouseReset answers false)
//   TENDRIL_ESCDELAY   milliseconds after an ESC byte before it counts as the
//                      Esc key (default 25)
#pragma once

namespace plat {

struct TerminalOptions {
    int inputFd = 0;    // keys and mouse reports
    int outputFd = 1;   // the screen
    const char* terminalType = nullptr;  // terminfo name; TERM when null
    // A fixed size instead of the terminal's own (for a pipe); 0 asks the terminal.
    int fixedRows = 0;
    int fixedColumns = 0;
    // Signal handlers that restore the terminal (off for tests in one process).
    bool handleSignals = true;
    // Refuse to start unless input and output are terminals.
    bool requireTerminal = true;
};

// Installs the terminal backend as the current one. The console services work
// at once; full-screen mode begins with Start(), which writes one line to
// standard error and answers false when there is no usable terminal. Returns
// whether input and output are terminals of a known type.
bool InstallTerminal(const TerminalOptions& options = TerminalOptions{});

}  // namespace plat
