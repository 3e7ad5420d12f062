// General Setup: the submenu, each dialog with its keys, bounds and refusals,
// the settings kept across a restart, and the database statistics as shown.
#include <gtest/gtest.h>

#include "screen/shelf/shelf_fixture.h"
#include "setup/general_setup.h"

using books_testing::BooksTest;
using books_testing::kScanDown;
using books_testing::kScanLeft;
using books_testing::kScanRight;
using books_testing::kScanUp;
using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;

namespace {

// Each test queues its keys and clicks first, then runs a dialog through Run, which reads them,
// and then checks Config and the recorded screens. Shown searches the screens recorded since the
// last clear, not only the final one, so texts that replaced each other on the same row can both
// be expected after one run.
class SetupTest : public BooksTest {
protected:
    template <typename F>
    void Run(F&& dialog) {
        // A dialog that wants more keys than the test queued throws ScriptExhausted. It is turned
        // into a test failure here, with the screen as it stood, so the checks after Run are still
        // carried out.
        try {
            dialog();
        } catch (const plat::ScriptExhausted&) {
            ADD_FAILURE() << "the dialog waited for more keys\n" << testing_support::ScreenDump();
        }
    }
    // Only queues the characters. Nothing reads them until a dialog is run.
    void Type(const std::string& text) {
        for (char c : text) Key(c);
    }
};

// Ten columns is a minimum width: 1234567890 becomes 13 characters with its commas and is given
// whole, not cut.
TEST(GroupedNumber, RightAlignedInTenColumnsWithCommas) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {{0, "         0"},       {999, "       999"},        {1000, "     1,000"},
                 {1234, "     1,234"},    {234567, "   234,567"},    {1234567, " 1,234,567"},
                 {12345678, "12,345,678"}, {1234567890, "1,234,567,890"}};
    for (const Case& c : cases) EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
}

// Sizes are shown in units of 1000 bytes, rounded down: 1234567 gives 1,234 kb. Percent full is
// the used share, (1234567 - 234567) / 1234567, or 81%. Spacing and spelling of the texts are
// compared exactly.
TEST(DatabaseStats, LinesAsSpecifiedForAGivenDisk) {
    DatabaseStatsRecord s;
    s.Drive = "C:";
    s.DiskBytes = 1234567;
    s.FreeBytes = 234567;
    std::vector<std::string> lines = DatabaseStatsLines(s);
    // Stops the test if the count differs, since the checks below index the lines up to 7.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "   Disk Drive  C:");
    EXPECT_EQ(lines[1], "   Disk Size                  1,234 kb");
    EXPECT_EQ(lines[2], "   Disk Space Avaialble         234 kb");
    EXPECT_EQ(lines[3], "   Percent full                  81%");
    EXPECT_EQ(lines[4], "   Number of Records              0");
    // With the record's remaining fields left at their defaults there is no average to divide by,
    // and the line shows words in place of a number.
    EXPECT_EQ(lines[7], "   Additional Capacity       A whole bunch !");
    // The figures are set by hand here, so this part checks only how they are laid out. The next
    // test covers how they are worked out from a book.
    s.Plants = 12;
    s.TotalBytes = 30000;
    s.AverageRecord = 2500;
    s.AdditionalCapacity = 93;
    lines = DatabaseStatsLines(s);
    EXPECT_EQ(lines[4], "   Number of Records             12");
    EXPECT_EQ(lines[5], "   Total Database Size       30,000 bytes");
    EXPECT_EQ(lines[6], "   Average Record Size        2,500 bytes");
    EXPECT_EQ(lines[7], "   Additional Capacity           93 Records");
}

TEST_F(SetupTest, DatabaseStatsOfTheCurrentBookOnItsDisk) {
    // Drive 3 is C:, counting A: as 1. Any other number reports a size of 0, so a dialog that
    // asked about the wrong drive would not show the expected figures.
    plat::SetDiskSpaceSource([](int drive, uint64_t& freeBytes, uint64_t& totalBytes) {
        totalBytes = drive == 3 ? 1234567 : 0;
        freeBytes = drive == 3 ? 234567 : 0;
        return 0;
    });
    Add("Aster", {"One line of reference text."});
    Add("Begonia");
    // The expected sizes are taken from the book itself before the dialog runs, so the test does
    // not depend on the exact length of the files.
    BookSizeRecord f = BookSizeFigures();
    Key(' ');
    Run(DatabaseStatsDialog);
    EXPECT_TRUE(Shown(4, " Database Stats "));
    EXPECT_TRUE(Shown(5, "   Disk Drive  C:"));
    EXPECT_TRUE(Shown(7, "   Disk Size                  1,234 kb"));
    EXPECT_TRUE(Shown(9, "   Disk Space Avaialble         234 kb"));
    EXPECT_TRUE(Shown(11, "   Percent full                  81%"));
    EXPECT_TRUE(Shown(13, "   Number of Records              2"));
    EXPECT_TRUE(Shown(15, "   Total Database Size   " + GroupedNumber(f.TotalBytes) + " bytes"));
    // The average is a whole number, the total divided by the two plants and rounded down. The
    // capacity below divides the free bytes by that rounded average, so both roundings must be
    // kept in this order.
    EXPECT_TRUE(Shown(17, "   Average Record Size   " + GroupedNumber(f.TotalBytes / 2) + " bytes"));
    EXPECT_TRUE(Shown(19, "   Additional Capacity   " + GroupedNumber(234567 / (f.TotalBytes / 2)) + " Records"));
    EXPECT_TRUE(Shown(24, "Press any key to continue ..."));
    EXPECT_TRUE(Shown(22, "[ OK ]"));
}

// The seven items stand on rows 14 to 20, and row 24 explains the item under the cursor. Both
// explanations are found after the first run because the cursor starts on item 1 and wraps up to
// item 7.
TEST_F(SetupTest, MenuMovesWrapsRunsByLetterAndClick) {
    Config.HelpBox = true;
    Ext(kScanUp);  // from item 1 to item 7
    Esc();
    Run(GeneralSetup);
    EXPECT_TRUE(Shown(14, " Help Level      "));
    EXPECT_TRUE(Shown(20, " Form Feed       "));
    EXPECT_TRUE(Shown(24, "Beginner or Experienced user?"));
    EXPECT_TRUE(Shown(24, "Add a form feed to your printer requests"));
    EXPECT_EQ(OpenWindowCount(), 0);

    // The letter F runs Form Feed at once; a click outside the box leaves.
    Config.FormFeed = false;
    // A small letter works as well as the capital shown in the item.
    Key('f');
    Enter();  // the option box proposes ON
    term->Wait(30);
    term->Click(10, 10);
    Run(GeneralSetup);
    EXPECT_TRUE(Config.FormFeed);
    EXPECT_TRUE(Shown(12, "Form Feed is OFF"));

    // A first click on an item selects it, a second runs it.
    recorder.snapshots.clear();
    // Form Feed screens are cleared from the recorder by now. Row 16 is item 3, counting from row
    // 14, which is the Beeper Tone.
    term->Wait(30);
    term->Click(62, 16);
    term->Wait(30);
    term->Click(62, 16);
    Esc();  // leaves the Beeper Tone dialog
    Esc();
    Run(GeneralSetup);
    EXPECT_TRUE(Shown(4, " Set Beeper Tone "));
}

// The box proposes the opposite of the present value, so Enter alone switches the setting. Left
// moves to the other choice, and Enter there confirms the value already held.
TEST_F(SetupTest, HelpLevelAndFormFeedTakeTheChosenValueAndEscKeepsIt) {
    Config.HelpBox = true;
    Enter();  // OFF is proposed
    Run(HelpLevelDialog);
    EXPECT_FALSE(Config.HelpBox);
    EXPECT_TRUE(Shown(12, "Help Box messages are ON"));
    EXPECT_TRUE(Shown(14, "Change to:"));
    // Help is OFF by now and ON would be proposed, so a dialog that took the proposal on Esc would
    // fail the next check.
    Esc();
    Run(HelpLevelDialog);
    EXPECT_FALSE(Config.HelpBox);
    Config.FormFeed = true;
    Esc();
    Run(FormFeedDialog);
    EXPECT_TRUE(Config.FormFeed);
    Ext(kScanLeft);  // back to ON
    Enter();
    Run(FormFeedDialog);
    EXPECT_TRUE(Config.FormFeed);
    EXPECT_TRUE(Shown(14, "Change to : "));
}

TEST_F(SetupTest, PrinterControlCodeBackslashesBecomeEscAndEmptyIsOffered) {
    // The literal is in two pieces because E is a hex digit: written together, the compiler would
    // read it as part of the \x escape. The codes that go on with a bracket or an ampersand need
    // no split.
    Config.PrinterCode = "\x1b" "E";
    // Empties the field, which opens with the stored code in it, so that the typed text replaces
    // that code.
    Key(25);  // Ctrl Y
    Type("\\(s10H\\&l1O");
    Enter();
    Key('y');
    Run(PrinterControlDialog);
    EXPECT_TRUE(Shown(6, " Printer Control Code "));
    EXPECT_TRUE(Shown(12, " Accept Printer Control Code : \\(s10H\\&l1O"));
    EXPECT_EQ(Config.PrinterCode, "\x1b(s10H\x1b&l1O");

    // The stored code is shown with backslashes; emptied, it is offered as
    // "<empty>"; No goes on editing, Esc keeps the code.
    recorder.snapshots.clear();
    Key(25);
    Enter();
    Key('n');
    Esc();
    Run(PrinterControlDialog);
    EXPECT_TRUE(Shown(8, "\\(s10H\\&l1O"));
    EXPECT_TRUE(Shown(12, " Accept Printer Control Code : <empty>"));
    EXPECT_EQ(Config.PrinterCode, "\x1b(s10H\x1b&l1O");
    // The same keys as before but answered with Yes: an empty code is a valid setting and is
    // stored.
    Key(25);
    Enter();
    Key('y');
    Run(PrinterControlDialog);
    EXPECT_EQ(Config.PrinterCode, "");
}

TEST_F(SetupTest, BeeperToneStepsWithinItsBoundsAndSoundsOnlyWhenAsked) {
    // Up and Left add 100, Down and Right take 100 away. The two ends differ: a step that would
    // pass 7000 is not made, so 6950 stays 6950, while a step that would pass 0 stops at 0, so 50
    // becomes 0. From 880, eight steps down give 80 and the ninth gives 0.
    struct Case {
        int32_t stored;
        uint8_t scan;
        int presses;
        int32_t result;
    } cases[] = {{880, kScanUp, 3, 1180},  {880, kScanLeft, 1, 980},  {880, kScanDown, 2, 680},
                 {880, kScanRight, 8, 80},  {6950, kScanUp, 1, 6950}, {6900, kScanUp, 2, 7000},
                 {0, kScanRight, 1, 0},     {0, kScanUp, 1, 100},
                 // Below one step the way down ends at 0: the shipped 880 can
                 // be silenced with the keys.
                 {880, kScanRight, 9, 0},   {880, kScanDown, 12, 0},  {50, kScanDown, 1, 0}};
    for (const Case& c : cases) {
        Config.BeeperTone = c.stored;
        for (int i = 0; i < c.presses; ++i) Ext(c.scan);
        Enter();
        Key('y');
        Run(BeeperToneDialog);
        EXPECT_EQ(Config.BeeperTone, c.result) << c.stored << " scan " << int(c.scan);
    }
    // Esc keeps the old tone; so does No.
    Config.BeeperTone = 880;
    // In both runs the dialog has already moved to 980 when it is left, so the check shows that
    // the new tone is stored only after Yes.
    Ext(kScanUp);
    Esc();
    Run(BeeperToneDialog);
    Ext(kScanUp);
    Enter();
    Key('n');
    Run(BeeperToneDialog);
    EXPECT_EQ(Config.BeeperTone, 880);

    // Space sounds the new tone, which follows the changes; it stops on leaving.
    recorder.snapshots.clear();
    // The terminal's list of sounds is not emptied between runs, so only entries from this count
    // onwards belong to the run below.
    size_t before = term->Sounds().size();
    Key(' ');
    Ext(kScanUp);
    Esc();
    Run(BeeperToneDialog);
    std::vector<unsigned> heard;
    for (size_t i = before; i < term->Sounds().size(); ++i) heard.push_back(term->Sounds()[i].hertz);
    // 880 when Space turns the sound on, 980 after Up while it is still sounding, and 0 when Esc
    // leaves the dialog.
    EXPECT_EQ(heard, (std::vector<unsigned>{880, 980, 0}));
    EXPECT_TRUE(Shown(9, "Press Space Bar to turn off beeper tone"));
    EXPECT_TRUE(Shown(8, "Press Space Bar to turn on beeper tone "));
    // The current tone stays at the stored 880 while the line below it follows the keys.
    EXPECT_TRUE(Shown(12, "Current Tone is  880  mHz"));
    EXPECT_TRUE(Shown(14, "   Change to  >  980"));
    EXPECT_TRUE(Shown(20, "       0 mHz will turn off sound"));

    // A tone of 0 makes Beep silent.
    Config.BeeperTone = 0;
    before = term->Sounds().size();
    // The clock is compared as well: a silent Beep must return at once and not wait out its 100
    // ms.
    uint32_t t = term->NowMs();
    Beep(100);
    EXPECT_EQ(term->Sounds().size(), before);
    EXPECT_EQ(term->NowMs(), t);
}

TEST_F(SetupTest, CursorSizeChangesAtOnceWrapsAndNoPutsItBack) {
    // Down and Right move the start line up and down by one, Up and Left do the same for the end
    // line, each wrapping within 0 to 7. The start may end up below the end line, as the result 7
    // and 6 shows.
    Config.CursorStart = 6;
    Config.CursorEnd = 7;
    Ext(kScanDown);   // start 7
    Ext(kScanDown);   // start wraps to 0
    Ext(kScanUp);     // end wraps to 0
    Ext(kScanLeft);   // end back to 7
    Ext(kScanLeft);   // end 6
    Ext(kScanRight);  // start wraps to 7
    Esc();            // keeps the changed shape
    Run(CursorSizeDialog);
    EXPECT_EQ(Config.CursorStart, 7);
    EXPECT_EQ(Config.CursorEnd, 6);
    EXPECT_TRUE(Shown(10, "  Current Setting >>  6  7"));
    EXPECT_TRUE(Shown(12, "        Change to >>  7  6"));
    EXPECT_TRUE(Shown(14, "X"));

    // Moves the end line from 6 to 7, and No must bring 6 back. The same keys with Yes then keep
    // the 7.
    Ext(kScanUp);
    Enter();
    Key('n');
    Run(CursorSizeDialog);
    EXPECT_EQ(Config.CursorStart, 7);
    EXPECT_EQ(Config.CursorEnd, 6);
    Ext(kScanUp);
    Enter();
    Key('y');
    Run(CursorSizeDialog);
    EXPECT_EQ(Config.CursorEnd, 7);
    // On a monochrome screen the lines go to 13.
    ScreenSegment = 0xB000;
    // On a colour screen Down from 7 would wrap to 0; here it must give 8.
    Config.CursorStart = 7;
    Ext(kScanDown);
    Esc();
    Run(CursorSizeDialog);
    EXPECT_EQ(Config.CursorStart, 8);
}

TEST_F(SetupTest, MousePointerPicksACandidateAndResetsTheMouse) {
    Config.PointerChar = 4;  // cell 3
    Ext(kScanRight);         // cell 4: character 5
    Enter();
    Key('y');
    Run(MousePointerDialog);
    EXPECT_EQ(Config.PointerChar, 5);
    EXPECT_TRUE(Shown(4, " Set Mouse Pointer "));

    // Up from the top row wraps to the bottom row of the column; a click on
    // a candidate selects it; No stays; Esc leaves unchanged.
    Config.PointerChar = 200;  // none of them: cell 1
    Ext(kScanUp);              // cell 17: character 9
    Enter();
    Key('n');
    Esc();
    Run(MousePointerDialog);
    EXPECT_EQ(Config.PointerChar, 200);
    EXPECT_TRUE(Shown(12, std::string(" Set new mouse pointer as : ") + char(9)));
    term->Wait(30);
    // Config still holds 200, so the choice comes from the click and not from the starting cell.
    term->Click(40, 13);  // cell 12: character 232
    Enter();
    Key('y');
    Run(MousePointerDialog);
    EXPECT_EQ(Config.PointerChar, 232);
    // The character must reach the mouse too, not only the settings.
    EXPECT_EQ(term->PointerChar(), 232);
}

TEST_F(SetupTest, MousePointerWithoutAMouseSaysSo) {
    term->SetMousePresent(false);
    // The mouse is set up again after it was taken away, so that the program notices its absence.
    InitMouse();
    Key(' ');
    Run(MousePointerDialog);
    EXPECT_TRUE(Shown(9, "Mouse is not active"));
    EXPECT_FALSE(Shown(4, " Set Mouse Pointer "));
}

TEST_F(SetupTest, SettingsSurviveARestart) {
    Config.HelpBox = true;
    Config.FormFeed = false;
    Config.BeeperTone = 880;
    Config.CursorStart = 6;
    Config.CursorEnd = 7;
    Config.PointerChar = 4;
    // Each setting is changed through its own dialog from a known value, so every value checked at
    // the end differs from the one set at the start, apart from the cursor's end line.
    Enter();
    Run(HelpLevelDialog);
    Enter();
    Run(FormFeedDialog);
    Ext(kScanUp);
    Enter();
    Key('y');
    Run(BeeperToneDialog);
    Ext(kScanRight);
    // Unlike in the other dialogs, Esc keeps the change here, so the start line goes from 6 to 5
    // without a question.
    Esc();
    Run(CursorSizeDialog);
    Ext(kScanRight);
    Enter();
    Key('y');
    Run(MousePointerDialog);
    Key(25);
    Type("\\E");
    Enter();
    Key('y');
    Run(PrinterControlDialog);
    ASSERT_EQ(SaveConfiguration(), 0);
    // Wipes the settings in memory, so the values checked below can only come from the file just
    // written.
    ResetConfig();
    LoadConfiguration();
    EXPECT_FALSE(Config.HelpBox);
    EXPECT_TRUE(Config.FormFeed);
    EXPECT_EQ(Config.BeeperTone, 980);
    EXPECT_EQ(Config.CursorStart, 5);
    EXPECT_EQ(Config.CursorEnd, 7);
    EXPECT_EQ(Config.PointerChar, 5);
    EXPECT_EQ(Config.PrinterCode, "\x1b" "E");
}

}  // namespace
