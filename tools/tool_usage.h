// Shared by the command-line tools: a call with --help or -h anywhere is
// answered like a wrong call, with the usage line on the error output and
// exit code 2; --version anywhere prints the tool's name and version.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dosfs.h"

#ifndef TENDRIL_VERSION
#define TENDRIL_VERSION "unknown"
#endif

inline bool HasArgument(int argc, char** argv, const char* argument) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], argument) == 0) return true;
    return false;
}

inline bool AsksForHelp(int argc, char** argv) { return HasArgument(argc, argv, "--help") || HasArgument(argc, argv, "-h"); }

// --version: "NAME (Tendril) VERSION" on standard output; true when asked.
inline bool AnswersVersion(int argc, char** argv, const char* tool) {
    if (!HasArgument(argc, argv, "--version")) return false;
    std::printf("%s (Tendril) %s\n", tool, TENDRIL_VERSION);
    return true;
}

// Why a directory cannot be used, as the system words it (it cannot be
// reached, or it is no directory); empty when it can.
inline std::string DirectoryProblem(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    return "";
}

// Maps drive C: to a book directory, so that the book layer's messages name
// that directory, and says why it cannot be used: DirectoryProblem's reason,
// or "holds no book" without its main file; empty when it holds a book.
inline std::string UseBookDirectory(const std::string& dir) {
    plat::SetDriveC(dir);
    plat::ShowHostPathsInMessages(true);
    if (std::string why = DirectoryProblem(dir); !why.empty()) return why;
    if (!plat::DosFileExists("C:\\TENDRIL.DB1")) return "holds no book (TENDRIL.DB1 is missing)";
    return "";
}
