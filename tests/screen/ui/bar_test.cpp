/*
 * Checks the bar routines on one nine-entry bar: which entry lies under a column and row, how
 * letters and stepping choose an entry, what a key press returns, and how the bar is drawn.
 * RemoveBar builds a fresh record for each test, so a changed Selected does not carry over. Entry
 * numbers count from 1, with 0 for no entry, while the Entries container is indexed from 0.
 */
#include <gtest/gtest.h>

#include "screen/ui_fixture.h"
#include "ui/bar.h"

namespace {

using ui_testing::UiTest;

// The Remove-mode bar of the view page: labels without a trailing blank, two
// entries on row 9 and two with the letter R.
BarRecord RemoveBar() {
    // The final 6 is the entry selected at the start, Main Menu; the stepping and drawing tests
    // count on it.
    return MakeBar({{" NotePad ", 2, 2}, {" Forward", 14, 2}, {" Backward", 26, 2},
                    {" Remove ", 39, 2}, {" Print ", 50, 2}, {" Main Menu ", 61, 2},
                    {" Help ", 74, 2}, {" Reference ", 3, 9}, {" Work Task ", 53, 9}},
                   6);
}

TEST(BarTest, EntryUnderAColumnAndRow) {
    BarRecord bar = RemoveBar();
    // An entry covers its whole label, blanks included: NotePad is 9 characters from column 2, so
    // column 10 hits and 11 misses. Forward has no trailing blank and ends at 21.
    struct Case { int column, row, entry; } cases[] = {
        {2, 2, 1}, {10, 2, 1}, {11, 2, 0}, {14, 2, 2}, {21, 2, 2}, {22, 2, 0},
        {79, 2, 7}, {80, 2, 0}, {3, 9, 8}, {13, 9, 8}, {3, 2, 1}, {53, 9, 9}, {60, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarEntryAt(bar.Entries, c.column, c.row), c.entry) << c.column << "," << c.row;
}

TEST(BarTest, LettersFirstAndLastAndSteppingWraps) {
    BarRecord bar = RemoveBar();
    EXPECT_EQ(FirstEntryWithLetter(bar.Entries, 'R'), 4);
    EXPECT_EQ(LastEntryWithLetter(bar.Entries, 'R'), 8);
    EXPECT_EQ(FirstEntryWithLetter(bar.Entries, 'Z'), 0);
    StepBar(bar, 1);
    EXPECT_EQ(bar.Selected, 7);
    // Entry 9 is the last one, so the next step forward must give 1 and the step back 9 again.
    bar.Selected = 9;
    StepBar(bar, 1);
    EXPECT_EQ(bar.Selected, 1);
    StepBar(bar, -1);
    EXPECT_EQ(bar.Selected, 9);
    EXPECT_EQ(SelectedLetter(bar), 'W');
}

TEST(BarTest, KeysSelectRunStepAndLeave) {
    BarRecord bar = RemoveBar();
    const auto key = [&bar](KeyCode k) { return BarKey(bar, k, {Key::Tab, Key::Right}, {Key::ShiftTab, Key::Left}); };
    EXPECT_EQ(key('R'), BarKeyAction::Run);  // the first entry with R: Remove
    EXPECT_EQ(bar.Selected, 4);
    EXPECT_EQ(key('Z'), BarKeyAction::None);  // no entry has Z: nothing changes
    EXPECT_EQ(bar.Selected, 4);
    EXPECT_EQ(key(Key::Tab), BarKeyAction::None);
    EXPECT_EQ(bar.Selected, 5);
    EXPECT_EQ(key(Key::Left), BarKeyAction::None);
    EXPECT_EQ(key(Key::Left), BarKeyAction::None);
    EXPECT_EQ(bar.Selected, 3);
    EXPECT_EQ(key(Key::Down), BarKeyAction::None);  // not one of this bar's stepping keys
    EXPECT_EQ(bar.Selected, 3);
    EXPECT_EQ(key(Key::Enter), BarKeyAction::Run);
    EXPECT_EQ(bar.Selected, 3);
    EXPECT_EQ(key(Key::Esc), BarKeyAction::Leave);
    bar.Selected = 9;
    EXPECT_EQ(key(Key::Right), BarKeyAction::None);  // wraps to the first entry
    EXPECT_EQ(bar.Selected, 1);
    EXPECT_EQ(key(Key::ShiftTab), BarKeyAction::None);
    EXPECT_EQ(bar.Selected, 9);
}

TEST_F(UiTest, BarDrawsLabelsAndHotLettersInTheirSlots) {
    BarRecord bar = RemoveBar();
    SelectWholeScreen();
    DrawBar(bar);
    auto s = ui_testing::CurrentScreen();
    EXPECT_EQ(ui_testing::ScreenRowText(s, 2, 61, 71), " Main Menu ");
    // Column 61 holds the label's leading blank in the plain selected colour; the hot letter M
    // follows in column 62.
    EXPECT_EQ(s[1][60].attr, ColourSlot(kSlotBarSelected));
    EXPECT_EQ(s[1][61].attr, ColourSlot(kSlotBarSelectedHot));
    EXPECT_EQ(s[1][2].attr, ColourSlot(kSlotBarHot));    // the N of NotePad
    EXPECT_EQ(s[1][3].attr, ColourSlot(kSlotBar));
    EXPECT_EQ(ui_testing::ScreenRowText(s, 9, 3, 13), " Reference ");
    // Entries[5] is entry 6, the selected one, and it alone is checked to have Highlight 0.
    EXPECT_EQ(bar.Entries[5].Highlight, 0);
    EXPECT_EQ(bar.Entries[0].Highlight, 1);
    Mouse.Column = 40;
    Mouse.Row = 2;
    EXPECT_EQ(BarLetterUnderMouse(bar), 'R');
    Mouse.Row = 3;
    EXPECT_EQ(BarLetterUnderMouse(bar), '\0');
}

}  // namespace
