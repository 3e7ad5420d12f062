// Shared by the command-line tools: a call with --help or -h anywhere is
// answered like a wrong call, with the usage line on the error output and
// exit code 2.
#pragma once

#include <cstring>

inline bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}
