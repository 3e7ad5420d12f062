// Colour set, direct writing, frames, the window stack and the main screen parts.
#include <gtest/gtest.h>

#include "common/datetext.h"
#include "screen/ui_fixture.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;
using testing_support::ScreenDump;
using namespace ui_testing;

namespace {
const std::string H1(1, static_cast<char>(196));
// Builds a run of n equal characters, by default the single horizontal line, for comparison with
// text read from the screen.
std::string Line(int n, uint8_t ch = 196) { return std::string(n, static_cast<char>(ch)); }
}  // namespace

// ---- video set-up and colour set ----

TEST_F(UiTest, InitVideoPicksColourOrMonoValues) {
    struct Case { int mode; bool monoSwitch; int setMode; bool mono; };
    // The 40-column modes 0 and 1 are raised to their 80-column counterparts 2 and 3. Mono values
    // are used when the switch asks for them or when the adapter is in mode 7.
    const Case cases[] = {
        {3, false, 3, false}, {0, false, 2, false}, {1, false, 3, false},
        {3, true, 3, true},   {7, false, 7, true},
    };
    for (const Case& c : cases) {
        StartOptions.Mono = c.monoSwitch;
        term->SetVideoModeValue(c.mode);
        InitVideo();
        EXPECT_EQ(term->VideoMode(), c.setMode) << "mode " << c.mode;
        // The segment follows the adapter and not the colour choice: mode 3 with the mono switch
        // keeps 0xB800, and mode 7 uses 0xB000.
        EXPECT_EQ(ScreenSegment, c.mono && !c.monoSwitch ? 0xB000 : 0xB800) << "mode " << c.mode;
        for (int slot = 1; slot <= 35; ++slot)
            EXPECT_EQ(ColourSlot(static_cast<ColourRole>(slot)), c.mono ? MonoValue(slot) : ColourValue(slot))
                << "mode " << c.mode << " slot " << slot;
    }
}

TEST_F(UiTest, ColourTableHoldsTheDocumentedSlots) {
    struct Case { int slot; uint8_t colour, mono; };
    // An attribute holds the background in its high half and the foreground in its low half. Slots
    // can differ in colour and still share a mono value, as 12 and 13 do.
    const Case cases[] = {{1, 0x0E, 0x02},  {6, 0x0E, 0x0A},  {9, 0x1E, 0x1E},  {12, 0x70, 0x1F},
                          {13, 0x74, 0x1F}, {14, 0x02, 0x02}, {23, 0x70, 0x0A}, {24, 0x30, 0x1F},
                          {29, 0x0E, 0x0A}, {30, 0x4F, 0x0A}, {33, 0x0E, 0x1F}, {35, 0x03, 0x02}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColourValue(c.slot), c.colour) << c.slot;
        EXPECT_EQ(MonoValue(c.slot), c.mono) << c.slot;
    }
    // The slots run from 1 to 35; a number on either side gives attribute 0 and does not read past
    // the table.
    EXPECT_EQ(ColourSlot(static_cast<ColourRole>(0)), 0);
    EXPECT_EQ(ColourSlot(static_cast<ColourRole>(36)), 0);
}

TEST_F(UiTest, InitVideoClearsTheScreen) {
    // The screen is filled first, because a screen that was blank all along would pass the check
    // too.
    PaintPattern();
    InitVideo();
    EXPECT_EQ(RowText(12), std::string(80, ' '));
}

// ---- writing ----

TEST_F(UiTest, WriteAtIsRelativeToTheWindowAndWriteAbsoluteIsNot) {
    SelectWindow(10, 5, 40, 15);
    // Window coordinates start at 1, so column 2, row 3 of a window at 10,5 is screen column 11,
    // row 7.
    WriteAt(2, 3, 0x1E, "abc");
    WriteAbsolute(2, 3, 0x4F, "xyz");
    EXPECT_EQ(RowText(7, 11, 13), "abc");
    EXPECT_EQ(AttrAt(11, 7), 0x1E);
    EXPECT_EQ(RowText(3, 2, 4), "xyz");
    EXPECT_EQ(AttrAt(4, 3), 0x4F);
    EXPECT_EQ(CharAt(10, 7), ' ');  // nothing before the start cell
}

TEST_F(UiTest, WritesRunOnIntoTheNextRowAndStopAtTheEndOfScreenMemory) {
    WriteAbsolute(78, 10, 0x07, "12345");
    EXPECT_EQ(RowText(10, 78, 80), "123");
    EXPECT_EQ(RowText(11, 1, 2), "45");
    WriteAbsolute(79, 25, 0x07, "abcdef");  // only two cells are left
    EXPECT_EQ(RowText(25, 79, 80), "ab");
    // The text starts at column -2, so 'a', 'b' and 'c' would fall on columns -2, -1 and 0. They
    // are skipped, and 'd' lands in column 1.
    WriteAbsolute(-2, 1, 0x07, "abcd");  // cells before the screen are skipped
    EXPECT_EQ(RowText(1, 1, 1), "d");
}

TEST_F(UiTest, NumbersAreRightAlignedAndNeverCut) {
    SelectWindow(5, 5, 60, 20);
    WriteNumberAt(1, 1, 0x07, 42, 6);
    EXPECT_EQ(RowText(5, 5, 10), "    42");
    // The number takes eight characters in a field of four. The width is a minimum, so the number
    // is written whole and runs on to the right.
    WriteNumberAt(1, 2, 0x07, -1234567, 4);
    EXPECT_EQ(RowText(6, 5, 12), "-1234567");
    // No width is given here: the result is 12 cells wide, six spaces and six digits.
    WriteNumberAbsolute(1, 25, 0x04, 655360);
    EXPECT_EQ(RowText(25, 1, 12), "      655360");
}

TEST_F(UiTest, ClearWindowFillsOnlyTheWindowWithTheFillAttribute) {
    PaintPattern();
    // The window covers columns 3 to 6 of rows 4 and 5. The pattern consists of letters, so a
    // space in a neighbouring cell would show that the clearing went too far.
    SelectWindow(3, 4, 6, 5);
    FillAttribute = 0x1F;
    ClearWindow();
    EXPECT_EQ(RowText(4, 3, 6), "    ");
    EXPECT_EQ(RowText(5, 3, 6), "    ");
    EXPECT_EQ(AttrAt(6, 5), 0x1F);
    EXPECT_NE(CharAt(2, 4), ' ');
    EXPECT_NE(CharAt(7, 4), ' ');
    EXPECT_NE(CharAt(3, 6), ' ');
}

TEST_F(UiTest, ClearWorkAreaBlanksRows4To22WithAttributeZero) {
    PaintPattern();
    // A small window is selected to show that the work area is fixed: rows 4 to 22 are cleared
    // over their full width whatever the window is.
    SelectWindow(10, 10, 20, 12);
    ClearWorkArea();
    for (int r = 4; r <= 22; ++r) {
        EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
        EXPECT_EQ(AttrAt(40, r), 0) << r;
    }
    EXPECT_NE(RowText(3), std::string(80, ' '));
    EXPECT_NE(RowText(23), std::string(80, ' '));
}

// ---- frames ----

TEST_F(UiTest, DrawFrameDrawsASingleFrameWithTitleAndMakesTheInteriorTheWindow) {
    PaintPattern();
    DrawFrame(FrameSpec{10, 5, 30, 9, 1, 0x1E, "Title"});
    // The title is set off by a space on either side and follows two line characters. For the 21
    // columns this adds up to 1 + 2 + 7 + 10 + 1.
    EXPECT_EQ(RowText(5, 10, 30), "\xDA\xC4\xC4 Title \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(RowText(6, 10, 30), "\xB3" + std::string(19, ' ') + "\xB3");
    EXPECT_EQ(RowText(9, 10, 30), "\xC0" + Line(19) + "\xD9");
    for (int c = 10; c <= 30; ++c)
        for (int r = 5; r <= 9; ++r) EXPECT_EQ(AttrAt(c, r), 0x1E) << c << "," << r;
    EXPECT_NE(CharAt(9, 5), ' ');  // outside untouched
    EXPECT_NE(CharAt(31, 9), ' ');
    // The window shrinks by one cell on each side, so later writes count from inside the frame and
    // a clear leaves the border alone.
    EXPECT_EQ(CurrentWindow, (WindowRect{11, 6, 29, 8}));
    EXPECT_EQ(FillAttribute, 0);
}

TEST_F(UiTest, DrawFrameDoubleWithoutTitleHasNoGap) {
    // An empty title must not leave its two spaces behind in the top line.
    DrawFrame(FrameSpec{1, 1, 6, 3, 2, 0x70, ""});
    EXPECT_EQ(RowText(1, 1, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(RowText(2, 1, 6), "\xBA    \xBA");
    EXPECT_EQ(RowText(3, 1, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
}

TEST_F(UiTest, FrameCharactersComeInSingleDoublePairs) {
    // The rows follow the order of FramePiece, with the single character first and the double one
    // second, so style 1 or 2 selects index 0 or 1.
    const uint8_t expected[10][2] = {{218, 201}, {191, 187}, {217, 188}, {192, 200}, {196, 205},
                                     {179, 186}, {194, 203}, {193, 202}, {195, 204}, {180, 185}};
    for (int p = 0; p < 10; ++p)
        for (int s = 1; s <= 2; ++s)
            EXPECT_EQ(FrameChar(static_cast<FramePiece>(p), s), expected[p][s - 1]) << p << "/" << s;
}

// ---- main frame, title bar, help line, Search List mark ----

TEST_F(UiTest, MainFrameDividesTheTopBandAndKeepsTheBottomSingle) {
    for (int style : {1, 2}) {
        // Clears what the previous style drew, so that its characters cannot satisfy the checks
        // for this one.
        InitVideo();
        MainFrame(style);
        const uint8_t h = FrameChar(Horizontal, style), v = FrameChar(Vertical, style);
        EXPECT_EQ(CharAt(1, 1), FrameChar(TopLeft, style));
        EXPECT_EQ(CharAt(80, 1), FrameChar(TopRight, style));
        EXPECT_EQ(CharAt(1, 3), FrameChar(BottomLeft, style));
        EXPECT_EQ(CharAt(80, 3), FrameChar(BottomRight, style));
        // The dividers at columns 11 and 73 close off the corners whose cells, 1 to 10 and 74 to
        // 80, answer clicks for the note pad and help.
        EXPECT_EQ(CharAt(11, 1), FrameChar(TeeDown, style));
        EXPECT_EQ(CharAt(73, 1), FrameChar(TeeDown, style));
        EXPECT_EQ(CharAt(11, 3), FrameChar(TeeUp, style));
        EXPECT_EQ(CharAt(73, 3), FrameChar(TeeUp, style));
        for (int c : {1, 11, 73, 80}) EXPECT_EQ(CharAt(c, 2), v) << c;
        EXPECT_EQ(CharAt(2, 2), ' ');
        EXPECT_EQ(CharAt(40, 1), h);
        EXPECT_EQ(CharAt(79, 3), h);
        // The bottom band keeps the single line in both passes of the loop, so it is compared with
        // fixed characters and not with FrameChar of the style.
        EXPECT_EQ(RowText(23), "\xDA" + Line(78) + "\xBF");
        EXPECT_EQ(RowText(24), "\xB3" + std::string(78, ' ') + "\xB3");
        EXPECT_EQ(RowText(25), "\xC0" + Line(78) + "\xD9");
        EXPECT_EQ(AttrAt(1, 1), 0x02);
        EXPECT_EQ(AttrAt(80, 25), 0x02);
        EXPECT_EQ(CharAt(40, 12), ' ');
    }
}

TEST_F(UiTest, TitleBarPadsTheNameToFortyAndCentresTheBookTitle) {
    TitleBar("Tendril");
    // The name with its two spaces takes 9 cells. The 31 left of the 40 do not halve evenly, so
    // each side gets 16 and the whole is 41 wide, from column 21 to 61.
    EXPECT_EQ(RowText(1, 21, 61), Line(16) + " Tendril " + Line(16));
    EXPECT_EQ(AttrAt(21, 1), 0x02);
    EXPECT_EQ(CharAt(20, 1), ' ');
    EXPECT_EQ(CharAt(62, 1), ' ');
    // No book title: 40 line characters from column 20.
    EXPECT_EQ(RowText(25, 20, 59), Line(40));
    EXPECT_EQ(CharAt(19, 25), ' ');
    EXPECT_EQ(CharAt(60, 25), ' ');

    UiHooks.BookTitle = [] { return std::string("My Garden"); };
    InitVideo();
    TitleBar("List of Plants");
    // Here 16 cells leave 24, which halve evenly into 12 and 12, so the bar is exactly 40 wide and
    // column 61 stays blank.
    EXPECT_EQ(RowText(1, 21, 60), Line(12) + " List of Plants " + Line(12));
    EXPECT_EQ(CharAt(61, 1), ' ');
    EXPECT_EQ(RowText(25, 20, 60), Line(15) + " My Garden " + Line(15));
}

TEST_F(UiTest, TitleBarCutsALongBookTitleTo76) {
    UiHooks.BookTitle = [] { return std::string(90, 'x'); };
    TitleBar("Tendril");
    // The cut to 76 applies to the title with its leading space, so 75 characters of the title
    // remain and the closing space is lost.
    EXPECT_EQ(RowText(25, 2, 77), " " + std::string(75, 'x'));
    EXPECT_EQ(CharAt(1, 25), ' ');
    EXPECT_EQ(CharAt(78, 25), ' ');
}

TEST_F(UiTest, HelpLineCentresTheTextIn62Columns) {
    struct Case { std::string text; int lead; };
    // The lead is 31 less half the length, rounded down: 13 characters give 31 - 6 = 25, and both
    // 2 and 3 characters give 30. Text beyond 62 characters is cut and starts at the left edge.
    const Case cases[] = {{"Press any key", 25}, {std::string(62, 'h'), 0}, {std::string(70, 'h'), 0},
                          {"", 31}, {"ab", 30}, {"abc", 30}};
    for (const Case& c : cases) {
        HelpLine(c.text);
        std::string shown = c.text.substr(0, 62);
        std::string expected = std::string(c.lead, ' ') + shown;
        // The rest of the field must be blank, so a short text also wipes out a longer one shown
        // before it.
        expected.resize(62, ' ');
        EXPECT_EQ(RowText(24, 9, 70), expected) << c.text;
        EXPECT_EQ(AttrAt(9, 24), 0x0E);
        EXPECT_EQ(AttrAt(70, 24), 0x0E);
        EXPECT_EQ(CharAt(8, 24), ' ');
        EXPECT_EQ(CharAt(71, 24), ' ');
    }
}

TEST_F(UiTest, HelpLineShowsTheDateAndTimeWhenTheHelpBoxIsOff) {
    Config.HelpBox = false;
    HelpLine("Anything at all");
    const std::string date = "Wednseday        March 4,2026        1:05";
    // The date text is checked by itself first, so that a failure below points to its placement
    // and not to its wording.
    EXPECT_EQ(DateText(true), date);
    // The date replaces the text passed in and is centred by the same rule: 41 characters give a
    // lead of 31 - 20 = 11.
    std::string expected = std::string(31 - date.size() / 2, ' ') + date;
    expected.resize(62, ' ');
    EXPECT_EQ(RowText(24, 9, 70), expected);
}

TEST_F(UiTest, SearchListMarkFollowsTheSearchListMode) {
    // Static, so that the hook can read it without a capture and the test can switch the mode
    // between two draws.
    static bool on = false;
    UiHooks.SearchListOn = [] { return on; };
    on = true;
    HelpLine("x");  // draws the mark as well
    EXPECT_EQ(RowText(23, 34, 46), " Search List ");
    EXPECT_EQ(AttrAt(34, 23), 0x03);
    on = false;
    SearchListMark();
    // Switching the mode off draws the frame line over columns 34 to 48 in the frame's own colour,
    // which removes all 13 characters of the mark.
    EXPECT_EQ(RowText(23, 34, 48), Line(15));
    EXPECT_EQ(AttrAt(48, 23), 0x02);
    EXPECT_EQ(CharAt(33, 23), ' ');
}

// ---- cursor ----

TEST_F(UiTest, CursorUsesTheConfiguredShape) {
    Config.CursorStart = 3;
    Config.CursorEnd = 5;
    CursorOn();
    EXPECT_TRUE(term->CursorVisible());
    EXPECT_TRUE(CursorIsOn());
    CursorOff();
    EXPECT_FALSE(term->CursorVisible());
    EXPECT_FALSE(CursorIsOn());
    SelectWindow(10, 10, 20, 20);
    GotoXY(3, 4);
    // Column 3, row 4 of a window at 10,10 is screen column 12, row 13. The two checks after this
    // convert back to window coordinates.
    EXPECT_EQ(term->CursorColumn(), 12);
    EXPECT_EQ(term->CursorRow(), 13);
    EXPECT_EQ(CursorColumnInWindow(), 3);
    EXPECT_EQ(CursorRowInWindow(), 4);
}

// ---- window stack ----

struct LevelState {
    Screen screen;
    WindowRect window;
    int cursorColumn, cursorRow;
    std::string help;
};

// A push draws the Search List mark before it saves the screen.
LevelState Capture() {
    // Leaves the mark on the screen as the next push will, so the copy taken here equals the one
    // that push saves.
    SearchListMark();
    return {CurrentScreen(), CurrentWindow, CursorColumnInWindow(), CursorRowInWindow(), HelpContext};
}

// Compares the whole state that a pop has to restore: screen, window, cursor position and help
// context. The label tells which level failed, and the dump shows the screen as it was left.
void ExpectLevel(const LevelState& s, const char* level) {
    EXPECT_TRUE(CurrentScreen() == s.screen) << level << "\n" << ScreenDump();
    EXPECT_EQ(CurrentWindow, s.window) << level;
    EXPECT_EQ(CursorColumnInWindow(), s.cursorColumn) << level;
    EXPECT_EQ(CursorRowInWindow(), s.cursorRow) << level;
    EXPECT_EQ(HelpContext, s.help) << level;
}

TEST_F(UiTest, ThreePushesAndPopsRestoreEveryLevel) {
    // Measured before the first push, so the test can show that each saved screen takes memory and
    // that the last pop has given all of it back.
    const uint32_t freeAtStart = plat::LargestFreeBlock();
    PaintPattern();
    HelpContext = "1000";
    SelectWindow(2, 4, 70, 20);
    GotoXY(5, 6);
    CursorOn();
    LevelState level0 = Capture();

    PushWindow("Search");
    // A push also prepares the state for the new box: its help context is set, the cursor is off
    // and the window is back to its default. The caller then draws its own frame.
    EXPECT_EQ(HelpContext, "Search");
    EXPECT_FALSE(CursorIsOn());
    EXPECT_EQ(CurrentWindow, WindowRect{});
    DrawFrame(FrameSpec{5, 5, 50, 15, 2, 0x70, "One"});
    // The position counts from the interior of the frame just drawn. The cursor is left off at
    // this level, unlike levels 0 and 2, which the pops below depend on.
    GotoXY(2, 2);
    LevelState level1 = Capture();

    PushWindow("Err#5");
    DrawFrame(FrameSpec{20, 8, 60, 12, 1, 0x4F, "Two"});
    GotoXY(7, 1);
    CursorOn();
    LevelState level2 = Capture();

    PushWindow("P_Key");
    DrawFrame(FrameSpec{1, 1, 80, 25, 2, 0x1E, "Three"});
    EXPECT_EQ(SavedScreenCount(), 3);
    EXPECT_EQ(plat::LargestFreeBlock(), freeAtStart - 3 * kScreenWindowSize);

    PopWindow();
    ExpectLevel(level2, "level 2");
    EXPECT_TRUE(CursorIsOn());  // saved on at level 2
    PopWindow();
    ExpectLevel(level1, "level 1");
    EXPECT_TRUE(CursorIsOn());  // a cursor that is on stays on
    // Popping to level 1 did not turn the cursor off, because a pop can switch it on but not off.
    // It is turned off by hand so that the next check proves that the pop to level 0 switches it
    // on.
    CursorOff();
    PopWindow();
    ExpectLevel(level0, "level 0");
    EXPECT_TRUE(CursorIsOn());  // saved on at level 0
    EXPECT_EQ(SavedScreenCount(), 0);
    EXPECT_EQ(plat::LargestFreeBlock(), freeAtStart);
    EXPECT_TRUE(term->CursorVisible());
}

TEST_F(UiTest, APopPutsBackACursorThatLayOutsideTheWindow) {
    // A frame makes its interior the window without moving the cursor, so the
    // cursor can lie left of and above the window when the next pop-up opens.
    GotoXY(5, 3);
    // The interior starts at 21,9 while the cursor stays at 5,3. Relative to the window that is 5
    // - 21 + 1 = -15 and 3 - 9 + 1 = -5, so saved positions can be negative and must not be
    // clamped.
    DrawFrame(FrameSpec{20, 8, 60, 16, 2, 0x70, ""});
    CursorOn();
    PushWindow("x");
    PopWindow();
    EXPECT_EQ(term->CursorColumn(), 5);
    EXPECT_EQ(term->CursorRow(), 3);
    EXPECT_EQ(CursorColumnInWindow(), -15);
    EXPECT_EQ(CursorRowInWindow(), -5);
}

TEST_F(UiTest, PushWindowCutsTheHelpKeyTo12) {
    PushWindow("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(HelpContext, "ABCDEFGHIJKL");
    PopWindow();
}

TEST_F(UiTest, APushWithoutMemoryBeepsAndItsPopRestoresNoScreen) {
    Config.BeeperTone = 440;
    PaintPattern();
    // Drawn before the reference copy is taken, because the push below would add it and the final
    // comparison would fail.
    SearchListMark();
    Screen original = CurrentScreen();
    HelpContext = "2100";
    plat::SetMemoryBudget(kScreenWindowSize + 100);  // room for exactly one screen

    PushWindow("Alt_T");  // saved
    DrawFrame(FrameSpec{5, 5, 30, 10, 2, 0x1E, "Saved"});
    WindowRect firstWindow = CurrentWindow;
    size_t soundsBefore = term->Sounds().size();
    uint32_t before = term->NowMs();

    PushWindow("Err#5");  // no room
    // The two counts part here: the pop-up is open although no screen was saved for it. The pop
    // has to know this, or it would use up the screen that belongs to the first pop-up.
    EXPECT_EQ(SavedScreenCount(), 1);
    EXPECT_EQ(OpenWindowCount(), 2);
    EXPECT_EQ(HelpContext, "Err#5");
    ASSERT_EQ(term->Sounds().size(), soundsBefore + 2);
    EXPECT_EQ(term->Sounds()[soundsBefore].hertz, 440u);
    EXPECT_EQ(term->Sounds()[soundsBefore + 1].hertz, 0u);
    // The warning is one beep of 800 ms, and the push does not return until it is over.
    EXPECT_EQ(term->NowMs() - before, 800u);
    DrawFrame(FrameSpec{40, 12, 70, 20, 2, 0x4F, "Unsaved"});
    Screen drawnOver = CurrentScreen();

    PopWindow();  // restores no screen, and does not take the first pop-up's
    EXPECT_TRUE(CurrentScreen() == drawnOver);
    EXPECT_EQ(SavedScreenCount(), 1);
    // The help context and the window come back even though the screen cannot, so the first pop-up
    // goes on working in its own coordinates.
    EXPECT_EQ(HelpContext, "Alt_T");
    EXPECT_EQ(CurrentWindow, firstWindow);

    PopWindow();
    EXPECT_TRUE(CurrentScreen() == original);
    EXPECT_EQ(HelpContext, "2100");
    EXPECT_EQ(SavedScreenCount(), 0);
}

TEST_F(UiTest, APopOnAnEmptyStackChangesNothing) {
    PaintPattern();
    Screen before = CurrentScreen();
    HelpContext = "1000";
    PopWindow();
    EXPECT_EQ(HelpContext, "1000");
    // Only the Search List mark is drawn.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            if (!(r == 23 && c >= 34 && c <= 48)) {
                // A pop without a matching push must not write saved content. The 15 cells of the
                // mark in row 23 are left out because they are redrawn in either case.
                ASSERT_EQ(plat::ScreenMemory[r - 1][c - 1], before[r - 1][c - 1]);
            }
}

TEST_F(UiTest, EnsureMemoryUnloadsTheOptionalTextsOnlyWhenShort) {
    static int unloads = 0;
    unloads = 0;
    plat::SetMemoryBudget(10000);
    // Leaves 2000 bytes free: enough for the first request of 1000, too little for a saved screen
    // until the hook has released the texts.
    ASSERT_TRUE(plat::Reserve(8000));  // the loaded texts
    UiHooks.UnloadOptionalTexts = [] {
        ++unloads;
        plat::Release(8000);
    };
    EXPECT_TRUE(EnsureMemory(1000));
    EXPECT_EQ(unloads, 0);
    EXPECT_TRUE(EnsureMemory(kScreenWindowSize));
    EXPECT_EQ(unloads, 1);
    // The request has to be smaller than the largest block. The texts are unloaded once more
    // before the answer is no, which is why the counter reaches 2.
    EXPECT_FALSE(EnsureMemory(10000));  // equal to the largest block is not enough
    EXPECT_EQ(unloads, 2);
}

TEST_F(UiTest, APushMakesRoomByUnloadingTexts) {
    // The extra 2000 bytes matter: after the unloading, the free block must be larger than one
    // screen, and equal size would not do.
    plat::SetMemoryBudget(kScreenWindowSize + 2000);
    ASSERT_TRUE(plat::Reserve(kScreenWindowSize));
    UiHooks.UnloadOptionalTexts = [] { plat::Release(kScreenWindowSize); };
    PushWindow("x");
    EXPECT_EQ(SavedScreenCount(), 1);
    PopWindow();
}

TEST_F(UiTest, PushAndPopLeaveThePointerShown) {
    InitMouse();
    ASSERT_TRUE(term->PointerVisible());
    PushWindow("x");
    EXPECT_TRUE(term->PointerVisible());
    PopWindow();
    EXPECT_TRUE(term->PointerVisible());
    HidePointer();
    // The text runs over column 2 of row 13, where InitMouse placed the pointer. A write must
    // return the pointer to the state it found and not simply show it.
    WriteAbsolute(1, 13, 0x07, "covering the pointer cell");  // a write keeps a hidden pointer hidden
    EXPECT_FALSE(term->PointerVisible());
}
