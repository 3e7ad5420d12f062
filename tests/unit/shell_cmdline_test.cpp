/*
 * Feeds parameter lists to ParseCommandLine and checks what they leave behind: the flags in
 * StartOptions, the pause in ResultPause, the text on the headless console and the exit code.
 * Parse turns the two ways a call can finish into one number, since a help or version request ends
 * the program by throwing plat::ProgramExited while other input returns normally. The flags and
 * the pause are globals, so the fixture resets them before each test, and a test that compares
 * console text more than once installs a new terminal in between. ParameterSlots,
 * ParameterListLines, VersionBlockLines and AsksForHelpOrVersion are also called directly, to
 * check the pieces apart from the whole parse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/globals.h"
#include "shell/cmdline.h"
#include "support/headless_fixture.h"

namespace {

class CommandLineTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ResetShellGlobals();
        // A fixed date, the same text the VERSION test expects in its Compile line.
        Product.RunDate = "December 20,2026";
    }
    // Parses; returns the exit code, or -1 when the program went on.
    int Parse(const std::vector<std::string>& parameters) {
        // Only ProgramExited is caught, so another exception still fails the test. The codes
        // compared in these tests are 0 for an answered request and -1 for a start that goes on.
        try {
            ParseCommandLine(parameters);
        } catch (const plat::ProgramExited& e) {
            return e.code;
        }
        return -1;
    }
};

// Ends each line with a newline, the last one too, because the console text it is compared with
// closes the block that way.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Compared byte for byte, so the blanks that pad the text lines count. It holds 22 lines, seven of
// them empty.
const char* const kExpectedList =
    "\n"
    "Command Line Paramaters --------------------------------------\n"
    "\n"
    "     NO-PRT-CHK : bypass checking printer status              \n"
    "           MONO : force Tendril into Black & White mode       \n"
    "        VERSION : Version and Compile Date                    \n"
    "           VIEW : View only mode, same as:                    \n"
    "                     TENDRIL  -NEW -WLT -NPD                  \n"
    "\n"
    "    Do NOT load selected features at start-up :               \n"
    "\n"
    "           -NPD : NotePad                                     \n"
    "           -WLT : Work List                                   \n"
    "           -NEW : New/Alter Plant                             \n"
    "           -TIP : Tips & Hints                                \n"
    "\n"
    "    Load selected features at start-up :                      \n"
    "\n"
    "           +HLP : Help Text                                   \n"
    "           +QGU : Quick Guide                                 \n"
    "\n"
    "--------------------------------------------------------------\n";

TEST_F(CommandLineTest, HelpOrQuestionMarkFirstPrintsTheParameterListAndEnds) {
    for (const char* first : {"help", "HELP", "?", "HeLp"}) {
        // A new terminal for each spelling; otherwise the second pass would find the list on the
        // console twice.
        term = &plat::InstallHeadless();
        EXPECT_EQ(Parse({first, "MONO"}), 0) << first;
        EXPECT_EQ(term->Console(), kExpectedList) << first;
        EXPECT_FALSE(StartOptions.Mono) << "nothing after HELP is applied";
    }
}

TEST_F(CommandLineTest, EveryTextLineOfTheListIsPaddedTo62) {
    for (const std::string& line : ParameterListLines()) {
        if (line.empty()) continue;
        EXPECT_EQ(line.size(), 62u) << '"' << line << '"';
    }
    EXPECT_EQ(ParameterListLines().size(), 22u);
}

// HELP without dashes counts only as the first parameter. Here -npd is still applied and the start
// goes on, with nothing printed.
TEST_F(CommandLineTest, HelpAfterAnotherParameterIsIgnored) {
    EXPECT_EQ(Parse({"-npd", "help"}), -1);
    EXPECT_EQ(term->Console(), "");
    EXPECT_FALSE(StartOptions.NotePadOn);
}

// VERSION, unlike HELP, is also found behind other parameters. The scan runs left to right: -NPD
// has taken effect by the time the block is printed, -WLT has not.
TEST_F(CommandLineTest, VersionPrintsTheBlockAndStopsTheScan) {
    EXPECT_EQ(Parse({"-NPD", "VERSION", "-WLT"}), 0);
    EXPECT_FALSE(StartOptions.NotePadOn);
    EXPECT_TRUE(StartOptions.WorkListOn) << "-WLT after VERSION must not be looked at";
    std::vector<std::string> lines = VersionBlockLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "     Program: Tendril");
    EXPECT_EQ(lines[2], "     Version: Version 1.1");
    EXPECT_EQ(lines[3], "     Compile: December 20,2026");
    EXPECT_EQ(lines[4], "");
    // For these two lines only the presence of text is required, so their wording can change
    // without breaking the test.
    EXPECT_FALSE(lines[5].empty());
    EXPECT_FALSE(lines[6].empty());
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(term->Console(), Joined(lines));
}

TEST_F(CommandLineTest, DoubleDashHelpAndVersionAnswerAnywhereAndEnd) {
    EXPECT_EQ(Parse({"MONO", "--help"}), 0);
    // The dashed form puts a usage line ahead of the list that plain HELP prints alone.
    EXPECT_EQ(term->Console(), "Usage: tendril [SWITCH]...   (switches in any case; see tendril(1))\n" +
                                   std::string(kExpectedList));
    term = &plat::InstallHeadless();
    EXPECT_EQ(Parse({"--version"}), 0);
    EXPECT_EQ(term->Console(), Joined(VersionBlockLines()));
    // Only these texts need no home; every other call starts the program.
    struct Case {
        std::vector<std::string> parameters;
        bool textOnly;
    } cases[] = {
        {{"--help"}, true},      {{"MONO", "--version"}, true}, {{"?"}, true},     {{"help"}, true},
        {{"-npd", "version"}, true}, {{"-npd", "help"}, false},  {{"MONO"}, false}, {{}, false},
        {{"--HELP"}, false},
    };
    // Asks the question without parsing, so no flags change and nothing exits. The dashed words
    // match in lower case only: --HELP gives false, while VERSION matches in any case. The message
    // guards against the empty list, on which back() would be undefined.
    for (const Case& c : cases)
        EXPECT_EQ(AsksForHelpOrVersion(c.parameters), c.textOnly) << (c.parameters.empty() ? "" : c.parameters.back());
}

TEST_F(CommandLineTest, EachSwitchSetsItsFlagInAnyCase) {
    struct Case {
        const char* parameter;
        // A pointer to member lets one loop read a different flag of StartOptions for each row.
        bool StartOptionsRecord::*flag;
        bool value;
    };
    // The rows expecting false name flags that are on by default, so the switch has to turn them
    // off.
    const Case cases[] = {
        {"debug", &StartOptionsRecord::Debug, true},
        {"Export", &StartOptionsRecord::Export, true},
        {"mono", &StartOptionsRecord::Mono, true},
        {"MEMORY", &StartOptionsRecord::MemoryDisplay, true},
        {"no-prt-chk", &StartOptionsRecord::PrinterCheck, false},
        {"-npd", &StartOptionsRecord::NotePadOn, false},
        {"-WLT", &StartOptionsRecord::WorkListOn, false},
        {"-new", &StartOptionsRecord::NewAlterOn, false},
        {"-tip", &StartOptionsRecord::TipsOn, false},
        {"+hlp", &StartOptionsRecord::LoadHelp, true},
        {"+QGU", &StartOptionsRecord::LoadQuickGuide, true},
    };
    for (const Case& c : cases) {
        // Each parse starts from the defaults again, so a flag set by an earlier row can't make a
        // later one pass. The pause stays at 500 because only QUICK, absent here, brings it to 0.
        ASSERT_EQ(Parse({c.parameter}), -1) << c.parameter;
        EXPECT_EQ(StartOptions.*c.flag, c.value) << c.parameter;
        EXPECT_EQ(ResultPause, 500u) << c.parameter;
    }
}

TEST_F(CommandLineTest, DefaultsAreRestoredOnEveryParse) {
    ASSERT_EQ(Parse({"MONO", "QUICK"}), -1);
    EXPECT_EQ(ResultPause, 0u);
    ASSERT_EQ(Parse({}), -1);
    EXPECT_FALSE(StartOptions.Mono);
    EXPECT_EQ(ResultPause, 500u);
    EXPECT_TRUE(StartOptions.NotePadOn && StartOptions.WorkListOn && StartOptions.NewAlterOn);
    EXPECT_TRUE(StartOptions.PrinterCheck && StartOptions.TipsOn);
}

TEST_F(CommandLineTest, ViewTurnsOffNotePadWorkListAndNewAlter) {
    ASSERT_EQ(Parse({"view"}), -1);
    EXPECT_FALSE(StartOptions.NotePadOn);
    EXPECT_FALSE(StartOptions.WorkListOn);
    EXPECT_FALSE(StartOptions.NewAlterOn);
    EXPECT_TRUE(StartOptions.TipsOn);
}

// A parameter is cut to 20 characters and put in upper case, then compared whole. "mono" with 21
// x's has 25 characters and becomes MONO plus 16 X's, which is not MONO, so a matching prefix is
// not enough.
TEST_F(CommandLineTest, LongParametersAreComparedByTheirFirst20Characters) {
    std::vector<std::string> slots = ParameterSlots({"mono" + std::string(21, 'x')});
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0], "MONO" + std::string(16, 'X'));
    ASSERT_EQ(Parse({"mono" + std::string(21, 'x')}), -1);
    EXPECT_FALSE(StartOptions.Mono);
    EXPECT_EQ(Parse({"version" + std::string(18, 'x')}), -1) << "a 25-character VERSION... is not VERSION";
}

// Unknown words use up slots too. MONO at index 20 is the twenty-first parameter and is dropped;
// at index 19 it is the twentieth and still counts.
TEST_F(CommandLineTest, ParametersPastTheTwentiethAreIgnored) {
    std::vector<std::string> parameters(20, "unknown");
    parameters.push_back("MONO");
    EXPECT_EQ(ParameterSlots(parameters).size(), 20u);
    ASSERT_EQ(Parse(parameters), -1);
    EXPECT_FALSE(StartOptions.Mono);
    parameters[19] = "MONO";
    ASSERT_EQ(Parse(parameters), -1);
    EXPECT_TRUE(StartOptions.Mono);
}

TEST_F(CommandLineTest, UnknownParametersAreIgnored) {
    // MONOCHROME must not pass for MONO, and QUICK behind two unknown words still sets the pause
    // to 0, so an unknown word does not stop the scan.
    ASSERT_EQ(Parse({"/x", "MONOCHROME", "QUICK"}), -1);
    EXPECT_FALSE(StartOptions.Mono);
    EXPECT_EQ(ResultPause, 0u);
    EXPECT_EQ(term->Console(), "");
}

}  // namespace
