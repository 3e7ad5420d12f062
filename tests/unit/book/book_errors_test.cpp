/*
 * Drives the screens that end the program on a fatal error, then the book creation tool. A fatal
 * screen leaves by throwing plat::ProgramExited, which ExitCodeOf catches so that the test can go
 * on to look at the console text and screen memory. The tool runs through RunTool instead and is
 * judged by its exit status, its output and the files that remain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/critical_errors.h"
#include "support/headless_fixture.h"
#include "support/kill_harness.h"
#include "support/scratch_book.h"
#include "support/screen_loop.h"

using testing_support::HeadlessTest;

namespace {

// Runs a fatal screen and returns the exit code it ended with.
template <typename F>
int ExitCodeOf(F screen) {
    try {
        testing_support::AsInTheScreenLoop(screen);
    } catch (const plat::ProgramExited& e) {
        return e.code;
    }
    // Reached only when the screen returns normally. The failure is recorded here, so a test that
    // ignores the returned code, such as the one for long names, still fails.
    ADD_FAILURE() << "the screen did not end the program";
    return -1;
}

}  // namespace

TEST_F(HeadlessTest, CriticalFileErrorNamesFileAndCodeAndEnds) {
    plat::ScreenMemory[3][3].ch = 'X';
    EXPECT_EQ(ExitCodeOf([] { CriticalFileError("TENDRIL.DX2", 2); }), plat::kExitFailed);
    const std::string& out = term->Console();
    // rfind with position 0 matches at the very start only, so nothing may come before the six
    // line breaks.
    EXPECT_EQ(out.rfind("\n\n\n\n\n\n      Critical File Error #2\n\n", 0), 0u) << out;
    EXPECT_NE(out.find("      Can not open or find file: TENDRIL.DX2\n\n      Program Aborted...\n"),
              std::string::npos);
    EXPECT_EQ(plat::ScreenMemory[3][3].ch, ' ') << "the screen is cleared first";
}

TEST_F(HeadlessTest, CriticalFileErrorCutsLongNameTo50) {
    std::string name(60, 'N');
    ExitCodeOf([&] { CriticalFileError(name, 5); });
    // 60 characters go in; the line break right after the 50th shows where the cut falls.
    EXPECT_NE(term->Console().find("file: " + std::string(50, 'N') + "\n"), std::string::npos);
    EXPECT_EQ(term->Console().find(std::string(51, 'N')), std::string::npos);
}

TEST_F(HeadlessTest, CreateBookErrorScreen) {
    EXPECT_EQ(ExitCodeOf([] { CreateBookError(); }), plat::kExitFailed);
    EXPECT_EQ(term->Console(),
              "\n\n     Critical DOS error has occured while creating new database\n\n"
              "     Please write Quillfen if this problem continues\n\n\n");
}

// A creation that fails half-way (here the name index's place is taken by a
// directory): tendril-newbook shows the error, fails, and removes the book
// files it made, so that the directory is as it was and a new try works.
TEST(NewBookTool, AFailedCreationLeavesTheDirectoryAsItWas) {
    std::string dir = testing_support::MakeTempDirectory("newbook");
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directory(dir + "/TENDRIL.DX2");
    testing_support::CheckToolRun run;
    testing_support::RunTool("tendril-newbook", {dir, "Herbs", "HERBS"}, run);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.said;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.said;
    EXPECT_NE(run.said.find("Critical error has occured!"), std::string::npos) << run.said;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename());
    // The blocking directory was there before the run, so the clean-up must spare it although it
    // bears a book file's name.
    EXPECT_EQ(left, std::vector<std::string>{"TENDRIL.DX2"});
    std::filesystem::remove(dir + "/TENDRIL.DX2");
    testing_support::RunTool("tendril-newbook", {dir, "Herbs", "HERBS"}, run);
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.said;
    std::filesystem::remove_all(dir);
}
