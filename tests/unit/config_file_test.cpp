/*
 * Checks SaveConfiguration and LoadConfiguration against a real TENDRIL.CFG in a temporary home
 * directory. Both work on the global Config, so a test saves, changes or resets Config, loads, and
 * then looks at the fields or at the bytes of the file. A missing or short file ends the program,
 * which the tests see as a ProgramExited exception with the message on the console.
 */
#include <gtest/gtest.h>

#include "common/config.h"
#include "platform/headless.h"
#include "support/screen_loop.h"
#include "support/temp_home.h"

using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

namespace {

class ConfigFileTest : public testing_support::TempHomeTest {
protected:
    std::filesystem::path CfgPath() const { return home / "TENDRIL.CFG"; }

    // Runs LoadConfiguration and returns the console text when it ends the
    // program; empty when it returns normally.
    std::string LoadExpectingStop() {
        try {
            testing_support::AsInTheScreenLoop([] { LoadConfiguration(); });
        } catch (const plat::ProgramExited& exited) {
            EXPECT_EQ(exited.code, plat::kExitFailed);
            return term->Console();
        }
        // A normal return counts as a failure here. The empty text handed back then makes the
        // caller's searches for the message fail as well.
        ADD_FAILURE() << "LoadConfiguration returned";
        return "";
    }
};

ConfigRecord SomeSettings() {
    ConfigRecord r;
    r.PointerChar = 30;
    r.BeeperTone = 880;
    r.WorkListMonth = 4;
    r.PrinterCode = "ESC-P";
    r.WorkingPlant[5] = 3;
    // The three values are status, directory name and title. Status 0 marks an entry in use; an
    // entry that is not set keeps 255.
    r.Books[2] = {0, "ROSES", "My Roses"};
    r.FormFeed = true;
    return r;
}

}  // namespace

TEST_F(ConfigFileTest, SaveThenLoadRestoresTheSettings) {
    Config = SomeSettings();
    ASSERT_EQ(SaveConfiguration(), 0);
    EXPECT_EQ(std::filesystem::file_size(CfgPath()), 2533u);
    // After the reset the expected values can come only from the file.
    ResetConfig();
    LoadConfiguration();
    EXPECT_EQ(Config.PointerChar, 30);
    EXPECT_EQ(Config.BeeperTone, 880);
    EXPECT_EQ(Config.WorkListMonth, 4);
    EXPECT_EQ(Config.PrinterCode, "ESC-P");
    EXPECT_EQ(Config.WorkingPlant[5], 3);
    EXPECT_EQ(Config.Books[2].Status, 0);
    EXPECT_EQ(Config.Books[2].DirectoryName, "ROSES");
    EXPECT_EQ(Config.Books[2].Title, "My Roses");
    EXPECT_EQ(Config.Books[0].Status, 255);
    EXPECT_TRUE(Config.FormFeed);
    EXPECT_EQ(term->Console(), "");
}

TEST_F(ConfigFileTest, PrinterCodeStoredPaddedReadTrimmed) {
    Config.PrinterCode = "ABCDE";
    ASSERT_EQ(SaveConfiguration(), 0);
    std::string bytes = ReadHostFile(CfgPath());
    // The field is 31 bytes from offset 9: a length byte that is 30 (0x1E) even for a short code,
    // then the code padded with blanks. The real length is not stored, so loading trims trailing
    // blanks and "AB " comes back as "AB".
    EXPECT_EQ(bytes.substr(9, 31), std::string("\x1E") + "ABCDE" + std::string(25, ' '));
    Config.PrinterCode = "AB ";
    ASSERT_EQ(SaveConfiguration(), 0);
    LoadConfiguration();
    EXPECT_EQ(Config.PrinterCode, "AB");
}

TEST_F(ConfigFileTest, TwoSavesDifferOnlyInTheFiller) {
    Config = SomeSettings();
    ASSERT_EQ(SaveConfiguration(), 0);
    std::string first = ReadHostFile(CfgPath());
    ASSERT_EQ(SaveConfiguration(), 0);
    std::string second = ReadHostFile(CfgPath());
    ASSERT_EQ(first.size(), 2533u);
    ASSERT_EQ(second.size(), 2533u);
    // The settings take the first 2334 bytes and must be the same in both saves. The remaining 199
    // bytes are filler, which changes with each save and does not contain 255. A comparison of two
    // configuration files must therefore stop at 2334.
    EXPECT_EQ(first.substr(0, 2334), second.substr(0, 2334));
    EXPECT_NE(first.substr(2334), second.substr(2334));
    for (unsigned char c : first.substr(2334)) EXPECT_NE(c, 255);
}

TEST_F(ConfigFileTest, DebugTraceAfterLoading) {
    ASSERT_EQ(SaveConfiguration(), 0);
    // The trace line needs the Debug option; the load in the first test of this file leaves the
    // console empty.
    StartOptions.Debug = true;
    LoadConfiguration();
    EXPECT_EQ(term->Console(), "Configuration file loaded\n");
}

TEST_F(ConfigFileTest, LongerFileReadsItsFirstRecord) {
    Config = SomeSettings();
    ASSERT_EQ(SaveConfiguration(), 0);
    WriteHostFile(CfgPath(), ReadHostFile(CfgPath()) + "trailing bytes");
    ResetConfig();
    LoadConfiguration();
    EXPECT_EQ(Config.BeeperTone, 880);
}

TEST_F(ConfigFileTest, FileOf2532BytesStopsTheStart) {
    ASSERT_EQ(SaveConfiguration(), 0);
    std::string bytes = ReadHostFile(CfgPath());
    // One byte less than a full record is enough to stop the start. A short file gives error 100
    // and a missing one error 2, but the line with the file name is the same, so only the number
    // tells them apart.
    WriteHostFile(CfgPath(), bytes.substr(0, 2532));
    std::string console = LoadExpectingStop();
    EXPECT_NE(console.find("      Critical File Error #100\n"), std::string::npos) << console;
    EXPECT_NE(console.find("      Can not open or find file: TENDRIL.CFG\n"), std::string::npos);
    EXPECT_NE(console.find("      Program Aborted...\n"), std::string::npos);
}

TEST_F(ConfigFileTest, MissingFileStopsTheStartWithError2) {
    std::string console = LoadExpectingStop();
    EXPECT_NE(console.find("Critical File Error #2\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Can not open or find file: TENDRIL.CFG"), std::string::npos);
    // A failed load does not create the file.
    EXPECT_FALSE(std::filesystem::exists(CfgPath()));
}

TEST_F(ConfigFileTest, SaveReplacesTheFileWhole) {
    // The old file is longer than a record. Writing over it in place would leave its tail behind
    // and the size at 5000.
    WriteHostFile(CfgPath(), std::string(5000, 'x'));
    ASSERT_EQ(SaveConfiguration(), 0);
    EXPECT_EQ(std::filesystem::file_size(CfgPath()), 2533u);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(home)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left beside the configuration";
}
