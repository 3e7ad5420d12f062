#include <gtest/gtest.h>

#include "common/critical_errors.h"
#include "support/headless_fixture.h"

using testing_support::HeadlessTest;

namespace {

// Runs a fatal screen and returns the exit code it ended with.
template <typename F>
int ExitCodeOf(F screen) {
    try {
        screen();
    } catch (const plat::ProgramExited& e) {
        return e.code;
    }
    ADD_FAILURE() << "the screen did not end the program";
    return -1;
}

}  // namespace

TEST_F(HeadlessTest, CriticalFileErrorNamesFileAndCodeAndEnds) {
    plat::ScreenMemory[3][3].ch = 'X';
    EXPECT_EQ(ExitCodeOf([] { CriticalFileError("TENDRIL.DX2", 2); }), plat::kExitFailed);
    const std::string& out = term->Console();
    EXPECT_EQ(out.rfind("\n\n\n\n\n\n      Critical File Error #2\n\n", 0), 0u) << out;
    EXPECT_NE(out.find("      Can not open or find file: TENDRIL.DX2\n\n      Program Aborted...\n"),
              std::string::npos);
    EXPECT_EQ(plat::ScreenMemory[3][3].ch, ' ') << "the screen is cleared first";
}

TEST_F(HeadlessTest, CriticalFileErrorCutsLongNameTo50) {
    std::string name(60, 'N');
    ExitCodeOf([&] { CriticalFileError(name, 5); });
    EXPECT_NE(term->Console().find("file: " + std::string(50, 'N') + "\n"), std::string::npos);
    EXPECT_EQ(term->Console().find(std::string(51, 'N')), std::string::npos);
}

TEST_F(HeadlessTest, CreateBookErrorScreen) {
    EXPECT_EQ(ExitCodeOf([] { CreateBookError(); }), plat::kExitFailed);
    EXPECT_EQ(term->Console(),
              "\n\n     Critical DOS error has occured while creating new database\n\n"
              "     Please write Quillfen if this problem continues\n\n\n");
}
