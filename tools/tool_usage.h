// Shared by the command-line tools: a call with --help or -h anywhere is
// answered like a wrong call, with the usage line on the error output and
// exit code 2; --version anywhere prints the tool's name and version.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"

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

// Opens the book in dir as the current book of a tool that reads or adds
// plants. The book layer ends the program on a locked book, and for a tool
// that is a failure (exit code 1). False, with "TOOL: DIR: REASON" on the
// error output, when dir holds no book.
inline bool OpenToolBook(const char* tool, const std::string& dir) {
    plat::InstallConsoleBackend();
    plat::SetExitHandler([](int) { std::exit(1); });
    if (std::string why = UseBookDirectory(dir); !why.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, dir.c_str(), why.c_str());
        return false;
    }
    db::InitEngine();
    BookSlot[1].Path = "C:\\";
    int32_t first = 0;
    OpenBook(1, first);
    return true;
}
