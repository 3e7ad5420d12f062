// A backend for the command-line tools: no screen and no keyboard, the text
// console is standard output, time is the real monotonic clock.
#pragma once

#include "platform/platform.h"

namespace plat {

// Installs the console backend (owned by the platform layer) and returns it.
Backend& InstallConsoleBackend();

}  // namespace plat
