// Test hook for ExitProgram: the handler runs after the backend has stopped
// and may throw to return control to a test. It must not return normally.
#pragma once

namespace plat {

using ExitHandler = void (*)(int code);
void SetExitHandler(ExitHandler handler);

}  // namespace plat
