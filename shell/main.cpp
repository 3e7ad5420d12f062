// Program entry: the home of an installed program, the terminal backend,
// then the start-up sequence.
#include <cstdio>
#include <string>

#include "platform/installed_home.h"
#include "platform/terminal.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    std::string error;
    if (!plat::EnterInstalledHome(error)) {
        std::fprintf(stderr, "Tendril: %s\n", error.c_str());
        return 1;
    }
    plat::InstallTerminal();
    RunTendril(argc, argv);
    return 0;
}
