// The help contexts the screens really set, gathered by pressing F1 on every
// bar entry, pane and window of the plant screens, in every pulldown of the
// main menu, and in the search, Work List, printing, export, book and setup
// screens with the boxes they open: each must be in the table of help
// contexts and have a topic of its own in the shipped Help text, and each
// place must show the context meant for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "screen/plants/plant_screen_fixture.h"
#include "support/source_files.h"
#include "texts/help_contexts.h"
#include "texts/topic_source.h"
#include "texts/topic_text.h"

namespace {

using namespace plant_testing;

std::set<std::string> asked;

class HelpContextCoverageTest : public PlantScreenTest {
protected:
    void SetUp() override {
        PlantScreenTest::SetUp();
        InstallSubsystemHooksStep();
        asked.clear();
        UiHooks.ShowHelp = [] { asked.insert(HelpContext); };
        Add("Aster", {"Reference"}, {"Jan: task"});
        Add("Basil");
    }
    void F1() { Scan(59); }
    void Esc() { Key(27); }
    // F1 on the selected entry, then on each following one.
    void EveryEntry(int entries) {
        F1();
        for (int k = 0; k < entries; ++k) {
            Key('\t');
            F1();
        }
    }
    void EveryPane() {
        Key('p');
        F1();
        for (int pane = 2; pane <= 4; ++pane) {
            Key('\t');
            F1();
        }
        Scan(46);  // Alt C: the Quick Pick
        F1();
        Esc();
        Esc();     // out of the panes
    }
    void Dispatch(int item) {
        Menu.CurrentItem[kEntryPlants] = static_cast<uint8_t>(item);
        Run([item] { DispatchMenuItem(kEntryPlants, item); });
    }
};

TEST_F(HelpContextCoverageTest, EveryContextOfThePlantScreensIsInTheTable) {
    // View Plants: the ten entries, then the Reference window.
    EveryEntry(10);
    Keys("\t\t\r");
    F1();
    Esc();
    Esc();
    Dispatch(1);
    // List Plants: the nine entries, the Expand window and its two texts.
    EveryEntry(9);
    Key('e');
    F1();
    Key('r');
    F1();
    Esc();
    Key('w');
    F1();
    Esc();
    Esc();
    Esc();
    Dispatch(2);
    // Remove Plant.
    EveryEntry(9);
    Esc();
    Dispatch(7);
    // Alter Plant, its form and panes.
    EveryEntry(9);
    Key('a');
    EveryEntry(8);
    EveryPane();
    Esc();
    Esc();
    Dispatch(8);
    // New Plant and its panes.
    EveryEntry(8);
    EveryPane();
    Esc();
    Dispatch(6);

    std::set<std::string> table;
    for (const HelpContextEntry& c : HelpContextTable()) table.insert(c.Key);
    for (const std::string& context : asked) EXPECT_TRUE(table.count(context)) << "not in the table: " << context;

    std::set<std::string> expected = {"Expand", "View_R", "View_T", "Alt_C"};
    auto range = [&](int from, int to) {
        for (int n = from; n <= to; ++n) expected.insert(std::to_string(n));
    };
    range(2101, 2110);
    range(2201, 2209);
    range(2741, 2749);
    range(2861, 2869);
    range(2851, 2858);
    range(2601, 2608);
    for (const char* letter : {"N", "D", "Z", "C"}) {
        expected.insert(std::string("2606") + letter);
        expected.insert(std::string("2856") + letter);
    }
    for (const std::string& context : expected) EXPECT_TRUE(asked.count(context)) << "never reached: " << context;
}

}  // namespace

namespace {

using namespace plant_testing;

constexpr uint8_t kScanF1 = 59, kScanAltC = 46;

std::vector<std::string> shown;

// The shipped Help text as the program holds it after loading TENDRIL.HLP.
const TopicText& ShippedHelp() {
    static TopicText help = testing_support::ShippedTopicText("data/texts/tendril-hlp.txt");
    return help;
}

// The whole program's screens reached through the main menu, over a book of
// two plants with a second book listed, a printer that takes jobs, and help
// that records the context F1 asks for.
class ScreenHelpContextTest : public PlantScreenTest {
protected:
    void SetUp() override {
        PlantScreenTest::SetUp();
        recorder.SetIdleLimitMs(5000);  // Please Wait boxes stay 3 seconds
        InstallSubsystemHooksStep();
        shown.clear();
        UiHooks.ShowHelp = [] { shown.push_back(HelpContext); };
        // With a Help text in memory message boxes wait for a key that F1
        // can be among.
        UiHooks.HelpTextLoaded = [] { return true; };
        ResultPause = 0;
        aster = Add("Aster", {"Reference"}, {"Jan: task"});
        Add("Basil");
        std::filesystem::create_directories(dir + "/SECOND");
        BookInfo info;
        info.BookTitle = "Second Book";
        info.DirectoryName = "SECOND";
        CreateBookAt("C:\\SECOND\\", info);
        for (BookListEntry& b : Config.Books) b = BookListEntry{};
        Config.Books[0] = BookListEntry{0, "SECOND", "Second Book"};
        SetPrinter(dir + "/printer.out");
        ResetMenuState();
        SetPlantsItemCount(false);
    }
    void TearDown() override {
        unsetenv("TENDRIL_PRINTER");
        if (BookSlot[2].Open) CloseBook(2);
        PlantScreenTest::TearDown();
    }
    static void SetPrinter(const std::string& value) { setenv("TENDRIL_PRINTER", value.c_str(), 1); }

    void F1() { Scan(kScanF1); }
    void Esc() { Key(27); }
    void Enter() { Key('\r'); }
    void Down() { Scan(kScanDown); }

    // Runs the menu item with the keys the script holds after it, which
    // must lead back to the menu; the contexts F1 was pressed on, in order.
    std::vector<std::string> RunItem(int entry, int item) {
        Menu.CurrentEntry = static_cast<uint8_t>(entry);
        Menu.CurrentItem[entry] = static_cast<uint8_t>(item);
        Menu.PulldownOpen = true;
        shown.clear();
        EXPECT_FALSE(Run([entry, item] {
            // As Enter in the pulldown runs it.
            DrawMenuBar();
            ScreenStep = 0;
            DispatchMenuItem(entry, item);
            for (;;) MenuTurn();
        }));
        EXPECT_EQ(OpenWindowCount(), 0) << "a window is still open after menu item " << entry << "." << item;
        return shown;
    }

    // Every context F1 asked for in the test is one of the table and names a
    // topic of its own in the shipped Help text.
    void TearDownChecks(const std::vector<std::string>& contexts) {
        std::set<std::string> table;
        for (const HelpContextEntry& c : HelpContextTable()) table.insert(c.Key);
        const TopicText& help = ShippedHelp();
        ASSERT_GT(help.KeyCount, 0) << "the shipped Help text was not found (TENDRIL_SOURCE_DIR)";
        for (const std::string& c : contexts) {
            EXPECT_TRUE(table.count(c)) << "not in the table: " << c;
            EXPECT_TRUE(FindTopic(help, c).Matched) << "no Help topic of its own: " << c;
        }
    }

    int32_t aster = 0;
};

using Contexts = std::vector<std::string>;

TEST_F(ScreenHelpContextTest, EveryBarEntryAndPulldownItemOfTheMainMenu) {
    Menu.CurrentEntry = kEntryNotePad;
    Menu.PulldownOpen = false;
    F1();
    for (int e = 2; e <= 7; ++e) {
        Scan(kScanRight);
        F1();
    }
    Scan(kScanRight);  // round to NotePad
    Scan(kScanRight);
    Enter();  // the Plants pulldown
    F1();
    for (int i = 2; i <= 8; ++i) {
        Down();
        F1();
    }
    Esc();
    Scan(kScanRight);
    Enter();  // Tips & Hints of a book without tips: message 29, then the empty pulldown
    F1();
    Key(' ');
    F1();
    Esc();
    Scan(kScanRight);
    Enter();  // Work List
    F1();
    for (int i = 2; i <= 5; ++i) {
        Down();
        F1();
    }
    Esc();
    Scan(kScanRight);
    Enter();  // Misc Stuff
    F1();
    for (int i = 2; i <= 8; ++i) {
        Down();
        F1();
    }
    Esc();
    Scan(kScanRight);
    Enter();  // Quit
    F1();
    Down();
    F1();
    Esc();
    shown.clear();
    EXPECT_FALSE(Run([] {
        for (;;) MenuTurn();
    }));
    Contexts expected = {"1000", "2000", "3000", "4000", "5000", "6000", "7000"};
    for (int i = 1; i <= 8; ++i) expected.push_back(std::to_string(2000 + 100 * i));
    expected.insert(expected.end(), {"Err#29", "TIP"});
    for (int i = 1; i <= 5; ++i) expected.push_back(std::to_string(4000 + 100 * i));
    for (int i = 1; i <= 8; ++i) expected.push_back(std::to_string(5000 + 100 * i));
    expected.insert(expected.end(), {"6100", "6200"});
    EXPECT_EQ(shown, expected);
    TearDownChecks(shown);
}

TEST_F(ScreenHelpContextTest, TheCreateSearchListScreenItsFieldsDialogsAndQuestions) {
    TagPlant(aster, "Aster");
    F1();
    for (int f = 2; f <= 9; ++f) {
        Down();
        F1();
    }
    Esc();  // the field list closes
    F1();
    for (int e = 1; e <= 4; ++e) {
        Key('\t');
        F1();
    }
    Key('\t');
    Enter();  // Choose opens the field list again
    for (char field : std::string("PDZRW")) {
        Key(field);
        F1();
        Enter();
        F1();  // Start Searching Plants ?
        Key('N');
    }
    Key('C');
    F1();
    Scan(kScanAltC);  // the Quick Pick
    F1();
    Esc();
    Enter();
    F1();
    Key('N');
    for (char field : std::string("BE")) {
        Key(field);
        F1();
        Esc();
        F1();
        Key('N');
    }
    Key('T');  // load the Tag List: the question, then the notice
    F1();
    Key('Y');
    F1();
    Key(' ');
    Esc();
    Key('O');  // On/Off: the option box
    F1();
    Esc();
    Key('N');  // the NotePad
    F1();
    Esc();
    Key('H');
    Key('M');
    const Contexts got = RunItem(kEntryPlants, 3);
    Contexts expected = {"2302P", "2302D", "2302Z", "2302R", "2302W", "2302C", "2302B", "2302E", "2302T",
                         "2302",  "2303",  "2304",  "2305",  "2301"};
    for (const char* f : {"P", "D", "Z", "R", "W"})
        expected.insert(expected.end(), {std::string("2302") + f + "*", std::string("2302") + f + "*R"});
    expected.insert(expected.end(), {"2302C*", "Alt_C", "2302C*R", "2302B*", "2302B*R", "2302E*", "2302E*R",
                                     "Search", "P_Key", "2303*", "Edit", "2301"});
    EXPECT_EQ(got, expected);
    TearDownChecks(got);
}

TEST_F(ScreenHelpContextTest, SelectMonthIncludePlantsAndTheWorkListItems) {
    F1();  // Select Month
    Esc();
    std::vector<Contexts> got;
    got.push_back(RunItem(kEntryWorkList, 1));
    F1();  // the plant set
    Key('T');
    Enter();  // an empty Tag List: message 5
    F1();
    Key(' ');
    Key('A');
    Enter();
    F1();  // Process complete
    Key(' ');
    got.push_back(RunItem(kEntryWorkList, 2));
    F1();
    Esc();
    got.push_back(RunItem(kEntryWorkList, 3));
    F1();
    Key('N');
    got.push_back(RunItem(kEntryWorkList, 4));
    SetPrinter(dir + "/no such directory/printer.out");
    F1();  // Start printing?
    Key('Y');
    F1();  // the printer error box
    Key(' ');
    got.push_back(RunItem(kEntryWorkList, 5));
    const std::vector<Contexts> expected = {
        {"SetMon"}, {"Select", "Err#5", "P_Key"}, {"Edit"}, {"Search"}, {"Search", "ErrHC"}};
    EXPECT_EQ(got, expected);
    for (const Contexts& c : got) TearDownChecks(c);
}

TEST_F(ScreenHelpContextTest, HardCopySoftCopyAndTheQuickGuideWithoutItsFile) {
    std::vector<Contexts> got;
    F1();  // Quick Guide: no TENDRIL.QGU in this home
    Key(' ');
    got.push_back(RunItem(kEntryMisc, 1));
    F1();  // the plant set
    Enter();
    F1();  // Start printing?
    Key('Y');
    F1();  // Printing Complete
    Key(' ');
    got.push_back(RunItem(kEntryMisc, 2));
    F1();  // the file name box
    Enter();
    F1();  // the plant set
    Enter();
    F1();  // Writing to file complete
    Key(' ');
    got.push_back(RunItem(kEntryMisc, 3));
    F1();
    Enter();
    F1();  // the file exists now: Append or Replace
    Esc();
    got.push_back(RunItem(kEntryMisc, 3));
    const std::vector<Contexts> expected = {
        {"Err#30"}, {"Select", "Search", "P_Key"}, {"5300*", "Select", "P_Key"}, {"5300*", "AppOvr"}};
    EXPECT_EQ(got, expected);
    for (const Contexts& c : got) TearDownChecks(c);
}

TEST_F(ScreenHelpContextTest, NewBookChangeBookAndTransferWithTheirBoxes) {
    std::vector<Contexts> got;
    F1();  // the title box
    Enter();  // no title: message 15
    F1();
    Key(' ');
    Keys("Roses");
    Enter();
    F1();  // Make New Book ?
    Key('N');
    got.push_back(RunItem(kEntryMisc, 4));
    F1();  // the book picker
    Enter();
    F1();  // Change book to ?
    Key('N');
    got.push_back(RunItem(kEntryMisc, 5));
    Down();  // Floppy Drive A:
    Enter();
    F1();  // Is the diskette in drive A: ?
    Key('N');
    F1();  // message 33
    Key(' ');
    got.push_back(RunItem(kEntryMisc, 5));
    F1();  // the book picker
    Enter();
    F1();  // the plant set
    Esc();
    F1();  // message 32
    Key(' ');
    got.push_back(RunItem(kEntryMisc, 6));
    Enter();
    Enter();
    F1();  // Copy or Move
    Key('C');
    F1();  // Transfer complete
    Key(' ');
    got.push_back(RunItem(kEntryMisc, 6));
    const std::vector<Contexts> expected = {{"5400*", "Err#15", "Search"},
                                            {"PicCB", "Search"},
                                            {"Search", "Err#33"},
                                            {"PicCB", "Select", "Err#32"},
                                            {"CopMov", "P_Key"}};
    EXPECT_EQ(got, expected);
    for (const Contexts& c : got) TearDownChecks(c);
}

TEST_F(ScreenHelpContextTest, GeneralSetupItsMenuAndEveryDialog) {
    F1();
    for (int item = 2; item <= 7; ++item) {
        Down();
        F1();
    }
    Key('H');
    F1();
    Esc();
    Key('P');
    F1();
    Enter();
    F1();  // Accept Printer Control Code ?
    Key('Y');
    for (char item : std::string("BCM")) {
        Key(item);
        F1();
        Esc();
    }
    Key('D');
    F1();
    Key(' ');
    Key('F');
    F1();
    Esc();
    Esc();
    std::vector<Contexts> got;
    got.push_back(RunItem(kEntryMisc, 7));
    Mouse.MousePresent = false;
    Key('M');  // Mouse Pointer without a mouse: message 16
    F1();
    Key(' ');
    Esc();
    got.push_back(RunItem(kEntryMisc, 7));
    F1();  // About
    Esc();
    got.push_back(RunItem(kEntryMisc, 8));
    const std::vector<Contexts> expected = {
        {"U1", "U2", "U3", "U4", "U5", "U6", "U7", "U1*", "U2*", "Search", "U3*", "U4*", "U5*", "U6*", "U7*"},
        {"Err#16"},
        {"About"}};
    EXPECT_EQ(got, expected);
    for (const Contexts& c : got) TearDownChecks(c);
}

// An entry run by its letter runs before the bar is drawn again; the panes it
// opens still carry that entry's context, not the one highlighted before.
// (Help by its letter shows the entry highlighted when the key came.)
TEST_F(ScreenHelpContextTest, PanesOpenedByTheirLetterCarryTheirOwnContext) {
    std::vector<Contexts> got;
    Key('A');  // the alter form, Reference highlighted, then P for the panes
    Key('\t');
    Key('P');
    F1();
    Esc();
    Key('H');
    Esc();
    Esc();
    got.push_back(RunItem(kEntryPlants, 8));
    Key('\t');
    Key('P');
    F1();
    Esc();
    Key('H');
    Esc();
    got.push_back(RunItem(kEntryPlants, 6));
    const std::vector<Contexts> expected = {{"2856N", "2856"}, {"2606N", "2606"}};
    EXPECT_EQ(got, expected);
    for (const Contexts& c : got) TearDownChecks(c);
}

// A click on a bar entry runs it at once too: the On/Off box carries the
// On/Off entry's context.
TEST_F(ScreenHelpContextTest, AClickOnTheSearchBarRunsTheEntryWithItsContext) {
    Esc();  // the field list closes
    ClickAt(38, 2);
    F1();
    Esc();
    Key('M');
    const Contexts got = RunItem(kEntryPlants, 3);
    EXPECT_EQ(got, Contexts{"2303*"});
    TearDownChecks(got);
}

}  // namespace
