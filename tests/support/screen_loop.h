// A call run as the screen loop runs what it calls: a critical error raised
// inside it (a book file that cannot be opened, a record that cannot be read)
// comes back here, is shown and ends the program, which under the headless
// backend throws plat::ProgramExited (exit code plat::kExitFailed).
#pragma once

#include "common/critical_errors.h"

namespace testing_support {

template <typename F>
void AsInTheScreenLoop(F&& call) {
    try {
        call();
    } catch (const CriticalError& error) {
        EndOnCriticalError(error);
    }
}

}  // namespace testing_support
