// Leaving the program: the backend restores the terminal, then the process ends.
// Tests replace the final step so that an exit can be observed.
#include "platform/exit.h"

#include <cstdlib>

#include "platform/platform.h"

namespace plat {

namespace {
ExitHandler exitHandler = nullptr;
}

void SetExitHandler(ExitHandler handler) { exitHandler = handler; }

void ExitProgram(int code) {
    // Ending now: a hangup from here on has nothing left to wait for.
    SetEndWork(nullptr);
    Current().Stop();
    if (exitHandler) exitHandler(code);
    std::exit(code);
}

}  // namespace plat
