#include "shell/startup.h"

#include <cstdio>

// Placeholder until the start-up sequence lands.
void RunTendril(int, char**) { std::puts("Tendril"); }
