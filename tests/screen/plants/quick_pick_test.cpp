// The Quick Pick on the book's category list: its window, the number of rows,
// the keys (Left and Right reversed, the letter rule), scrolling at 20 rows,
// the mouse, and what a pick gives a category field.
#include "plants/quick_pick.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "screen/plants/entry_fixture.h"

namespace {

using namespace entry_testing;
using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;

std::string Cat(const std::string& c) {
    std::string k = c;
    k.resize(16, ' ');
    return k;
}

std::vector<std::string> SortedDefaults() {
    std::vector<std::string> all;
    for (const char* w : DefaultCategories) all.push_back(Cat(w));
    std::sort(all.begin(), all.end());
    return all;
}

class QuickPickTest : public EntryScreenTest {
protected:
    // Runs the Quick Pick on the scripted keys; the screen is as the last key left it.
    std::string Pick(const std::string& field = Fills(16)) { return QuickPick(field); }
    // The highlighted row, 0 when none shows.
    int Highlighted(int rows) {
        for (int i = 1; i <= rows; ++i)
            if (AttrAt(53, i + 2) == ColourSlot(kColourReport)) return i;
        return 0;
    }
    // A click well after the pause that follows the one before.
    void Click(int column, int row) {
        recorder.Wait(200);
        recorder.Click(column, row);
    }
    // The screen just before the last key (Enter or Esc) closed the window.
    const ui_testing::Screen& LastOpen() {
        for (size_t i = recorder.snapshots.size(); i-- > 0;)
            if (ui_testing::ScreenRowText(recorder.snapshots[i].screen, 2, 55, 64) == "Quick Pick")
                return recorder.snapshots[i].screen;
        ADD_FAILURE() << "the Quick Pick never showed";
        return recorder.snapshots.back().screen;
    }
};

TEST_F(QuickPickTest, ThreeCategoriesShowThreeRowsInAFittedWindow) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    PressExtended(kScanDown, 3);  // back to the first row
    EXPECT_THROW(Pick(), plat::ScriptExhausted);
    EXPECT_EQ(RowText(2, 51, 71), "\xC9\xCD\xCD Quick Pick \xCD\xCD\xCD\xCD\xCD\xBB") << testing_support::ScreenDump();
    EXPECT_EQ(RowText(6, 51, 51), "\xC8");
    EXPECT_EQ(RowText(6, 71, 71), "\xBC");
    EXPECT_EQ(AttrAt(51, 2), ColourSlot(kColourPickList));
    EXPECT_EQ(RowText(3, 53, 68), Cat("herbs"));
    EXPECT_EQ(RowText(4, 53, 68), Cat("roses"));
    EXPECT_EQ(RowText(5, 53, 68), Cat("shrub"));
    EXPECT_EQ(Highlighted(3), 1);
    EXPECT_EQ(AttrAt(53, 4), ColourSlot(kColourListWindow));
    EXPECT_EQ(HelpContext, "Alt_C");
    EXPECT_NE(RowText(24).find("Up/Down Key to highlight selection, <CR> to accept"), std::string::npos);
}

TEST_F(QuickPickTest, KeysMoveTheHighlightRoundAShortList) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;  // bios keys
        int row;
    } cases[] = {
        {"Down", {0x5000}, 2},
        {"Down three times wraps to row 1", {0x5000, 0x5000, 0x5000}, 1},
        {"Up from row 1 goes to the last row", {0x4800}, 3},
        {"Tab moves down", {0x0F09}, 2},
        {"Shift-Tab moves up", {0x0F00}, 3},
        {"Left moves down", {0x4B00}, 2},
        {"Right moves up", {0x4D00}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScreenState();
        InitVideo();
        for (uint16_t k : c.keys) Press(k);
        EXPECT_THROW(Pick(), plat::ScriptExhausted);
        EXPECT_EQ(Highlighted(3), c.row);
        PopWindow();
    }
}

TEST_F(QuickPickTest, SingleCategoryStaysOnItsRow) {
    KeepOnlyCategories({"roses"});
    PressExtended(kScanDown);
    PressExtended(kScanUp);
    Enter();
    EXPECT_EQ(Pick(), Cat("roses"));
    EXPECT_EQ(ui_testing::ScreenRowText(LastOpen(), 4, 51, 51), "\xC8") << "a window of one row";
}

TEST_F(QuickPickTest, EnterGivesTheHighlightedCategoryAndEscTheFieldAsItWas) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    PressExtended(kScanDown);
    Enter();
    EXPECT_EQ(Pick(), Cat("roses"));
    const std::string before = Shown("my own", 16);
    PressExtended(kScanDown);
    Esc();
    EXPECT_EQ(Pick(before), before);
    PressExtended(kScanF10);
    EXPECT_EQ(Pick(before), before) << "F10 is Esc";
    EXPECT_EQ(OpenWindowCount(), 0) << "the window is closed";
}

TEST_F(QuickPickTest, ALetterRefillsFromItsFirstCategoryKeepingTheRowNumber) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    PressExtended(kScanDown);  // row 2
    Type("s");
    EXPECT_THROW(Pick(), plat::ScriptExhausted);
    EXPECT_EQ(RowText(3, 53, 68), Cat("shrub"));
    EXPECT_EQ(RowText(4, 53, 68), Cat("herbs")) << "round the ring";
    EXPECT_EQ(RowText(5, 53, 68), Cat("roses"));
    EXPECT_EQ(Highlighted(3), 2);
    PopWindow();
    // No category at or after z: the rows start again at the first category.
    Type("Z");
    Enter();
    EXPECT_EQ(Pick(), Cat("herbs"));
    EXPECT_EQ(ui_testing::ScreenRowText(LastOpen(), 3, 53, 68), Cat("herbs"));
}

// A category stored shorter than 16 characters (a book made elsewhere) is
// shown at the full width, over whatever the row showed before.
TEST_F(QuickPickTest, ShortKeysBlankTheRestOfTheirRow) {
    KeepOnlyCategories({"a-very-long-name"});
    std::string shortKey = "b";
    int32_t ref = 1;
    db::InsertKey(BookSlot[1].Categories, ref, shortKey);
    db::CommitIndexFile(BookSlot[1].Categories);
    Type("b");
    EXPECT_THROW(Pick(), plat::ScriptExhausted);
    EXPECT_EQ(RowText(3, 53, 68), Cat("b"));
    EXPECT_EQ(RowText(4, 53, 68), "a-very-long-name");
}

TEST_F(QuickPickTest, TwentyRowsScrollAtTheirEndsRoundTheList) {
    const std::vector<std::string> all = SortedDefaults();
    ASSERT_EQ(all.size(), 50u);
    EXPECT_THROW(Pick(), plat::ScriptExhausted);
    EXPECT_EQ(RowText(23, 51, 51), "\xC8") << "20 rows, the frame down to row 23";
    PopWindow();
    ResetScreenState();
    InitVideo();
    // Down 19 times reaches row 20; the 20th scrolls by one.
    PressExtended(kScanDown, 20);
    EXPECT_THROW(Pick(), plat::ScriptExhausted);
    EXPECT_EQ(Highlighted(20), 20);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(RowText(i + 2, 53, 68), all[static_cast<size_t>(i)]) << "row " << i;
    PopWindow();
    // Up on row 1 of the first page scrolls back past the first category to the last.
    PressExtended(kScanUp);
    Enter();
    EXPECT_EQ(Pick(), all.back());
    const ui_testing::Screen& shown = LastOpen();
    EXPECT_EQ(ui_testing::ScreenRowText(shown, 3, 53, 68), all.back());
    EXPECT_EQ(ui_testing::ScreenRowText(shown, 4, 53, 68), all[0]);
    EXPECT_EQ(ui_testing::ScreenRowText(shown, 22, 53, 68), all[18]);
}

TEST_F(QuickPickTest, MouseHighlightsPicksScrollsAndLeaves) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    Click(60, 5);  // row 3
    EXPECT_THROW(Pick(), plat::ScriptExhausted);
    EXPECT_EQ(Highlighted(3), 3);
    PopWindow();
    Click(60, 4);
    Click(60, 4);  // on the highlighted row: Enter
    EXPECT_EQ(Pick(), Cat("roses"));
    Click(60, 2);  // the top frame row: Up, from row 1 to the last
    Click(60, 5);
    EXPECT_EQ(Pick(), Cat("shrub"));
    Click(60, 6);  // the bottom frame row: Down
    Click(60, 4);
    EXPECT_EQ(Pick(), Cat("roses"));
    Click(71, 4);  // the frame's column is outside the inner columns: Esc
    EXPECT_EQ(Pick("kept"), "kept");
    Click(10, 4);
    EXPECT_EQ(Pick("kept"), "kept");
}

TEST_F(QuickPickTest, EmptyCategoryListIsToldByTheHook) {
    EXPECT_FALSE(QuickPickListEmpty());
    KeepOnlyCategories({});
    EXPECT_TRUE(QuickPickListEmpty());
    CloseBook(1);
    EXPECT_TRUE(QuickPickListEmpty()) << "no book open";
}

// Alt C in a category field: message 6 on an empty list; otherwise the pick
// arrives in display form with the cursor after its last letter.
TEST_F(QuickPickTest, AltCInACategoryField) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    SetUpPanes(9, 0x70);
    std::string field = Shown("old", 16);
    Press(kAltC);
    PressExtended(kScanDown);
    Enter();
    EXPECT_THROW(FieldInput(field, 21, 7, 16, 4, Key::AltC), plat::ScriptExhausted);
    EXPECT_EQ(field, "roses" + Fills(11));
    EXPECT_EQ(recorder.CursorColumn(), 21 + 5);
    EXPECT_EQ(recorder.CursorRow(), 7);
    EXPECT_TRUE(recorder.CursorVisible());

    KeepOnlyCategories({});
    Press(kAltC);
    EXPECT_THROW(FieldInput(field, 21, 7, 16, 4, Key::AltC), plat::ScriptExhausted);
    EXPECT_TRUE(ShownInRow(9, "Category List is empty"));
    EXPECT_EQ(field, "roses" + Fills(11)) << "the field is unchanged";
}

// Esc in the Quick Pick on an empty category field: what is typed next starts
// in column 1, with no blank in front of the category.
TEST_F(QuickPickTest, EscOnAnEmptyFieldKeepsTheCursorInColumnOne) {
    KeepOnlyCategories({"herbs", "roses", "shrub"});
    SetUpPanes(9, 0x70);
    std::string field = Fills(16);
    Press(kAltC);
    Esc();
    Type("roses");
    EXPECT_THROW(FieldInput(field, 21, 7, 16, 4, Key::AltC), plat::ScriptExhausted);
    EXPECT_EQ(field, "roses" + Fills(11));
    EXPECT_EQ(recorder.CursorColumn(), 21 + 5);
}

}  // namespace
