// Set-up for engine tests: a fresh headless backend, a started engine and an
// empty temporary directory as drive C:.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/dosfs.h"
#include "platform/headless.h"
#include "support/screen_loop.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        term = &plat::InstallHeadless();
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("tendril-db-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        plat::SetDriveC(dir.string());
        db::InitEngine();
    }
    void TearDown() override {
        db::ResetEngine();
        plat::ResetDosFs();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::vector<uint8_t> FileBytes(const std::string& hostName) const {
        std::ifstream in(dir / hostName, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    void WriteBytes(const std::string& hostName, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(dir / hostName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Runs an engine call that must end the program through the critical
    // error screen; returns the console text it wrote.
    template <typename F>
    std::string ExpectCriticalError(F&& call, int16_t code) {
        try {
            AsInTheScreenLoop(call);
        } catch (const plat::ProgramExited& e) {
            EXPECT_EQ(e.code, plat::kExitFailed);
            EXPECT_EQ(db::DbError, code);
            return term->Console();
        }
        ADD_FAILURE() << "the program did not end; DbError " << db::DbError;
        return {};
    }

    plat::HeadlessBackend* term = nullptr;
    std::filesystem::path dir;
};

}  // namespace testing_support
