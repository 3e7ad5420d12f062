// The Create Search List screen and the Work List screens on the 80 x 25
// cells, over a small book: layout, keys, mouse, the dialogs, the search with
// its counts and stop question, On/Off, the Tag List load, leaving, the month
// chooser and the compilation with its pause and stop.
#include <gtest/gtest.h>

#include <string>

#include "book/book_files.h"
#include "book/plant_lists.h"
#include "book/text_chain.h"
#include "lists/search.h"
#include "screen/book_screen_fixture.h"
#include "search/search_screen.h"
#include "shell/menu.h"
#include "shell/wiring.h"
#include "shell/wiring.h"
#include "worklist/work_list_screens.h"

namespace {

using ui_testing::ScreenRowText;

constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanF1 = 59;
constexpr uint32_t kStep = 10;
// A key that comes after the search: the walk lets no time pass, so a key
// that is not due yet when it starts is not seen by it.
constexpr uint32_t kLater = 200;

std::vector<std::string> helpContexts;

class SearchScreenTest : public ui_testing::BookScreenTest {
protected:
    void SetUp() override {
        BookScreenTest::SetUp();
        InstallBookHooks();
        ResetPlantLists();
        ResetSearch();
        ResetMenuState();
        Menu.CurrentEntry = kEntryPlants;
        Menu.CurrentItem[kEntryPlants] = 3;
        Menu.PulldownOpen = true;
        helpContexts.clear();
        UiHooks.ShowHelp = [] { helpContexts.push_back(HelpContext); };
        Mouse.MousePresent = true;
    }

    void Keys(const std::string& text, uint32_t delay = kStep) {
        for (char c : text) term->Char(c, delay);
    }
    void Enter(uint32_t delay = kStep) { term->Key(13, delay); }
    void Esc(uint32_t delay = kStep) { term->Key(27, delay); }
    void ClickAt(int column, int row) {
        term->MouseDown(column, row, kStep);
        term->MouseUp(50);
    }

    // The first presented screen showing text at (column, row), or fail.
    const ui_testing::Screen& Shown(int row, int column, const std::string& text) {
        const ui_testing::Snapshot* s = FindShown(row, column, text);
        if (!s) {
            ADD_FAILURE() << "never shown at " << column << "," << row << ": '" << text << "'";
            static ui_testing::Screen none{};
            return none;
        }
        return s->screen;
    }

    // Three trees and two others, in name order: Ash, Birch, Lupin, Oak, Tansy.
    void Garden() {
        ash = Add("Ash");
        Add("Lupin");
        oak = Add("Oak");
        Add("Tansy");
        birch = Add("Birch");
        for (int32_t r : {ash, oak, birch}) {
            PlantRecord p;
            ReadPlant(p, r);
            p.Description = "A tall tree";
            RemovePlant(r);
            int32_t n = AddPlant(1, p, PlantTexts{});
            if (r == ash) ash = n;
            if (r == oak) oak = n;
            if (r == birch) birch = n;
        }
    }

    int32_t ash = 0, oak = 0, birch = 0;
};

TEST_F(SearchScreenTest, OpensWithTheFieldListAndChooseSelected) {
    term->Extended(kScanF1, kStep);
    Keys("\t");
    term->Extended(kScanF1, kStep);
    Esc();  // Tab left the list open but not shown: Esc closes it
    Esc();
    ui_testing::PaintPattern();
    SearchListMark();  // every closing window draws it again
    const ui_testing::Screen before = ui_testing::CurrentScreen();
    EXPECT_EQ(SearchPlants(42), 42);
    EXPECT_TRUE(ui_testing::CurrentScreen() == before);

    const ui_testing::Screen& s = Shown(1, 31, " Create Search List ");
    EXPECT_EQ(ScreenRowText(s, 2, 2, 10), " NotePad ");
    EXPECT_EQ(ScreenRowText(s, 2, 19, 26), " Choose ");
    EXPECT_EQ(ScreenRowText(s, 2, 37, 44), " On/Off ");
    EXPECT_EQ(ScreenRowText(s, 2, 56, 66), " Main Menu ");
    EXPECT_EQ(ScreenRowText(s, 2, 74, 79), " Help ");
    EXPECT_EQ(s[1][18].attr, ColourSlot(kSlotBarSelected));
    EXPECT_EQ(s[3][11].ch, 218);  // (12,4)
    EXPECT_EQ(s[13][31].ch, 217);  // (32,14)
    EXPECT_EQ(s[3][11].attr, ColourSlot(kColourFrame));
    EXPECT_EQ(ScreenRowText(s, 5, 14, 30), " Plant Name      ");
    EXPECT_EQ(ScreenRowText(s, 13, 14, 30), " Tag List        ");
    EXPECT_EQ(s[4][13].attr, ColourSlot(kSlotBarSelected));  // the chosen field
    EXPECT_EQ(s[5][13].attr, ColourSlot(kSlotBar));
    EXPECT_NE(ScreenRowText(s, 24).find("Use Cursor keys to move about, press <CR> to select"), std::string::npos);
    // The list is blanked while another entry is selected.
    ASSERT_NE(FindShown(2, 37, " On/Off "), nullptr);
    EXPECT_EQ(helpContexts, (std::vector<std::string>{"2302P", "2303"}));
}

TEST_F(SearchScreenTest, ADescriptionSearchSwitchesTheListOnAndLeavingGivesItsFirstPlant) {
    Garden();
    Keys("D");
    Keys("tree");
    Enter();
    Keys("Y");
    Keys(" ", kLater);
    Esc();
    Esc();
    int32_t back = SearchPlants(7);
    EXPECT_TRUE(SearchList.On);
    ASSERT_EQ(SearchList.Count, 3);
    EXPECT_EQ(SearchList.Entries[0].RecordNumber, ash);
    EXPECT_EQ(SearchList.Entries[1].RecordNumber, birch);
    EXPECT_EQ(SearchList.Entries[2].RecordNumber, oak);
    EXPECT_EQ(back, ash);
    EXPECT_EQ(SearchList.Position, 1);
    EXPECT_EQ(SearchState.ChosenField, kSearchDescription);
    EXPECT_EQ(SearchText(kSearchDescription), "tree" + std::string(12, static_cast<char>(250)));

    const ui_testing::Screen& box = Shown(6, 63, "     5");
    EXPECT_EQ(ScreenRowText(box, 4, 41, 51), " Searching ");
    // The counts start on the last blank of their labels, at column 63.
    EXPECT_EQ(ScreenRowText(box, 6, 45, 68), " Plants searched :     5");
    EXPECT_EQ(ScreenRowText(box, 8, 45, 68), " Plants selected :     3");
    const ui_testing::Screen& done = Shown(13, 40, "   The Search List is now ON      ");
    EXPECT_EQ(ScreenRowText(done, 11, 41, 57), " Search Complete ");
    EXPECT_EQ(ScreenRowText(done, 20, 40, 73), "  list of all Plants.             ");
    EXPECT_EQ(done[21][37].ch, 200);  // (38,22), double
    EXPECT_EQ(ScreenRowText(done, 23, 34, 46), " Search List ");
    EXPECT_NE(ScreenRowText(done, 24).find("Search complete.   Press any to continue."), std::string::npos);
}

// A search started while the Search List is ON searches the whole book, for
// every field: the list is switched OFF first and replaced.
TEST_F(SearchScreenTest, ASearchWhileTheListIsOnSearchesTheWholeBook) {
    Garden();
    for (const char* field : {"P", "D"}) {
        ClearSearchList();
        (void)AddToSearchList(oak, "Oak");
        SearchList.On = true;
        recorder.snapshots.clear();
        Keys(field);
        Keys(field[0] == 'P' ? "a" : "tree");  // Ash, Oak, Tansy / Ash, Birch, Oak
        Enter();
        Keys("Y");
        Keys(" ", kLater);
        Esc();
        Esc();
        EXPECT_EQ(SearchPlants(7), ash) << field;
        ASSERT_EQ(SearchList.Count, 3) << field;
        EXPECT_EQ(SearchList.Entries[1].RecordNumber, field[0] == 'P' ? oak : birch) << field;
        EXPECT_NE(FindShown(6, 45, " Plants searched :     5"), nullptr) << field;
        ResetSearch();
    }
}

TEST_F(SearchScreenTest, EscInTheDialogStillAsksAndAnEmptyTextFindsNothing) {
    Garden();
    Keys("P");
    Esc();
    Keys("Y");
    Keys(" ", kLater);
    Esc();
    Esc();
    EXPECT_EQ(SearchPlants(7), 7);
    EXPECT_TRUE(ShownAnywhere("Start Searching Plants ?"));
    const ui_testing::Screen& none = Shown(13, 40, "     No Plants were found        ");
    EXPECT_EQ(ScreenRowText(none, 14, 40, 73), "     matching your request.       ");
    EXPECT_EQ(none[15][37].ch, 200);  // (38,16)
    EXPECT_FALSE(SearchList.On);
    EXPECT_EQ(SearchList.Count, 0);
}

TEST_F(SearchScreenTest, NoToStartSearchingLeavesTheListAsItWas) {
    Garden();
    (void)AddToSearchList(oak, "Oak");
    SearchList.On = true;
    Keys("P");
    Keys("zz");
    Enter();
    Keys("N");
    Esc();
    Esc();
    EXPECT_EQ(SearchPlants(7), oak);
    EXPECT_TRUE(SearchList.On);
    EXPECT_EQ(SearchList.Count, 1);
    EXPECT_FALSE(ShownAnywhere("Plants searched"));
}

TEST_F(SearchScreenTest, AKeyDuringTheSearchAsksAndNoKeepsWhatWasFound) {
    Garden();
    Keys("P");
    Keys("a");
    Enter();
    Keys("Y");
    Keys("x", 0);  // already waiting when the walk starts
    Keys("N");
    Keys(" ", kLater);
    Esc();
    Esc();
    EXPECT_EQ(SearchPlants(7), ash);
    EXPECT_TRUE(ShownAnywhere("A key has been pressed,  continue ?"));
    EXPECT_EQ(SearchList.Count, 1);  // Ash, the first plant; the walk stopped there
    EXPECT_TRUE(SearchList.On);
    ASSERT_NE(FindShown(6, 63, "     1"), nullptr);
    EXPECT_EQ(FindShown(6, 63, "     2"), nullptr);
}

TEST_F(SearchScreenTest, AFullSearchListSaysSoAndEndsTheSearch) {
    for (int i = 0; i < 301; ++i) Add("Fern " + std::to_string(1000 + i));
    Keys("P");
    Keys("fern");
    Enter();
    Keys("Y");
    Keys(" ", kLater);  // "Search List is full"
    Keys(" ", kLater);  // the Search Complete window
    Esc();
    Esc();
    SearchPlants(7);
    EXPECT_TRUE(ShownAnywhere("Search List is full"));
    ASSERT_NE(FindShown(6, 63, "   300"), nullptr);
    EXPECT_EQ(FindShown(6, 63, "   301"), nullptr);
    EXPECT_TRUE(ShownAnywhere("The Search List is now ON"));
    EXPECT_EQ(SearchList.Count, 300);
    EXPECT_TRUE(term->ScriptDone());
}

TEST_F(SearchScreenTest, AnEmptyBookIsNotSearched) {
    Keys("Z");
    Keys("5");
    Enter();
    Keys("Y");
    Keys(" ");
    Esc();
    Esc();
    EXPECT_EQ(SearchPlants(0), 0);
    EXPECT_TRUE(ShownAnywhere("This Tendril book is empty"));
    EXPECT_FALSE(ShownAnywhere("Plants searched"));
}

TEST_F(SearchScreenTest, OnOffRefusesAnEmptyListAndSwitchesAFullOne) {
    Garden();
    Esc();      // close the field list: letters now run bar entries
    Keys("O");
    Enter();    // the dialog proposes ON
    Keys(" ");  // "Search List is empty"
    Esc();
    EXPECT_EQ(SearchPlants(7), 7);
    EXPECT_TRUE(ShownAnywhere("Search List is OFF"));
    EXPECT_TRUE(ShownAnywhere("Search List is empty"));
    EXPECT_FALSE(SearchList.On);

    (void)AddToSearchList(oak, "Oak");
    Esc();
    Keys("O");
    Enter();  // ON
    Keys("O");
    Enter();  // now proposed: OFF
    Keys("O");
    Enter();  // ON again
    Esc();
    recorder.snapshots.clear();
    EXPECT_EQ(SearchPlants(7), oak);
    EXPECT_TRUE(SearchList.On);
    EXPECT_TRUE(ShownAnywhere("Search List is ON"));
}

TEST_F(SearchScreenTest, TheTagListLoadsOntoTheSearchList) {
    Garden();
    Keys("T");
    Keys(" ");  // "Tag List is empty"
    Esc();
    Esc();
    EXPECT_EQ(SearchPlants(7), 7);
    EXPECT_TRUE(ShownAnywhere("Tag List is empty"));
    EXPECT_FALSE(SearchList.On);

    TagPlant(oak, "Oak");
    TagPlant(ash, "Ash");
    TagPlant(birch, "Birch");

    Keys("T");
    Keys("Y");
    Keys(" ");
    Esc();
    Esc();
    recorder.snapshots.clear();
    EXPECT_EQ(SearchPlants(7), oak);
    EXPECT_TRUE(ShownAnywhere("Load Tag List onto Search List?"));
    const ui_testing::Screen& notice = Shown(10, 24, "Tag List loaded onto Search List");
    EXPECT_EQ(ScreenRowText(notice, 23, 34, 46), " Search List ");
    EXPECT_TRUE(SearchList.On);
    EXPECT_EQ(SearchList.Count, 3);
    EXPECT_EQ(SearchList.Position, 1);
}

TEST_F(SearchScreenTest, TheMouseChoosesRunsAndCloses) {
    Garden();
    ClickAt(20, 7);   // Zone: chosen
    ClickAt(20, 7);   // and run
    Esc();            // the dialog
    Keys("N");        // no search
    ClickAt(40, 20);  // outside the box: the list closes
    ClickAt(60, 2);   // Main Menu
    EXPECT_EQ(SearchPlants(7), 7);
    EXPECT_EQ(SearchState.ChosenField, kSearchZone);
    EXPECT_TRUE(ShownAnywhere("Fill in the blank"));
    EXPECT_TRUE(term->ScriptDone());
}

// While the field list shows, a click on a bar entry runs that entry at once;
// one on " Choose " closes the list (and a second one opens it again).
TEST_F(SearchScreenTest, ABarClickOverTheFieldListRunsTheEntry) {
    Garden();
    ClickAt(22, 2);  // Choose: the list closes
    ClickAt(22, 2);  // and opens again
    ClickAt(40, 2);  // On/Off, at once
    Esc();           // leaves the options as they were
    ClickAt(60, 2);  // Main Menu
    EXPECT_EQ(SearchPlants(7), 7);
    EXPECT_TRUE(term->ScriptDone());
    EXPECT_TRUE(ShownAnywhere("Search List is OFF"));
    // The list was blanked after the first click and drawn after the second.
    int blanked = -1, again = -1;
    for (size_t i = 0; i < recorder.snapshots.size(); ++i) {
        std::string row = ScreenRowText(recorder.snapshots[i].screen, 5, 14, 30);
        if (blanked < 0 && row == std::string(17, ' ')) blanked = static_cast<int>(i);
        if (blanked >= 0 && again < 0 && row == " Plant Name      ") again = static_cast<int>(i);
    }
    EXPECT_GE(blanked, 0);
    EXPECT_GT(again, blanked);

    // Main Menu straight from the shown list leaves the screen.
    recorder.snapshots.clear();
    ClickAt(60, 2);
    EXPECT_EQ(SearchPlants(9), 9);
    EXPECT_TRUE(term->ScriptDone());
}

TEST_F(SearchScreenTest, TwoCategoryDialogKeepsBothTexts) {
    Garden();
    Keys("B");
    Keys("shrubs");
    Keys("\t");
    Keys("roses");
    Esc();
    Keys("N");
    Esc();
    Esc();
    SearchPlants(7);
    const ui_testing::Screen& s = Shown(18, 14, "1st Category : ");
    EXPECT_EQ(ScreenRowText(s, 20, 14, 28), "2nd Category : ");
    EXPECT_EQ(ScreenRowText(s, 16, 13, 31), " Fill in the blank ");
    EXPECT_EQ(ScreenRowText(s, 22, 41, 46), "[ OK ]");
    EXPECT_EQ(SearchText(kSearchBothCategories, 0), "shrubs" + std::string(10, static_cast<char>(250)));
    EXPECT_EQ(SearchText(kSearchBothCategories, 1), "roses" + std::string(11, static_cast<char>(250)));
    EXPECT_EQ(SearchText(kSearchEitherCategory, 0), std::string(16, static_cast<char>(250)));
}

TEST_F(SearchScreenTest, SelectMonthMovesWrapsAndKeepsTheSetting) {
    Config.WorkListMonth = 4;
    term->Extended(kScanDown, kStep);
    term->Extended(kScanDown, kStep);
    Enter();
    SelectMonth();
    EXPECT_EQ(Config.WorkListMonth, 6);
    const ui_testing::Screen& s = Shown(8, 23, " Apr ");
    EXPECT_EQ(s[3][20].ch, 201);  // (21,4), double
    EXPECT_EQ(s[3][20].attr, ColourSlot(kColourPickList));
    EXPECT_EQ(s[7][22].attr, ColourSlot(kColourReport));
    EXPECT_EQ(s[4][22].attr, ColourSlot(kColourListWindow));

    Config.WorkListMonth = 1;
    term->Extended(kScanUp, kStep);
    Enter();
    SelectMonth();
    EXPECT_EQ(Config.WorkListMonth, 12);
    Keys("\t");
    Enter();
    SelectMonth();
    EXPECT_EQ(Config.WorkListMonth, 1);

    term->Extended(kScanDown, kStep);
    Esc();
    SelectMonth();
    EXPECT_EQ(Config.WorkListMonth, 1);
    ClickAt(24, 6);  // Feb: highlighted
    ClickAt(60, 6);  // outside: as Esc
    SelectMonth();
    EXPECT_EQ(Config.WorkListMonth, 1);
    ClickAt(24, 6);
    ClickAt(24, 6);  // a second click accepts
    SelectMonth();
    EXPECT_EQ(Config.WorkListMonth, 2);
}

class IncludeTest : public SearchScreenTest {
protected:
    void SetUp() override {
        SearchScreenTest::SetUp();
        ClearBuffer(WorkListBuffer);
        Config.WorkListMonth = 3;
        Add("Aster", {}, {"Jan:", "Feb:", "Mar: Stake", "Apr:"});
        Add("Basil", {}, {"Jan:", "Feb:", "Mar: Sow indoors", "     under lights", "Apr:"});
        Add("Canna");
    }
};

TEST_F(IncludeTest, AllPlantsWithThePauseAfterEachPlant) {
    ResultPause = 500;
    Enter();           // All Plants
    Keys(" ", 10000);  // the notice, after the three pauses
    uint32_t start = term->NowMs();
    IncludePlantsOnList();
    EXPECT_GE(term->NowMs() - start, 1500u);
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 2)), "Task for the month of March");
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 7)), "Basil");
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 9);
    const ui_testing::Screen& s = Shown(12, 30, "  2");
    EXPECT_EQ(ScreenRowText(s, 12, 13, 29), " Plant Count :   ");
    EXPECT_EQ(ScreenRowText(s, 14, 14, 18), "Basil");
    EXPECT_EQ(s[11][9].ch, 218);  // (10,12), single
    EXPECT_EQ(s[11][9].attr, ColourSlot(kColourReport));
    EXPECT_TRUE(ShownAnywhere("Process complete"));
}

TEST_F(IncludeTest, QuickHasNoPauseAndAStopKeepsTheLinesSoFar) {
    ResultPause = 0;
    Enter();
    Keys("x", 0);  // pressed during the first plant
    Keys("N");
    Keys(" ");
    uint32_t start = term->NowMs();
    IncludePlantsOnList();
    EXPECT_LT(term->NowMs() - start, 500u);
    EXPECT_TRUE(ShownAnywhere("A key has been pressed,  continue ?"));
    EXPECT_TRUE(ShownAnywhere("Process stopped"));
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 5);  // the heading and Aster's task
}

TEST_F(IncludeTest, EscInTheChoiceAppendsNothing) {
    Esc();
    IncludePlantsOnList();
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 0);
    Keys("T");
    Enter();     // an empty Tag List is refused
    Keys(" ");
    Esc();
    IncludePlantsOnList();
    EXPECT_TRUE(ShownAnywhere("Tag List is empty"));
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 0);
}

TEST_F(SearchScreenTest, TheMenuRunsTheScreens) {
    InstallSearchAndWorkList();
    EXPECT_EQ(MenuActions.SearchPlants, &SearchPlants);
    EXPECT_EQ(MenuActions.SelectMonth, &SelectMonth);
    EXPECT_EQ(MenuActions.IncludePlants, &IncludePlantsOnList);
}

}  // namespace
