// Program entry: the terminal backend, then the start-up sequence.
#include "platform/terminal.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    plat::InstallTerminal();
    RunTendril(argc, argv);
    return 0;
}
