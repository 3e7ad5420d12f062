// The plant list: filling around the current plant, the row markers and
// slots, Forward and Backward with wrap and scroll, the keys and mouse rules,
// Tag and UnTag, and the Expand window.
#include <gtest/gtest.h>

#include "plants/plant_list.h"
#include "screen/plants/plant_screen_fixture.h"
#include "ui/bar.h"
#include "ui/screen.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::ScreenDump;

namespace {

using namespace plant_testing;

class PlantListTest : public PlantScreenTest {
protected:
    int32_t Open(int32_t record) {
        int32_t result = -1;
        finished = Run([&] { result = PlantList(record); });
        return result;
    }
    // The name on list row n (screen row n + 4), without its trailing blanks.
    std::string NameOn(int n) const {
        std::string s = Row(n + 4, 22, 71);
        size_t end = s.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : s.substr(0, end + 1);
    }
    std::string MarkerOn(int n) const { return Row(n + 4, 8, 21); }
    // The list row that carries the highlight marker, 0 for none.
    int HighlightedRow() const {
        for (int n = 1; n <= 17; ++n)
            if (Row(n + 4, 18, 21) == "--> ") return n;
        return 0;
    }
    std::vector<std::string> Names(int rows) const {
        std::vector<std::string> names;
        for (int n = 1; n <= rows; ++n) names.push_back(NameOn(n));
        return names;
    }
    bool finished = false;
};

const std::vector<std::string> kFive = {"Crocus", "Aster", "Echinacea", "Basil", "Dahlia"};

TEST_F(PlantListTest, FiveOpenedOnTheFirstShowFourFiveOneTwoThree) {
    std::vector<int32_t> r = AddAll(kFive);
    Open(r[1]);  // Aster, the first in name order
    ASSERT_FALSE(finished);
    EXPECT_EQ(Names(5), (std::vector<std::string>{"Dahlia", "Echinacea", "Aster", "Basil", "Crocus"}))
        << ScreenDump();
    EXPECT_EQ(NameOn(6), "");
    EXPECT_EQ(HighlightedRow(), 3);
    EXPECT_EQ(MarkerOn(3), "          --> ");
    EXPECT_EQ(MarkerOn(2), std::string(14, ' '));
    EXPECT_EQ(AttrAt(8, 7), ColourSlot(kColourPlantListHighlight));
    EXPECT_EQ(AttrAt(30, 7), ColourSlot(kColourPlantListHighlight));
    EXPECT_EQ(AttrAt(8, 6), ColourSlot(kColourPlantList));
    EXPECT_EQ(AttrAt(71, 9), ColourSlot(kColourPlantList));
    // The frame, its title, the window titles and the help line.
    EXPECT_EQ(CharAt(5, 4), FrameChar(TopLeft, 2));
    EXPECT_EQ(CharAt(75, 22), FrameChar(BottomRight, 2));
    EXPECT_EQ(AttrAt(5, 10), ColourSlot(kColourFrame));
    EXPECT_NE(Row(4).find(" Press E to view highlighted Recipe "), std::string::npos);
    EXPECT_NE(Row(1).find(" List of Plants "), std::string::npos);
    EXPECT_NE(Row(24).find("Use Cursor keys to move about, press <CR> to select"), std::string::npos);
    // The bar, Forward selected.
    struct Entry { const char* label; int column; };
    for (Entry e : {Entry{" NotePad ", 2}, Entry{" Forward ", 12}, Entry{" Backward ", 22}, Entry{" Tag ", 32},
                    Entry{" UnTag ", 38}, Entry{" Expand ", 45}, Entry{" Print ", 54}, Entry{" Main Menu ", 62},
                    Entry{" Help ", 74}}) {
        std::string label = e.label;
        EXPECT_EQ(Row(2, e.column, e.column + static_cast<int>(label.size()) - 1), label);
        bool selected = label == " Forward ";
        EXPECT_EQ(AttrAt(e.column, 2), ColourSlot(selected ? kSlotBarSelected : kSlotBar)) << label;
        EXPECT_EQ(AttrAt(e.column + 1, 2), ColourSlot(selected ? kSlotBarSelectedHot : kSlotBarHot)) << label;
    }
    EXPECT_EQ(Row(2, 60, 61), "  ") << "no menu label shows between the entries";
    Menu.CurrentItem[kEntryPlants] = 2;
    Open(r[1]);
    EXPECT_EQ(ScreenStep, 2);
    EXPECT_EQ(HelpContext, "2202");
}

TEST_F(PlantListTest, TheFrameIsUntitledWithoutHelpBoxMessages) {
    std::vector<int32_t> r = AddAll(kFive);
    Config.HelpBox = false;
    Open(r[0]);
    EXPECT_EQ(Row(4).find("Press E"), std::string::npos);
    EXPECT_EQ(CharAt(40, 4), FrameChar(Horizontal, 2));
}

TEST_F(PlantListTest, ShortListsWrapTheHighlight) {
    std::vector<int32_t> r = AddAll(kFive);
    // Highlight starts on row 3 (Aster); Up and PgUp are Forward, Down and
    // PgDn Backward.
    struct Case { std::vector<uint8_t> scans; std::string letters; int row; };
    for (const Case& c : {Case{{}, "f", 4}, Case{{kScanUp}, "", 4}, Case{{kScanPgUp}, "", 4},
                          Case{{kScanDown}, "", 2}, Case{{kScanPgDn}, "", 2}, Case{{}, "fff", 1},
                          Case{{}, "bbb", 5}, Case{{}, "ff", 5}, Case{{}, "bb", 1}}) {
        for (uint8_t s : c.scans) Scan(s);
        Keys(c.letters);
        Open(r[1]);
        EXPECT_EQ(HighlightedRow(), c.row) << c.letters << " " << c.scans.size();
        EXPECT_EQ(Names(5), (std::vector<std::string>{"Dahlia", "Echinacea", "Aster", "Basil", "Crocus"}))
            << "seventeen plants or fewer never scroll";
    }
}

TEST_F(PlantListTest, LongListsScrollByOnePlant) {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'T'; ++c) names.push_back(std::string("Plant ") + c);  // 20 plants
    std::vector<int32_t> r = AddAll(names);
    Open(r[0]);  // Plant A on row 9; rows from Plant M (wrapped) to Plant E
    EXPECT_EQ(HighlightedRow(), 9);
    EXPECT_EQ(NameOn(1), "Plant M");
    EXPECT_EQ(NameOn(9), "Plant A");
    EXPECT_EQ(NameOn(17), "Plant I");
    Keys(std::string(8, 'f'));
    Open(r[0]);
    EXPECT_EQ(HighlightedRow(), 17);
    EXPECT_EQ(NameOn(17), "Plant I");
    Keys(std::string(9, 'f'));
    Open(r[0]);
    EXPECT_EQ(HighlightedRow(), 17);
    EXPECT_EQ(NameOn(17), "Plant J");
    EXPECT_EQ(NameOn(1), "Plant N");
    // Backward on row 1 scrolls the other way.
    Keys(std::string(9, 'b'));
    Open(r[0]);
    EXPECT_EQ(HighlightedRow(), 1);
    EXPECT_EQ(NameOn(1), "Plant L");
    EXPECT_EQ(NameOn(17), "Plant H");
    // Leaving gives the highlighted plant.
    Keys(std::string(9, 'b') + "m");
    EXPECT_EQ(Open(r[0]), r[11]);
    EXPECT_TRUE(finished);
}

TEST_F(PlantListTest, OnePlantNeverMoves) {
    int32_t only = Add("Solitaire");
    Keys("fbfb");
    Open(only);
    EXPECT_EQ(HighlightedRow(), 1);
    EXPECT_EQ(NameOn(1), "Solitaire");
    EXPECT_EQ(NameOn(2), "");
    Key('\x1b');
    EXPECT_EQ(Open(only), only);
}

TEST_F(PlantListTest, BarKeysSelectAndRun) {
    std::vector<int32_t> r = AddAll(kFive);
    // Tab and Right step on, Shift Tab and Left back, wrapping.
    struct Case { std::vector<uint8_t> scans; std::string chars; int selected; };
    for (const Case& c : {Case{{}, "\t", 3}, Case{{kScanRight}, "", 3}, Case{{kScanLeft, kScanShiftTab}, "", 9},
                          Case{{}, std::string(8, '\t'), 1}}) {
        for (uint8_t s : c.scans) Scan(s);
        Keys(c.chars);
        Open(r[1]);
        EXPECT_EQ(ScreenStep, c.selected);
    }
    // Enter runs the selected entry (Forward when the list opens).
    Key('\r');
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 4);
    // Esc and Main Menu leave, and the walk is left on the plant returned.
    Keys("f\x1b");
    EXPECT_EQ(Open(r[1]), r[3]);  // Basil
    int32_t next = r[3];
    std::string name = "Basil";
    StepPlant(kStepForward, next, name);
    EXPECT_EQ(next, r[0]);  // Crocus
    Keys("bbm");
    EXPECT_EQ(Open(r[1]), r[4]);  // Dahlia
}

TEST_F(PlantListTest, MouseRulesHighlightScrollAndPickBarEntries) {
    std::vector<int32_t> r = AddAll(kFive);
    ClickAt(30, 5);  // row 1: highlighted, nothing else
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 1);
    EXPECT_EQ(ScreenStep, 2);
    ClickAt(30, 4);  // above the rows: Backward
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 2);
    ClickAt(30, 3);
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 2);
    ClickAt(30, 10);  // below the last shown row: Forward
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 4);
    ClickAt(60, 25);
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 4);
    ClickAt(3, 12);  // outside the window's columns: nothing
    ClickAt(77, 6);
    Open(r[1]);
    EXPECT_EQ(HighlightedRow(), 3);
    // A click on a row, then a click on a bar entry acts on that row.
    ClickAt(30, 8);
    ClickAt(34, 2);  // Tag
    Open(r[1]);
    EXPECT_TRUE(IsTagged(r[3]));
    EXPECT_EQ(MarkerOn(4), " Tagged  <--> ");
    EXPECT_EQ(ScreenStep, 4);
    ClickAt(30, 6);  // Echinacea
    ClickAt(65, 2);  // Main Menu
    EXPECT_EQ(Open(r[1]), r[2]);
    EXPECT_TRUE(finished);
}

TEST_F(PlantListTest, AHeldButtonKeepsScrolling) {
    std::vector<int32_t> r = AddAll(kFive);
    term->MouseDown(30, 20);
    term->Wait(1000);  // held past the click time
    term->MouseUp();
    Open(r[1]);
    // The press and its repeats: the highlight moved on more than once.
    std::vector<int> rows;
    for (const ui_testing::Snapshot& s : recorder.snapshots)
        for (int n = 1; n <= 5; ++n)
            if (ui_testing::ScreenRowText(s.screen, n + 4, 18, 21) == "--> " && (rows.empty() || rows.back() != n))
                rows.push_back(n);
    ASSERT_GE(rows.size(), 3u) << ScreenDump();
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 4);
    EXPECT_EQ(rows[2], 5);
}

TEST_F(PlantListTest, TagAndUnTagMarkRowsAndBeepOnRefusal) {
    Config.BeeperTone = 880;
    std::vector<int32_t> r = AddAll(kFive);
    Keys("tf");
    Open(r[1]);
    EXPECT_TRUE(IsTagged(r[1]));
    EXPECT_EQ(TagList.Entries[0].Name, FitLine("Aster", 50));
    EXPECT_EQ(MarkerOn(3), " Tagged       ");
    EXPECT_EQ(MarkerOn(4), "          --> ");
    EXPECT_EQ(AttrAt(8, 7), ColourSlot(kColourPlantList));
    EXPECT_TRUE(term->Sounds().empty());
    Keys("tu");  // Aster again: a beep; then untagged
    Open(r[1]);
    EXPECT_EQ(term->Sounds().size(), 2u);
    EXPECT_FALSE(IsTagged(r[1]));
    Key('u');
    Open(r[1]);
    EXPECT_EQ(term->Sounds().size(), 4u);
    for (int n = 1; n <= kTagListSize; ++n) TagPlant(1000 + n, "Other");
    Key('t');
    Open(r[1]);
    EXPECT_NE(Row(9).find("Tag List is full"), std::string::npos) << ScreenDump();
}

TEST_F(PlantListTest, SearchListOnShowsItsPlantsInItsOrder) {
    std::vector<int32_t> r = AddAll(kFive);
    ClearSearchList();
    (void)AddToSearchList(r[2], FitLine("Echinacea", 50));
    (void)AddToSearchList(r[0], FitLine("Crocus", 50));
    (void)AddToSearchList(r[3], FitLine("Basil", 50));
    SearchList.On = true;
    Open(r[0]);
    EXPECT_EQ(Names(4), (std::vector<std::string>{"Echinacea", "Crocus", "Basil", ""})) << ScreenDump();
    EXPECT_EQ(HighlightedRow(), 2);
    Keys("ff");
    Open(r[0]);
    EXPECT_EQ(HighlightedRow(), 1);
    Keys("f\x1b");
    EXPECT_EQ(Open(r[0]), r[3]);
    EXPECT_EQ(SearchList.Position, 3);
}

TEST_F(PlantListTest, ExpandShowsThePlantAndItsTexts) {
    std::vector<std::string> reference, workTask;
    for (int n = 1; n <= 16; ++n) reference.push_back("Reference line " + std::to_string(n));
    for (int n = 1; n <= 16; ++n) workTask.push_back("Task line number " + std::to_string(n) + " with more words");
    int32_t aster = Add("Aster", reference, workTask);
    Key('e');
    Open(aster);
    EXPECT_EQ(HelpContext, "Expand");
    const uint8_t frame = ColourSlot(kColourEditorFrame);
    ExpectFramePieces({{1, 1, TopLeft}, {80, 1, TopRight}, {1, 22, BottomLeft}, {80, 22, BottomRight},
                       {1, 7, TeeRight}, {80, 7, TeeLeft}, {51, 7, TeeDown}, {51, 22, TeeUp}, {40, 1, Horizontal},
                       {40, 22, Horizontal}, {30, 7, Horizontal}, {1, 12, Vertical}, {80, 2, Vertical},
                       {51, 8, Vertical}},
                      2, frame);
    EXPECT_EQ(Row(2, 5, 20), "  Recipe Name : ");
    EXPECT_EQ(Row(3, 5, 20), "  Description : ");
    EXPECT_EQ(Row(4, 5, 20), "         Zone : ");
    EXPECT_EQ(Row(5, 5, 20), "     Category : ");
    EXPECT_EQ(AttrAt(5, 2), frame);
    EXPECT_EQ(Row(2, 21, 25), "Aster");
    EXPECT_EQ(Row(3, 21, 31), "About Aster");
    EXPECT_EQ(Row(5, 21, 29), "perennial");
    EXPECT_EQ(Row(6, 40, 45), "border");
    EXPECT_EQ(AttrAt(21, 2), ColourSlot(kColourPlantListHighlight));
    EXPECT_EQ(Row(8, 3, 49), FitLine("Reference line 1"));
    EXPECT_EQ(Row(21, 3, 49), FitLine("Reference line 14"));
    EXPECT_EQ(Row(8, 53, 78), "Task line number 1 with mo");
    EXPECT_EQ(Row(21, 53, 70), "Task line number 1");
    EXPECT_EQ(AttrAt(3, 8), ColourSlot(kColourTextPane));
    EXPECT_EQ(Row(7, 3, 13), " Reference ");
    EXPECT_EQ(Row(7, 53, 63), " Work Task ");
    EXPECT_EQ(AttrAt(4, 7), ColourSlot(kColourMenu));
    EXPECT_EQ(AttrAt(5, 7), frame);
    EXPECT_NE(Row(24).find("Press R or W to expand text window, ESC to Quit"), std::string::npos);
    // R and W open the texts; Esc closes the window and the list is back.
    Keys("er");
    Open(aster);
    EXPECT_EQ(HelpContext, "View_R");
    Keys("ew");
    Open(aster);
    EXPECT_EQ(HelpContext, "View_T");
    Key('e');
    ClickAt(58, 7);  // the Work Task title opens its text
    Open(aster);
    EXPECT_EQ(HelpContext, "View_T");
    Keys("ex");  // other keys do nothing
    Open(aster);
    EXPECT_EQ(HelpContext, "Expand");
    Keys("e\x1b");
    Open(aster);
    EXPECT_EQ(HelpContext, "2106");
    EXPECT_EQ(NameOn(1), "Aster");
    Key('e');
    ClickAt(40, 15);  // a click elsewhere closes it
    Open(aster);
    EXPECT_EQ(HelpContext, "2106");
}

}  // namespace
