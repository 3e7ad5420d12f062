// Program entry: the home of an installed program, the terminal backend,
// then the start-up sequence. A text asked for on the command line (--help,
// VERSION) needs no home. Nothing ends the program with an uncaught
// exception: one that reaches this far is named, with the terminal restored,
// and the exit status says the program failed.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/installed_home.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "shell/cmdline.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    try {
        std::string error;
        const std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (!AsksForHelpOrVersion(parameters) && !plat::EnterInstalledHome(error)) {
            std::fprintf(stderr, "Tendril: %s\n", error.c_str());
            return plat::kExitFailed;
        }
        plat::InstallTerminal();
        RunTendril(argc, argv);
    } catch (const std::exception& e) {
        plat::Current().Stop();
        std::fprintf(stderr, "Tendril: %s\n", e.what());
        return plat::kExitFailed;
    }
    return plat::kExitDone;
}
