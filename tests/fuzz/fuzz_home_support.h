// Shared by the fuzz targets of the configuration and the editor text files:
// one scratch program directory as drive C:, a fresh headless backend for
// each input, and a hard stop when a checked property fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/headless.h"

namespace fuzz_home {

// Made on first use and removed when the process ends.
struct ScratchDirectory {
    std::filesystem::path path;
    ScratchDirectory()
        : path(std::filesystem::temp_directory_path() /
               ("tendril-fuzz-home-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::filesystem::path& ScratchHome() {
    static const ScratchDirectory scratch;
    return scratch.path;
}

// A clean start: headless backend, shell records reset, C: the scratch home.
inline plat::HeadlessBackend& Start() {
    plat::HeadlessBackend& backend = plat::InstallHeadless();
    ResetShellGlobals();
    plat::SetDriveC(ScratchHome().string());
    return backend;
}

inline void PutFile(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(ScratchHome() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz_home
