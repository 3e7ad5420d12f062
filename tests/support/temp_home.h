// A fresh program directory for each test: drive C: is mapped to a new empty
// host directory, HomePath is "C:\", and the shell records start clean.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "platform/dosfs.h"
#include "support/headless_fixture.h"

namespace testing_support {

inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class TempHomeTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::random_device device;
        home = std::filesystem::temp_directory_path() /
               ("tendril-home-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(home);
        plat::SetDriveC(home.string());
        ResetShellGlobals();
        ResetConfig();
        ResetEditorBuffers();
    }
    void TearDown() override {
        ResetEditorBuffers();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::filesystem::path home;
};

}  // namespace testing_support
