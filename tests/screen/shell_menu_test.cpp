/*
 * Runs the menu against a scripted terminal and checks the screen cells, attributes, menu state
 * and files that result. A test queues keys and clicks, then calls RunMenu, which lets the loop
 * read them until the script is used up. The state stays in globals, so more keys and another
 * RunMenu carry on from there. The features behind the menu are fakes that add to one map of run
 * counts, which shows what was dispatched and how often. A test that needs a fresh start halfway
 * calls SetUp again and then sets its own flags.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include <string>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/byte_layout.h"
#include "screen/ui_fixture.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "support/book_fixture.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"
#include "texts/editor_files.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::ReadHostFile;
using testing_support::RowText;
using testing_support::ScreenDump;

namespace {

// Scan codes of the keys the tests press.
constexpr uint8_t kScanLeft = 75, kScanRight = 77, kScanUp = 72, kScanDown = 80, kScanAltQ = 16,
                  kScanAltS = 31, kScanAltT = 20, kScanF10 = 68, kScanPgDn = 81, kScanPgUp = 73,
                  kScanEnd = 79, kScanHome = 71;

// What the fake features saw.
std::map<std::string, int> runs;
// The fakes read these two at the time of the call, so a test may change them after InstallFakes
// has run.
int32_t plantCount = 0;
bool searchListOn = false;

// Handing back the plant plus 100 makes the dispatches countable in CurrentPlant: starting from 0,
// one plant screen leaves 100 and six leave 600.
int32_t CountRun(const char* name, int32_t plant) {
    ++runs[name];
    return plant + 100;
}

// The hooks are globals that outlive a test, so the counts and both values are reset here along
// with them. ChangeBook gets no fake; the test that needs one installs it itself.
void InstallFakes() {
    runs.clear();
    plantCount = 3;
    searchListOn = false;
    UiHooks.PlantCount = [] { return plantCount; };
    UiHooks.SearchListOn = [] { return searchListOn; };
    UiHooks.ShowHelp = [] { ++runs["Help"]; };
    UiHooks.OpenNotePad = [] { ++runs["NotePad"]; };
    MenuActions.ViewPlants = [](int32_t p) { return CountRun("View", p); };
    MenuActions.ListPlants = [](int32_t p) { return CountRun("List", p); };
    MenuActions.SearchPlants = [](int32_t p) { return CountRun("Search", p); };
    MenuActions.NewPlant = [](int32_t p) { return CountRun("New", p); };
    MenuActions.RemovePlant = [](int32_t p) { return CountRun("Remove", p); };
    MenuActions.AlterPlant = [](int32_t p) { return CountRun("Alter", p); };
    MenuActions.ShowTipsTopic = [](int n) { ++runs["Tip" + std::to_string(n)]; };
    MenuActions.SelectMonth = [] { ++runs["SelectMonth"]; };
    MenuActions.IncludePlants = [] { ++runs["Include"]; };
    MenuActions.EditWorkList = [] { ++runs["EditWorkList"]; };
    MenuActions.ClearWorkList = [] { ++runs["ClearWorkList"]; };
    MenuActions.PrintWorkList = [] { ++runs["PrintWorkList"]; };
    MenuActions.QuickGuide = [] { ++runs["QuickGuide"]; };
    MenuActions.GeneralSetup = [] { ++runs["Setup"]; };
}

// The menu on the main screen, over a home of its own in a temporary
// directory (drive C:) with an empty book open in slot 1. The features the
// menu runs are fakes that count their runs.
class MenuTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        // Tests call SetUp again in mid-test, so whatever the previous round left open is closed
        // and removed first. On the first call dir is still empty and TearDown returns at once.
        TearDown();
        UiTest::SetUp();
        // The recorded screens of an earlier round must go, or Shown could find a text that this
        // round did not present.
        recorder.snapshots.clear();
        // Short: each run of the loop ends when the script has been idle this long.
        recorder.SetIdleLimitMs(1000);
        dir = testing_support::MakeTempDirectory("menu");
        ASSERT_FALSE(dir.empty());
        ResetMenu();
        testing_support::StartBookEngine(dir);
        testing_support::CreateSlotOneBook("Menu Test Book", "MENU");
        // With the help box on, the start-up shows the welcome box, and EnterMenu queues the key
        // that passes it.
        Config.HelpBox = true;
        InitMouse();
        InstallShellHooks();
        int32_t first = 0;
        OpenBook(1, first);
        // Comes after InstallShellHooks, so the fakes replace whatever that call put into the same
        // hooks.
        InstallFakes();
    }
    void TearDown() override {
        // A non-empty dir marks a running engine and an existing directory. Clearing it at the end
        // lets TearDown run twice without harm, which happens whenever SetUp calls it.
        if (dir.empty()) return;
        testing_support::EndBookEngine();
        std::filesystem::remove_all(dir);
        dir.clear();
    }

    // The main screen as the start-up leaves it; the welcome box is passed
    // with a key when the help box setting shows it.
    void EnterMenu() {
        // The key is queued only when the box will appear; otherwise the blank would be left for
        // the menu loop to read.
        if (Config.HelpBox) term->Char(' ');
        term->Wait(100);
        EnterMainScreen();
    }

    // Whether some presented screen showed the text anywhere in the row.
    bool Shown(int row, const std::string& text) const { return recorder.ShownInRow(row, text); }

    // Runs the menu loop until the script is used up.
    void RunMenu() {
        // The exception for a used-up script is the normal end of a run, so it is swallowed and
        // the screen stays as the last key left it. ProgramExited is not caught: a test that ends
        // the program calls MenuLoop itself.
        try {
            MenuLoop();
        } catch (const plat::ScriptExhausted&) {
        }
    }

    // This and the two helpers below queue input; nothing is handled until the menu loop runs.
    void Press(uint8_t scan) { term->Extended(scan); }
    void Enter() { term->Char('\r'); }
    void Esc() { term->Char(27); }

    // The label of the highlighted bar entry (attribute of slot 12).
    int HighlightedEntry() {
        // Labels begin with a blank, so their first column carries the plain selected attribute
        // and not that of the hot letter. Entries count from 1, and 0 means that no entry is
        // highlighted.
        for (int e = 1; e <= kBarEntries; ++e)
            if (AttrAt(MenuBar[e].Column, 2) == ColourSlot(kColourMenuSelected)) return e;
        return 0;
    }

    // The Tag List file of the book, as 20 record numbers.
    std::vector<int32_t> TagFileNumbers() const {
        std::ifstream in(dir + "/TENDRIL.TAG", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int32_t> numbers;
        // Entries are 55 bytes apart and begin with the record number, so the third number is read
        // at byte 110. A missing file gives an empty list, and a tail of fewer than four bytes is
        // not read.
        for (size_t at = 0; at + 4 <= bytes.size() && numbers.size() < 20; at += 55)
            numbers.push_back(GetInt32(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
        return numbers;
    }

    std::string dir;
};

std::string Repeat(uint8_t ch, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(ch)); }

// Line n of the About text as the box shows it: two blanks, then a field of 56.
std::string AboutPageLine(int n) {
    std::string text = AboutLine(n);
    // The resize pads a short line with blanks and cuts a long one. With the two blanks in front
    // this makes 58 characters, the width of columns 13 to 70.
    text.resize(56, ' ');
    return "  " + text;
}

// Single-line frame characters.
constexpr uint8_t TL = 218, TR = 191, BR = 217, BL = 192, H = 196, V = 179, TD = 194, TU = 193;

TEST_F(MenuTest, MainScreenMatchesCellForCell) {
    EnterMenu();
    RunMenu();
    // The pieces add up to 80 columns: the T pieces fall on columns 11 and 73, where the NotePad
    // and Help boxes meet the frame, and the title takes columns 37 to 45.
    std::string row1 = std::string(1, TL) + Repeat(H, 9) + std::string(1, TD) + Repeat(H, 9) +
                       Repeat(H, 16) + " Tendril " + Repeat(H, 16) + Repeat(H, 11) +
                       std::string(1, TD) + Repeat(H, 6) + std::string(1, TR);
    EXPECT_EQ(RowText(1), row1) << ScreenDump();
    std::string row2 = std::string(1, V) + " NotePad " + std::string(1, V) + " " + " Plants " + "  " +
                       " Tips & Hints " + "  " + " Work List " + "  " + " Misc Stuff " + "  " +
                       " Quit " + " " + std::string(1, V) + " Help " + std::string(1, V);
    EXPECT_EQ(RowText(2), row2);
    std::string row3 = std::string(1, BL) + Repeat(H, 9) + std::string(1, TU) + Repeat(H, 61) +
                       std::string(1, TU) + Repeat(H, 6) + std::string(1, BR);
    EXPECT_EQ(RowText(3), row3);
    for (int r = 4; r <= 22; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(RowText(23), std::string(1, TL) + Repeat(H, 78) + std::string(1, TR));
    std::string help = "How to use the Help feature";
    // The text is centred in a field of 62 that starts at column 9. It has 27 characters, so 31 -
    // 13 = 18 blanks come first and the text begins at column 27.
    std::string line24 = std::string(31 - help.size() / 2, ' ') + help;
    line24.resize(62, ' ');
    EXPECT_EQ(RowText(24), std::string(1, V) + std::string(7, ' ') + line24 + std::string(9, ' ') +
                               std::string(1, V));
    // The book title centred in row 25, widened with line characters to 40.
    EXPECT_EQ(RowText(25), std::string(1, BL) + Repeat(H, 18) + Repeat(H, 12) + " Menu Test Book " +
                               Repeat(H, 12) + Repeat(H, 20) + std::string(1, BR));

    // Attributes: frame and title in slot 14, bar labels in slot 10 with the
    // hot letter in slot 11, the selected Help entry in slots 12 and 13, the
    // help line in slot 29.
    for (int c : {1, 11, 21, 40, 61, 73, 80}) EXPECT_EQ(AttrAt(c, 1), ColourSlot(kColourFrame)) << c;
    for (int c : {1, 11, 73, 80}) EXPECT_EQ(AttrAt(c, 2), ColourSlot(kColourFrame)) << c;
    for (int c : {1, 40, 80}) {
        EXPECT_EQ(AttrAt(c, 3), ColourSlot(kColourFrame));
        EXPECT_EQ(AttrAt(c, 23), ColourSlot(kColourFrame));
        EXPECT_EQ(AttrAt(c, 25), ColourSlot(kColourFrame));
    }
    for (int e = 1; e <= 6; ++e) {
        // A label is a blank, its hot letter and the rest, so these three columns show the change
        // of colour to the hot letter and back.
        int col = MenuBar[e].Column;
        EXPECT_EQ(AttrAt(col, 2), ColourSlot(kColourMenu)) << e;
        EXPECT_EQ(AttrAt(col + 1, 2), ColourSlot(kColourMenuHot)) << e;
        EXPECT_EQ(AttrAt(col + 2, 2), ColourSlot(kColourMenu)) << e;
    }
    EXPECT_EQ(AttrAt(74, 2), ColourSlot(kColourMenuSelected));
    EXPECT_EQ(AttrAt(75, 2), ColourSlot(kColourMenuSelectedHot));
    EXPECT_EQ(AttrAt(76, 2), ColourSlot(kColourMenuSelected));
    for (int c = 9; c <= 70; ++c) EXPECT_EQ(AttrAt(c, 24), ColourSlot(kColourHelpLine)) << c;
    EXPECT_EQ(HelpContext, "7000");
}

TEST_F(MenuTest, WelcomeBoxFinalGeometryAndTexts) {
    // No key is queued, so the call can end only by the script running out while the box waits,
    // which leaves the finished box on the screen for the checks.
    uint32_t start = term->NowMs();
    try {
        EnterMainScreen();
        FAIL() << "the welcome box returned without a key";
    } catch (const plat::ScriptExhausted&) {
    }
    EXPECT_GE(term->NowMs() - start, 8u * 150u);
    constexpr uint8_t DTL = 201, DTR = 187, DBR = 188, DBL = 200, DH = 205, DV = 186;
    EXPECT_EQ(RowText(4, 7, 73), std::string(1, DTL) + Repeat(DH, 65) + std::string(1, DTR));
    EXPECT_EQ(RowText(22, 7, 73), std::string(1, DBL) + Repeat(DH, 65) + std::string(1, DBR));
    for (int r = 5; r <= 21; ++r) {
        EXPECT_EQ(CharAt(7, r), DV) << r;
        EXPECT_EQ(CharAt(73, r), DV) << r;
    }
    EXPECT_EQ(AttrAt(7, 4), ColourSlot(kColourWelcome));
    EXPECT_EQ(AttrAt(40, 12), ColourSlot(kColourWelcome));
    EXPECT_EQ(RowText(6, 8, 72), "  Welcome to Tendril, the Garden Record Keeper" + std::string(19, ' '));
    // Line n of the text stands in screen row 4 + n, so the 16 lines fill rows 5 to 20 and row 21
    // inside the frame stays blank.
    for (int row = 1; row <= 16; ++row) {
        std::string line = WelcomeLine(row);
        EXPECT_EQ(RowText(4 + row, 8, 72), line + std::string(65 - line.size(), ' ')) << row;
    }
    EXPECT_EQ(WelcomeLine(6), "                displays \"What do I do now\" information.");
    EXPECT_EQ(WelcomeLine(15), "                book title \"Tendril Sample Book\" to learn how");
    EXPECT_EQ(WelcomeLine(16), "                to Search for plants and set up a Work List.");
    // Eight boxes, 150 ms apart, each 4 columns and 1 row larger on every side.
    for (int step = 0; step < 8; ++step) {
        // Step 0 spans columns 35 to 45 with its top in row 11. Step 7 gives 35 - 28 = 7, 45 + 28
        // = 73 and row 4, the final frame checked above.
        int x1 = 35 - 4 * step, y1 = 11 - step, x2 = 45 + 4 * step;
        std::string top = std::string(1, char(DTL)) + Repeat(DH, x2 - x1 - 1) + std::string(1, char(DTR));
        const ui_testing::Snapshot* shown = FindShown(y1, x1, top);
        ASSERT_NE(shown, nullptr) << "step " << step;
        // Box number step + 1 may not be recorded before that many delays of 150 ms have passed,
        // which keeps the growth from being drawn in one go.
        EXPECT_GE(shown->atMs - start, 150u * (step + 1)) << "step " << step;
    }
    EXPECT_EQ(RowText(21, 8, 72), std::string(65, ' '));
    EXPECT_NE(RowText(24).find("Press any key to start using Tendril"), std::string::npos);
    // The window left active is the inside of the frame, one cell in from columns 7 and 73 and
    // rows 4 and 22.
    EXPECT_EQ(CurrentWindow.left, 8);
    EXPECT_EQ(CurrentWindow.top, 5);
    EXPECT_EQ(CurrentWindow.right, 72);
    EXPECT_EQ(CurrentWindow.bottom, 21);
}

TEST_F(MenuTest, WelcomeBoxIsSkippedWithDebugOrWithoutHelpBox) {
    StartOptions.Debug = true;
    // With no key queued, a welcome box would wait and throw here; a plain return shows that it
    // was skipped. The same holds for the second call, where the help box setting is off.
    EnterMainScreen();
    EXPECT_EQ(SavedScreenCount(), 0);
    StartOptions.Debug = false;
    Config.HelpBox = false;
    EnterMainScreen();
    EXPECT_EQ(SavedScreenCount(), 0);
    EXPECT_EQ(Menu.CurrentEntry, kEntryHelp);
    EXPECT_EQ(Menu.CurrentItem[kEntryQuit], 1);
}

TEST_F(MenuTest, LeftAndRightWrapAroundTheBar) {
    EnterMenu();
    // The menu starts on Help, the last entry, so one Right wraps to NotePad and one Left goes
    // back. Two more Lefts pass Quit and stop on Misc Stuff.
    Press(kScanRight);
    RunMenu();
    EXPECT_EQ(HighlightedEntry(), kEntryNotePad);
    Press(kScanLeft);
    RunMenu();
    EXPECT_EQ(HighlightedEntry(), kEntryHelp);
    Press(kScanLeft);
    Press(kScanLeft);
    RunMenu();
    EXPECT_EQ(HighlightedEntry(), kEntryMisc);
}

TEST_F(MenuTest, EnterOpensThePulldownAndEscClosesIt) {
    EnterMenu();
    Press(kScanLeft);  // Quit
    Enter();
    RunMenu();
    EXPECT_TRUE(Menu.PulldownOpen);
    // Quit pulldown: x1 60, longest label 15, two items.
    EXPECT_EQ(CharAt(60, 4), TL);
    EXPECT_EQ(CharAt(78, 4), TR);
    EXPECT_EQ(CharAt(60, 7), BL);
    EXPECT_EQ(CharAt(78, 7), BR);
    EXPECT_EQ(RowText(5, 62, 76), " Return to DOS ");
    EXPECT_EQ(RowText(6, 62, 76), " Save Files    ");
    EXPECT_EQ(AttrAt(62, 5), ColourSlot(kColourMenuSelected));
    EXPECT_EQ(AttrAt(63, 5), ColourSlot(kColourMenuSelectedHot));
    EXPECT_EQ(AttrAt(62, 6), ColourSlot(kColourMenu));
    EXPECT_EQ(AttrAt(63, 6), ColourSlot(kColourMenuHot));
    EXPECT_EQ(AttrAt(60, 4), ColourSlot(kColourFrame));
    EXPECT_EQ(HelpContext, "6100");
    EXPECT_NE(RowText(24).find("Save files to disk and leave Tendril"), std::string::npos);
    Esc();
    RunMenu();
    EXPECT_FALSE(Menu.PulldownOpen);
    for (int r = 4; r <= 22; ++r) {
        EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
        // Closing must bring back the attributes as well as the blanks, or a coloured patch would
        // stay where the pulldown was.
        EXPECT_EQ(AttrAt(60, r), 0) << r;
    }
    EXPECT_EQ(HelpContext, "6000");
}

TEST_F(MenuTest, F10ClosesAPulldownLikeEsc) {
    EnterMenu();
    term->Char('p');
    Press(kScanF10);
    RunMenu();
    EXPECT_FALSE(Menu.PulldownOpen);
    EXPECT_EQ(Menu.CurrentEntry, kEntryPlants);
}

TEST_F(MenuTest, UpAndDownWrapInsideThePulldown) {
    EnterMenu();
    term->Char('P');
    // From item 1, Up wraps to item 8, which stands in row 4 + 8 = 12. The three Downs then go to
    // 1, 2 and 3.
    Press(kScanUp);
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 8);
    EXPECT_EQ(AttrAt(13, 12), ColourSlot(kColourMenuSelected)) << ScreenDump();
    Press(kScanDown);
    Press(kScanDown);
    Press(kScanDown);
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 3);
    EXPECT_EQ(HelpContext, "2300");
    EXPECT_NE(RowText(24).find("Create a special list of selected Plants"), std::string::npos);
}

TEST_F(MenuTest, WithThePulldownOpenLeftAndRightShowTheNeighbourAtOnce) {
    EnterMenu();
    term->Char('p');
    Press(kScanLeft);
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryNotePad);
    // NotePad has no pulldown to draw, yet the open state must last, because two entries further
    // on Quit has to show its pulldown without an Enter.
    EXPECT_TRUE(Menu.PulldownOpen);
    for (int r = 4; r <= 22; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
    Press(kScanLeft);
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryHelp);
    Press(kScanLeft);
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryQuit);
    EXPECT_EQ(CharAt(60, 4), TL) << ScreenDump();
    Press(kScanRight);
    Press(kScanRight);
    Press(kScanRight);
    Press(kScanRight);  // Quit, Help, NotePad, Plants, Tips & Hints (empty)
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryTips);
    EXPECT_EQ(HelpContext, "TIP");
    for (int r = 4; r <= 22; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
    Press(kScanRight);
    RunMenu();
    // Work List: x1 33, longest label 24, five items.
    EXPECT_EQ(CharAt(33, 4), TL);
    EXPECT_EQ(CharAt(60, 4), TR);
    EXPECT_EQ(CharAt(60, 10), BR);
}

TEST_F(MenuTest, HotLetterInAnOpenPulldownRunsTheItemAtOnce) {
    EnterMenu();
    term->Char('p');
    term->Char('r');
    RunMenu();
    EXPECT_EQ(runs["Remove"], 1);
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 7);
    // The plant went in as 0 and the fake handed back 100, so the menu has taken over the result
    // as the current plant.
    EXPECT_EQ(CurrentPlant, 100);
    EXPECT_TRUE(Menu.PulldownOpen) << "the pulldown stays open across dispatches";
    term->Char('z');  // no item has it
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 7);
    // Reading a missing name would add it to the map, but Remove is the one name looked up so far;
    // a size of 1 therefore means that Z ran nothing.
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(MenuTest, HotLettersOnNotePadAndHelp) {
    EnterMenu();
    term->Char('x');  // closed: no bar entry has X
    RunMenu();
    EXPECT_EQ(runs["NotePad"], 0);
    EXPECT_EQ(Menu.CurrentEntry, kEntryHelp);
    // Q opens the Quit pulldown and the two Rights pass over Help to NotePad. With the state open
    // there, X counts as Enter instead of being looked up as a hot letter.
    term->Char('q');
    Press(kScanRight);
    Press(kScanRight);  // pulldown open on NotePad
    term->Char('x');
    RunMenu();
    EXPECT_EQ(runs["NotePad"], 1);
    term->Char('h');  // open on NotePad: any letter is Enter, so NotePad runs again
    RunMenu();
    EXPECT_EQ(runs["NotePad"], 2);
    // Moving across Help with the pulldown state open must not run it.
    EXPECT_EQ(runs["Help"], 0);
}

TEST_F(MenuTest, ClosedBarHotLetterSelectsTheEntryAndOpensIt) {
    EnterMenu();
    term->Char('m');
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryMisc);
    EXPECT_TRUE(Menu.PulldownOpen);
    EXPECT_EQ(CharAt(50, 4), TL);
    // The submenu marks: character 16 as the 19th character of two labels.
    EXPECT_EQ(CharAt(50 + 1 + 19, 5), 16);
    EXPECT_EQ(CharAt(50 + 1 + 19, 11), 16);
    EXPECT_EQ(CharAt(50 + 1 + 19, 6), ' ');
    Esc();
    term->Char('h');
    RunMenu();
    // Help is run directly from the bar, and no open state is left behind for the next key.
    EXPECT_EQ(runs["Help"], 1);
    EXPECT_FALSE(Menu.PulldownOpen);
}

TEST_F(MenuTest, QuitPulldownWithItemOutOfRangeSelectsSaveFiles) {
    EnterMenu();
    // The pulldown has two items, so 7 cannot be highlighted. The menu settles on item 2, in row
    // 6, and not on Return to DOS in row 5.
    Menu.CurrentItem[kEntryQuit] = 7;
    term->Char('q');
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryQuit], 2);
    EXPECT_EQ(AttrAt(62, 6), ColourSlot(kColourMenuSelected));
}

TEST_F(MenuTest, ProtectedBookHasFivePlantsItemsAndDownWraps) {
    SetPlantsItemCount(true);
    EnterMenu();
    term->Char('p');
    for (int i = 0; i < 4; ++i) Press(kScanDown);
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 5);
    // Five items put the bottom edge in row 5 + 5 = 10.
    EXPECT_EQ(CharAt(11, 10), BL) << ScreenDump();
    Press(kScanDown);
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 1);
    term->Char('n');  // New Plant is not in a protected book's pulldown
    RunMenu();
    EXPECT_EQ(runs["New"], 0);
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 1);
}

TEST_F(MenuTest, FirstClickOnAnItemSelectsAndSecondRunsIt) {
    EnterMenu();
    term->Char('p');
    // Click takes the column first and then the row. The first click moves the selection from item
    // 1, and only a click on the item already selected runs it.
    term->Click(15, 6);  // List Plants, row 4 + 2
    RunMenu();
    EXPECT_EQ(Menu.CurrentItem[kEntryPlants], 2);
    EXPECT_EQ(runs["List"], 0);
    term->Click(15, 6);
    RunMenu();
    EXPECT_EQ(runs["List"], 1);
}

TEST_F(MenuTest, ClicksOnTheBar) {
    EnterMenu();
    term->Click(42, 2);  // Work List, pulldown closed: opens it
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryWorkList);
    EXPECT_TRUE(Menu.PulldownOpen);
    term->Click(15, 2);  // Plants while open: closes and selects
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryPlants);
    EXPECT_FALSE(Menu.PulldownOpen);
    term->Click(15, 2);
    RunMenu();
    EXPECT_TRUE(Menu.PulldownOpen);
    // Plants lies at the left, well away from column 40, so this click closes the pulldown and the
    // columns it covered must be blank again.
    term->Click(40, 18);  // outside the Plants frame: Esc
    RunMenu();
    EXPECT_FALSE(Menu.PulldownOpen);
    EXPECT_EQ(RowText(5, 11, 29), std::string(19, ' '));
    // The Plants label ends in column 20 and Tips & Hints starts in column 23, so column 21
    // belongs to neither.
    term->Click(21, 2);  // between two labels: nothing
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryPlants);
    EXPECT_FALSE(Menu.PulldownOpen);
}

TEST_F(MenuTest, ClickOnTheTopCornersRunsNotePadAndHelp) {
    EnterMenu();
    term->Click(5, 2);
    term->Wait(100);
    // Row 1 is the frame above the Help label, so the corner box reacts over its border too. The
    // wait keeps the two clicks apart.
    term->Click(77, 1);
    RunMenu();
    EXPECT_EQ(runs["NotePad"], 1);
    EXPECT_EQ(runs["Help"], 1);
}

TEST_F(MenuTest, WorkListFirstItemFollowsTheConfiguredMonth) {
    const std::pair<int, const char*> cases[] = {
        {1, " Select Month (Jan)    "}, {5, " Select Month (May)    "}, {12, " Select Month (Dec)    "}};
    for (const auto& [month, label] : cases) {
        Config.WorkListMonth = static_cast<uint8_t>(month);
        // Reset in each round, because the loop draws the same pulldown three times and each
        // drawing has to show its own month.
        Menu.LastDrawn = 0;
        DrawPulldown(kEntryWorkList);
        EXPECT_EQ(RowText(5, 35, 35 + 22), label) << month;
        // The month is written into the stored label as well, so a later drawing from the table
        // shows the same text as the screen.
        EXPECT_EQ(Pulldowns[kEntryWorkList].Items[1].Label, label);
    }
}

TEST_F(MenuTest, FeatureSwitchesShowTheirMessages) {
    struct Case {
        // A pointer to the member names the switch, so one loop can turn off a different feature
        // in each case. An item of 0 means that the bar letter alone starts the feature, as with
        // NotePad.
        bool StartOptionsRecord::*flag;
        char bar;
        char item;
        const char* message;
        const char* blocked;
    };
    const Case cases[] = {
        {&StartOptionsRecord::NotePadOn, 'n', 0, "NotePad feature has been turned OFF", "NotePad"},
        {&StartOptionsRecord::WorkListOn, 'w', 'e', "Work List feature has been turned OFF", "EditWorkList"},
        {&StartOptionsRecord::WorkListOn, 'w', 'i', "Work List feature has been turned OFF", "Include"},
        {&StartOptionsRecord::NewAlterOn, 'p', 'n', "New/Alter feature has been turned OFF", "New"},
        {&StartOptionsRecord::NewAlterOn, 'p', 'a', "New/Alter feature has been turned OFF", "Alter"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Set after SetUp and before the keys, so the fresh start is complete when the feature is
        // turned off.
        StartOptions.*c.flag = false;
        EnterMenu();
        term->Char(c.bar);
        if (c.item) term->Char(c.item);
        RunMenu();
        EXPECT_NE(RowText(9).find(c.message), std::string::npos) << c.blocked << "\n" << ScreenDump();
        // The message alone is not enough: the fake must not have run either.
        EXPECT_EQ(runs[c.blocked], 0) << c.blocked;
    }
}

TEST_F(MenuTest, ItemsThatNeedPlantsSayWhyNot) {
    const char* items = "vlra";
    for (const char* item = items; *item; ++item) {
        // The same empty count has two explanations. With the Search List on the message speaks of
        // that list, otherwise of the whole book.
        for (bool search : {false, true}) {
            SetUp();
            plantCount = 0;
            searchListOn = search;
            EnterMenu();
            term->Char('p');
            term->Char(*item);
            RunMenu();
            const char* message = search ? "Search List is empty" : "This Tendril book is empty";
            EXPECT_NE(RowText(9).find(message), std::string::npos) << *item << "\n" << ScreenDump();
        }
    }
    SetUp();
    plantCount = 0;
    EnterMenu();
    term->Char('p');
    term->Char('s');  // Search needs no plants
    // Without this Esc the Plants pulldown would still be open, and W would be tried as one of its
    // hot letters instead of opening Work List.
    Esc();
    term->Char('w');
    term->Char('s');  // Select Month is on even with an empty book
    RunMenu();
    EXPECT_EQ(runs["Search"], 1);
    EXPECT_EQ(runs["SelectMonth"], 1);
}

TEST_F(MenuTest, MenuItemsRunTheirFeatures) {
    EnterMenu();
    const char* picks[] = {"pv", "pl", "ps", "pn", "pa", "pr", "ws", "wi", "we",
                           "wc", "wp", "mq", "mg", "n"};
    for (const char* pick : picks) {
        // A pulldown stays open after an item has run, so it is closed before the next bar letter.
        // On the first round there is nothing to close.
        Esc();
        term->Type(pick);
    }
    RunMenu();
    for (const char* name : {"View", "List", "Search", "New", "Alter", "Remove", "SelectMonth",
                             "Include", "EditWorkList", "ClearWorkList", "PrintWorkList",
                             "QuickGuide", "Setup", "NotePad"})
        EXPECT_EQ(runs[name], 1) << name;
    // A lookup in the loop above adds a name that did not run, and an unlisted feature that ran
    // would be a 15th name; 14 therefore rules out stray dispatches.
    EXPECT_EQ(runs.size(), 14u);
    // Six of the picks are plant screens, and each adds 100 to the plant it is given.
    EXPECT_EQ(CurrentPlant, 600) << "each plant screen hands back the new current plant";
}

TEST_F(MenuTest, TipsEntryWithoutTipsShowsMessage29AndOpensEmpty) {
    EnterMenu();
    term->Char('t');
    RunMenu();
    EXPECT_NE(RowText(9).find("The current book does not have Tips & Hints"), std::string::npos)
        << ScreenDump();
    SetUp();
    // These have to follow the second SetUp, which starts the menu afresh. Items count from 1, so
    // Items[0] is left alone and Count is the number of the last label.
    BookHasTips = true;
    TipsTextInMemory = true;
    Pulldowns[kEntryTips].Count = 2;
    Pulldowns[kEntryTips].Items[1].Label = " Roses    ";
    Pulldowns[kEntryTips].Items[2].Label = " Compost  ";
    EnterMenu();
    term->Char('t');
    // T opens the pulldown on its first topic; Down moves to the second, in row 6, and Enter
    // passes its number, 2, to the fake.
    Press(kScanDown);
    Enter();
    RunMenu();
    EXPECT_EQ(runs["Tip2"], 1);
    EXPECT_EQ(RowText(6, 23, 32), " Compost  ");
    EXPECT_NE(RowText(24).find("Press <CR> to view selected Tips & Hints"), std::string::npos);
}

TEST_F(MenuTest, ABookThatAsksForItsTipsStartsTheMenuOnThem) {
    BookHasTips = true;
    TipsTextInMemory = true;
    Pulldowns[kEntryTips].Count = 1;
    Pulldowns[kEntryTips].Items[1].Label = " Pruning  ";
    // Called before the main screen is entered, so this shows that the start-up respects the
    // request; without one the menu begins on Help with no pulldown open.
    OpenTipsPulldown();  // what opening a book with customer number 254 does
    EnterMenu();
    RunMenu();
    EXPECT_EQ(Menu.CurrentEntry, kEntryTips);
    EXPECT_TRUE(Menu.PulldownOpen);
    EXPECT_EQ(RowText(5, 23, 32), " Pruning  ");
    EXPECT_EQ(AttrAt(23, 5), ColourSlot(kColourMenuSelected));
    EXPECT_EQ(HelpContext, "TIP");
}

TEST_F(MenuTest, ChangeBookRedrawsTheOpenPulldownAfresh) {
    MenuActions.ChangeBook = [](int32_t) {
        // Fills rows 4 to 22 with marks, as a feature that drew its own screen might leave them.
        // The menu must clear the area and draw its pulldown again. Screen memory counts from 0,
        // hence the - 1.
        for (int r = 4; r <= 22; ++r)
            for (int c = 1; c <= 80; ++c) plat::ScreenMemory[r - 1][c - 1] = plat::Cell{'#', 0x07};
        return int32_t{42};
    };
    EnterMenu();
    term->Char('m');
    term->Char('c');
    RunMenu();
    EXPECT_EQ(CurrentPlant, 42);
    EXPECT_EQ(CharAt(50, 4), TL) << ScreenDump();
    // This cell is outside the pulldown, so the blank shows that the whole area was cleared and
    // not just the part drawn over.
    EXPECT_EQ(CharAt(40, 15), ' ');
    EXPECT_EQ(RowText(9, 52, 71), " Change Book        ");
}

TEST_F(MenuTest, HelpTopicNumbers) {
    struct Case {
        uint8_t entry;
        uint8_t item;
        bool open;
        uint8_t step;
        const char* topic;
    };
    // The digits are the entry, the item and two for the step: entry 4, item 5, step 7 gives 4507.
    // A closed pulldown leaves the item at 0, as in 2000 and 7012. NotePad, which has no items,
    // keeps 0 even when open, and Tips & Hints gives TIP when open.
    const Case cases[] = {
        {2, 3, true, 0, "2300"}, {2, 3, false, 0, "2000"}, {4, 5, true, 7, "4507"},
        {5, 8, true, 0, "5800"}, {6, 2, true, 0, "6200"}, {3, 1, true, 0, "TIP"},
        {3, 1, false, 0, "3000"}, {1, 1, true, 0, "1000"}, {7, 1, false, 12, "7012"},
    };
    for (const Case& c : cases) {
        Menu.CurrentEntry = c.entry;
        Menu.CurrentItem[c.entry] = c.item;
        Menu.PulldownOpen = c.open;
        ScreenStep = c.step;
        EXPECT_EQ(HelpTopicNumber(), c.topic) << int(c.entry) << "/" << int(c.item);
    }
}

TEST_F(MenuTest, MenuHelpLineTexts) {
    struct Case {
        uint8_t entry;
        uint8_t item;
        bool open;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, true, "Pop-up NotePad for personal Horicultural Tips"},
        {2, 1, false, "Create, alter, remove and search for plants"},
        {2, 8, true, "Make corrections or changes to a Plant"},
        {4, 4, true, "Throw out the old and start a new Work List"},
        {5, 8, true, "Where to send inquires"},
        {5, 7, true, "Set Help Level and Hardware Configuration"},
        {6, 2, true, "Save files to disk and continue with Tendril"},
        {7, 1, true, "How to use the Help feature"},
    };
    for (const Case& c : cases) {
        Menu.PulldownOpen = c.open;
        MenuHelpLine(c.entry, c.item);
        std::string text = c.text;
        // The start is that of a text centred in the 62 columns from column 9. For 27 characters
        // it is 40 - 13 = 27 and the end is 39 - 13 + 27 = 53, exactly the length of the text.
        EXPECT_EQ(RowText(24, 9 + 31 - static_cast<int>(text.size()) / 2,
                          8 + 31 - static_cast<int>(text.size()) / 2 + static_cast<int>(text.size())),
                  text);
    }
    // A known text goes in first, because the expected result is that MenuHelpLine leaves the row
    // alone when it has no Tips & Hints text to show.
    HelpLine("unchanged");
    Menu.PulldownOpen = false;
    MenuHelpLine(kEntryTips, 1);  // the Tips & Hints text is not in memory
    EXPECT_NE(RowText(24).find("unchanged"), std::string::npos);
}

TEST_F(MenuTest, AltQAsksAndYesEndsWithCodeZero) {
    EnterMenu();
    Press(kScanAltQ);
    term->Char('y', 100);
    try {
        // Called directly, because RunMenu would swallow the used-up script and hide a program
        // that failed to end.
        MenuLoop();
        FAIL() << "the program did not end";
    } catch (const plat::ProgramExited& e) {
        EXPECT_EQ(e.code, 0);
    } catch (const plat::ScriptExhausted&) {
        FAIL() << "Yes did not end the program\n" << ScreenDump();
    }
    // The final screen is blank, so the question and the box can be found only among the recorded
    // screens.
    EXPECT_TRUE(Shown(12, "Do you want to quit ?"));
    EXPECT_TRUE(Shown(13, "Saving Files and Closing Database"));
    EXPECT_TRUE(term->CursorVisible());
    EXPECT_EQ(term->CursorRow(), 20);
    EXPECT_EQ(term->CursorColumn(), 1);
    EXPECT_FALSE(term->Started()) << "the terminal is given back";
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
}

TEST_F(MenuTest, TheQuitQuestionGuardsItselfAndItsHelpContext) {
    EnterMenu();
    Press(kScanAltQ);
    // The script ends with the question still up. A second question would have saved another
    // screen, so the count of 1 below shows that the key was ignored.
    Press(kScanAltQ);  // Alt Q inside the question does nothing
    RunMenu();
    EXPECT_TRUE(Guards.QuitOpen);
    EXPECT_EQ(SavedScreenCount(), 1);
    EXPECT_EQ(HelpContext, "Search");
}

TEST_F(MenuTest, AltFEndsAtOnceWithDebugAndSavesNothing) {
    constexpr uint8_t kScanAltF = 33;
    TagPlant(5, "Salvia");
    EnterMenu();
    Press(kScanAltF);  // without DEBUG: ignored
    // If the key were obeyed here, ProgramExited would pass through RunMenu and fail the test.
    RunMenu();
    EXPECT_TRUE(BookSlot[1].Open);
    StartOptions.Debug = true;
    Press(kScanAltF);
    EXPECT_THROW(MenuLoop(), plat::ProgramExited);
    EXPECT_FALSE(std::filesystem::exists(dir + "/TENDRIL.CFG"));
    // Plant 5 was tagged in memory only, so the 0 in the file shows that this way out does not
    // write the Tag List.
    EXPECT_EQ(TagFileNumbers()[0], 0) << "the Tag List file is as the book was made";
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
}

TEST_F(MenuTest, QuitAnsweredNoReturnsToTheMenu) {
    EnterMenu();
    term->Char('q');
    Enter();  // Return to DOS
    term->Char('n', 100);
    RunMenu();
    EXPECT_TRUE(Shown(12, "Do you want to quit ?"));
    EXPECT_FALSE(Guards.QuitOpen);
    // The question has a help context of its own, so the one of the Quit pulldown's first item
    // must be put back, along with the saved screen and the pulldown.
    EXPECT_EQ(HelpContext, "6100");
    EXPECT_EQ(SavedScreenCount(), 0);
    EXPECT_EQ(CharAt(60, 4), TL);
}

TEST_F(MenuTest, SaveFilesAsksThenKeepsThePleaseWaitBoxThreeSeconds) {
    EnterMenu();
    Press(kScanAltS);
    // The script stops without an answer, so the question must still be showing and its guard set.
    RunMenu();
    EXPECT_NE(RowText(12).find("Save files to disk ?"), std::string::npos) << ScreenDump();
    EXPECT_TRUE(Guards.SaveOpen);
    SetUp();
    // Has to follow SetUp, which puts the limit back to 1000 ms; with that, the run would end
    // before the box is taken away.
    recorder.SetIdleLimitMs(5000);  // longer than the Please Wait box stays
    EnterMenu();
    Press(kScanAltS);
    term->Char('y');
    RunMenu();
    // Zero means not seen yet. The first recorded screen with the box sets shownAt and the first
    // one without it after that sets goneAt, so their difference is how long the box stood.
    uint32_t shownAt = 0, goneAt = 0;
    for (const auto& snapshot : recorder.snapshots) {
        bool box = ui_testing::ScreenRowText(snapshot.screen, 13).find("Saving text files to disk") !=
                   std::string::npos;
        if (box && shownAt == 0) shownAt = snapshot.atMs;
        if (!box && shownAt != 0 && goneAt == 0) goneAt = snapshot.atMs;
    }
    ASSERT_NE(shownAt, 0u);
    ASSERT_NE(goneAt, 0u);
    // One tick of about 55 ms is allowed for, so 2945 ms is the least that passes.
    EXPECT_GE(goneAt - shownAt, 3000u - 55u) << "three seconds, to the timer tick";
    EXPECT_FALSE(Guards.SaveOpen);
    EXPECT_EQ(HelpContext, "7000");
    EXPECT_EQ(SavedScreenCount(), 0);
}

TEST_F(MenuTest, TagListBoxShowsTheTaggedNames) {
    EnterMenu();
    Press(kScanAltT);
    RunMenu();
    EXPECT_NE(RowText(9).find("Tag List is empty"), std::string::npos) << ScreenDump();
    // The message waits for a key that the script does not have, which is why the guard can still
    // be seen set.
    EXPECT_TRUE(Guards.TagListOpen) << "set while the message is up";
    SetUp();
    TagPlant(7, "Rosa canina");
    TagPlant(9, "Lavandula");
    EnterMenu();
    term->Char('p');
    term->Char('t');
    RunMenu();
    EXPECT_TRUE(Guards.TagListOpen);
    EXPECT_EQ(HelpContext, "Alt_T");
    EXPECT_EQ(CharAt(13, 1), 201);
    EXPECT_EQ(CharAt(70, 22), 188);
    EXPECT_EQ(AttrAt(13, 1), ColourSlot(kColourWelcome));
    EXPECT_NE(RowText(1).find(" List of Tagged Plants "), std::string::npos);
    // Names start in row 2 at column 17 and are 47 wide, in the order of tagging. The rows for
    // unused entries stay blank inside the frame.
    EXPECT_EQ(RowText(2, 17, 27), "Rosa canina");
    EXPECT_EQ(RowText(3, 17, 25), "Lavandula");
    EXPECT_EQ(RowText(4, 17, 63), std::string(47, ' '));
    EXPECT_EQ(AttrAt(17, 2), ColourSlot(kColourTagNames));
    SetUp();
    TagPlant(7, "Rosa canina");
    EnterMenu();
    term->Char('p');
    term->Char('t');
    // The third round adds a key that closes the box, and then the guard, the saved screen and the
    // pulldown must be as they were before it.
    term->Char(' ', 100);
    RunMenu();
    EXPECT_TRUE(Shown(2, "Rosa canina"));
    EXPECT_FALSE(Guards.TagListOpen);
    EXPECT_EQ(SavedScreenCount(), 0);
    EXPECT_EQ(CharAt(11, 4), TL) << "the Plants pulldown is back";
}

TEST_F(MenuTest, UnTagAllAsksAndClearsOnYes) {
    EnterMenu();
    term->Char('p');
    term->Char('u');
    // With nothing tagged there is no question, just the message.
    RunMenu();
    EXPECT_NE(RowText(9).find("Tag List is empty"), std::string::npos) << ScreenDump();
    SetUp();
    TagPlant(3, "Salvia");
    EnterMenu();
    term->Type("pu");
    term->Char('n', 100);
    RunMenu();
    EXPECT_TRUE(Shown(12, "Clear the Tag List ?"));
    EXPECT_EQ(TagList.Entries[0].RecordNumber, 3);
    // The pulldown is still open after the answer No, so U alone asks the question again.
    term->Char('u');
    term->Char('y');
    RunMenu();
    EXPECT_TRUE(TagListEmpty());
    // A cleared name is 47 blanks, not an empty string.
    EXPECT_EQ(TagList.Entries[0].Name, std::string(47, ' '));
}

TEST_F(MenuTest, SaveFilesAndQuitWriteTheTagListOfThatMoment) {
    SetupEditorTexts();
    // Ties each file to the buffer it is written from. Both lambdas below walk this table, and
    // putting the file name into the line would show up two buffers written to each other's files.
    const std::pair<const char*, EditorBuffer*> texts[] = {{"TENDRIL.NPD", &NotePadBuffer},
                                                           {"TENDRIL.WLT", &WorkListBuffer},
                                                           {"TENDRIL.M01", &NewReferenceBuffer},
                                                           {"TENDRIL.M02", &NewWorkTaskBuffer}};
    // Each text file holds its buffer's first line, then the Ctrl Z line.
    auto expectTexts = [&](const std::string& word) {
        for (const auto& [name, buffer] : texts)
            EXPECT_EQ(ReadHostFile(dir + "/" + name), FitLine(word + " " + name) + "\r\n\x1A\r\n")
                << name;
    };
    auto setTexts = [&](const std::string& word) {
        for (const auto& [name, buffer] : texts) SetLine(*buffer, 1, word + " " + name);
    };
    // The month is byte 8 of the configuration file.
    auto savedMonth = [&] { return static_cast<int>(ReadHostFile(dir + "/TENDRIL.CFG").at(8)); };
    TagPlant(11, "Malva");
    TagPlant(12, "Viola");
    setTexts("saved");
    // Everything is changed again before quitting: the month goes from 7 to 11, the texts get
    // another word and a third plant is tagged. What the save wrote therefore cannot pass for the
    // work of the quit.
    Config.WorkListMonth = 7;
    EnterMenu();
    Press(kScanAltS);
    term->Char('y');
    RunMenu();
    std::vector<int32_t> saved = TagFileNumbers();
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_EQ(saved[0], 11);
    EXPECT_EQ(saved[1], 12);
    // The third entry is still free at the time of the save; after the quit the same place holds
    // 13.
    EXPECT_EQ(saved[2], 0);
    ASSERT_TRUE(std::filesystem::exists(dir + "/TENDRIL.CFG")) << "the configuration is saved too";
    EXPECT_EQ(savedMonth(), 7);
    expectTexts("saved");
    TagPlant(13, "Iris");
    setTexts("quit");
    Config.WorkListMonth = 11;
    Press(kScanAltQ);
    term->Char('y');
    EXPECT_THROW(MenuLoop(), plat::ProgramExited);
    EXPECT_EQ(savedMonth(), 11);
    expectTexts("quit");
    saved = TagFileNumbers();
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_EQ(saved[2], 13);
    EXPECT_TRUE(TagListEmpty()) << "closing the book empties the Tag List in memory";
    EXPECT_FALSE(BookSlot[1].Open);
}

TEST_F(MenuTest, AboutBoxLooksAsItShould) {
    EnterMenu();
    term->Char('m');
    term->Char('a');
    RunMenu();
    EXPECT_EQ(HelpContext, "About");
    EXPECT_EQ(CharAt(12, 1), 201);
    EXPECT_EQ(CharAt(72, 22), 188);
    EXPECT_EQ(AttrAt(12, 1), ColourSlot(kColourViewerFrame));
    EXPECT_NE(RowText(1).find(" About Tendril "), std::string::npos);
    EXPECT_EQ(RowText(22, 62, 67), " more ");
    EXPECT_EQ(AttrAt(62, 22), ColourSlot(kColourViewerFrame));
    EXPECT_EQ(AttrAt(15, 2), ColourSlot(kColourViewerText));
    // The frame takes rows 1 and 22, which leaves 20 rows, so text line n appears in screen row n
    // + 1. The text is longer than that, hence the mark in the bottom edge.
    for (int row = 1; row <= 20; ++row) EXPECT_EQ(RowText(row + 1, 13, 70), AboutPageLine(row));
    EXPECT_NE(RowText(24).find("Use Cursor keys to view scroll screen,   F10 to end..."), std::string::npos);
}

// The About text tells where F12 opens the Hot Keys box.
TEST_F(MenuTest, AboutTextNamesF12ForTheHotKeysBox) {
    std::string text;
    for (int n = 1; n <= AboutTextLines(); ++n) {
        // The box shows 56 characters of a line, and a longer one would lose its end.
        EXPECT_LE(AboutLine(n).size(), 56u) << n;
        // The lines are joined with blanks so that a phrase broken across two lines can still be
        // found.
        text += AboutLine(n) + " ";
    }
    EXPECT_NE(text.find("terminal but the Linux console), press F12 instead"), std::string::npos) << text;
}

TEST_F(MenuTest, AboutBoxScrolls) {
    ASSERT_GT(AboutTextLines(), 41) << "the text should be long enough for every PgDn rule";
    const int last = AboutTextLines();
    struct Case {
        std::vector<uint8_t> scans;
        int top;
    };
    // The top line starts at 1. PgDn moves it by 21 and PgUp by 20, so one after the other ends on
    // 2. Left works like Down and Right like Up. The top stays between 1 and last - 19, where the
    // 20 rows end exactly on the last line.
    const Case cases[] = {
        {{kScanDown}, 2},
        {{kScanLeft, kScanLeft}, 3},
        {{kScanDown, kScanRight}, 1},
        {{kScanUp}, 1},
        {{kScanPgDn}, 22},
        {{kScanPgDn, kScanPgUp}, 2},
        {{kScanDown, kScanPgUp}, 1},
        {{kScanPgDn, kScanPgDn}, last - 19},
        {{kScanEnd}, last - 19},
        {{kScanEnd, kScanDown}, last - 19},
        {{kScanEnd, kScanHome}, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        EnterMenu();
        term->Type("ma");
        for (uint8_t scan : c.scans) Press(scan);
        RunMenu();
        std::string trail;
        for (uint8_t scan : c.scans) trail += std::to_string(scan) + " ";
        EXPECT_EQ(RowText(2, 13, 70), AboutPageLine(c.top)) << trail;
        // The bottom row shows line top + 19. At the top of last - 19 that is the last line, so
        // the mark changes from more to end.
        EXPECT_EQ(RowText(22, 62, 66), c.top + 19 < last ? " more" : " end ") << trail;
    }
    SetUp();
    EnterMenu();
    term->Type("ma");
    Press(kScanF10);
    RunMenu();
    EXPECT_EQ(SavedScreenCount(), 0);
    // Item 8 of Misc Stuff is the one that opened the box, so its help context returns together
    // with the pulldown.
    EXPECT_EQ(HelpContext, "5800");
    EXPECT_EQ(CharAt(50, 4), TL);
}

}  // namespace
