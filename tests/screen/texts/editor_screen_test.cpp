// The editor and the viewer on the 80 x 25 screen: frame, status line, text
// rows, the NotePad guard and hot key, the mouse rules, and the screen given
// back when they close.
#include <gtest/gtest.h>

#include <string>

#include "common/editor_buffer.h"
#include "screen/ui_fixture.h"
#include "texts/editor.h"
#include "texts/text_features.h"

namespace {

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;

constexpr uint16_t kEsc = 27, kEnter = 13;
constexpr uint8_t kScanF1 = 59, kScanF2 = 60, kScanF10 = 68, kScanRight = 77, kScanDown = 80,
                  kScanPgDn = 81;

plat::HeadlessBackend* screenBackend = nullptr;
std::pair<int, int> cursorSeenByHelp;
bool cursorOnSeenByHelp = false;
int helpCalls = 0;
bool notePadGuardSeenByHelp = false;
std::string helpContextSeen;
void RecordHelp() {
    ++helpCalls;
    notePadGuardSeenByHelp = Guards.NotePadOpen;
    helpContextSeen = HelpContext;
    cursorSeenByHelp = {screenBackend->CursorColumn(), screenBackend->CursorRow()};
    cursorOnSeenByHelp = screenBackend->CursorVisible();
}

class EditorScreenTest : public ui_testing::UiTest {
protected:
    // A pattern with the Search List mark that every closing window redraws.
    static void PaintScreen() {
        ui_testing::PaintPattern();
        SearchListMark();
    }

    void SetUp() override {
        UiTest::SetUp();
        ResetEditorBuffers();
        FillInEditorBuffers(ColourSlot(kColourEditorFrame));
        for (const EditorBufferSetting& s : EditorBufferTable) AllocateBuffer(*s.Buffer);
        helpCalls = 0;
        screenBackend = &recorder;
        notePadGuardSeenByHelp = false;
        helpContextSeen.clear();
        UiHooks.ShowHelp = RecordHelp;
        Mouse.MousePresent = true;
    }
    void TearDown() override { ResetEditorBuffers(); }

    // Runs the editor on the script; the screen must come back as it was.
    void EditAndExpectRestored(EditorBuffer& b) {
        PaintScreen();
        const ui_testing::Screen before = ui_testing::CurrentScreen();
        EditText(b);
        EXPECT_TRUE(ui_testing::CurrentScreen() == before) << testing_support::ScreenDump();
        EXPECT_EQ(SavedScreenCount(), 0);
    }

    const ui_testing::Snapshot& Last() const { return recorder.snapshots.back(); }

    // Whether any presented screen held the text in some row.
    bool ShownAnywhere(const std::string& text) const { return recorder.ShownAnywhere(text); }

    // Script steps with a little time before each, so every screen the program
    // waits on is presented (and recorded).
    void Type(const std::string& text) {
        for (char c : text) term->Char(c, kStepMs);
    }
    void Press(uint16_t ch) { term->Key(ch, kStepMs); }
    void PressExtended(uint8_t scan) { term->Extended(scan, kStepMs); }
    void ClickAt(int column, int row) {
        term->MouseDown(column, row, kStepMs);
        term->MouseUp(50);
    }
    static constexpr uint32_t kStepMs = 10;
};

TEST_F(EditorScreenTest, NotePadFrameStatusAndText) {
    Type("Hello");
    Press(kEsc);
    PaintScreen();
    const ui_testing::Screen before = ui_testing::CurrentScreen();
    EditText(NotePadBuffer);

    const ui_testing::Snapshot* shown = FindShown(4, 3, "Hello");
    ASSERT_NE(shown, nullptr);
    const ui_testing::Screen& s = shown->screen;
    EXPECT_EQ(s[0][0].ch, 218);   // (1,1)
    EXPECT_EQ(s[21][50].ch, 217);  // (51,22)
    EXPECT_EQ(s[0][0].attr, ColourSlot(kColourEditorFrame));
    EXPECT_EQ(ui_testing::ScreenRowText(s, 1, 4, 13), " Note Pad ");
    EXPECT_EQ(s[0][3].attr, ColourSlot(kColourFieldLabel));
    EXPECT_EQ(ui_testing::ScreenRowText(s, 22, 32, 48), "[ F1 - Commands ]");
    EXPECT_EQ(ui_testing::ScreenRowText(s, 2, 3, 41), "  Line   1      Col  6       Insert    ");
    EXPECT_EQ(s[1][2].attr, ColourSlot(kColourEditorFrame));
    EXPECT_EQ(s[3][2].attr, ColourSlot(kColourEditorText));
    EXPECT_EQ(ui_testing::ScreenRowText(s, 3, 2, 50), std::string(49, ' '));  // empty row
    EXPECT_NE(ui_testing::ScreenRowText(s, 24).find("Edit NotePad     press F10 to exit"),
              std::string::npos);
    EXPECT_TRUE(ui_testing::CurrentScreen() == before);
    EXPECT_EQ(LineOf(NotePadBuffer, 1), FitLine("Hello"));
    EXPECT_EQ(NotePadBuffer.CursorColumn, 6);  // kept for the next use
    EXPECT_FALSE(Guards.NotePadOpen);
}

TEST_F(EditorScreenTest, StatusFollowsCursorLineAndMode) {
    NotePadBuffer.TopLine = 30;
    NotePadBuffer.CursorRow = 9;
    NotePadBuffer.CursorColumn = 12;
    PressExtended(82);  // Ins
    Press(kEsc);
    EditAndExpectRestored(NotePadBuffer);
    EXPECT_NE(FindShown(2, 3, "  Line  39      Col 12       Overwrite "), nullptr);
    EXPECT_FALSE(NotePadBuffer.InsertMode);
}

TEST_F(EditorScreenTest, TypingWrapsOnScreenAndTheWindowScrolls) {
    EditorBuffer& b = ReferenceViewBuffer;  // text area (4,7), 14 rows
    b.CursorRow = 14;
    b.CursorColumn = 47;
    SetLine(b, 14, std::string(40, 'a') + " tomat");
    Type("o");
    Press(kEsc);
    EditAndExpectRestored(b);
    const ui_testing::Snapshot* wrapped = FindShown(20, 4, "tomato ");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(ui_testing::ScreenRowText(wrapped->screen, 19, 4, 50), FitLine(std::string(40, 'a')));
    EXPECT_EQ(b.TopLine, 1);
    EXPECT_EQ(CursorLine(b), 15);
    EXPECT_EQ(b.CursorColumn, 7);
}

TEST_F(EditorScreenTest, MarkedLineInItsOwnColour) {
    NotePadBuffer.MarkedLine = 2;
    SetLine(NotePadBuffer, 2, "marked");
    Press(kEsc);
    EditAndExpectRestored(NotePadBuffer);
    const ui_testing::Snapshot* shown = FindShown(5, 3, "marked");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->screen[4][2].attr, ColourSlot(kColourMarkedLine));
    EXPECT_EQ(shown->screen[3][2].attr, ColourSlot(kColourEditorText));
}

TEST_F(EditorScreenTest, F10LeavesAndF1ShowsEditHelpWithTheGuardSet) {
    PressExtended(kScanF1);
    PressExtended(kScanF10);
    EditAndExpectRestored(NotePadBuffer);
    EXPECT_EQ(helpCalls, 1);
    EXPECT_EQ(helpContextSeen, "Edit");
    EXPECT_TRUE(notePadGuardSeenByHelp);
    EXPECT_FALSE(Guards.NotePadOpen);
}

TEST_F(EditorScreenTest, WorkListEditLeavesTheNotePadGuardClear) {
    PressExtended(kScanF1);
    Press(kEsc);
    EditAndExpectRestored(WorkListBuffer);
    EXPECT_EQ(helpCalls, 1);
    EXPECT_FALSE(notePadGuardSeenByHelp);
}

TEST_F(EditorScreenTest, F2OpensTheNotePadOverAnotherEditorButNotOverItself) {
    InstallEditorHooks();
    Type("w");
    PressExtended(kScanF2);   // NotePad over the Work List
    Type("n");
    PressExtended(kScanF2);   // inside the NotePad: nothing
    Type("m");
    Press(kEsc);          // closes the NotePad
    Type("x");
    Press(kEsc);          // closes the Work List
    EditAndExpectRestored(WorkListBuffer);
    EXPECT_EQ(LineOf(NotePadBuffer, 1), FitLine("nm"));
    EXPECT_EQ(LineOf(WorkListBuffer, 1), FitLine("     wx"));
    EXPECT_NE(FindShown(1, 4, " Note Pad "), nullptr);
    EXPECT_FALSE(Guards.NotePadOpen);
}

TEST_F(EditorScreenTest, RefusedLineOpeningBeepsShortly) {
    Config.BeeperTone = 800;
    SetLine(NotePadBuffer, 255, "the last line");
    Press(kEnter);
    Press(kEsc);
    EditAndExpectRestored(NotePadBuffer);
    ASSERT_EQ(recorder.Sounds().size(), 2u);
    EXPECT_EQ(recorder.Sounds()[0].hertz, 800u);
    EXPECT_EQ(recorder.Sounds()[1].hertz, 0u);
    EXPECT_EQ(recorder.Sounds()[1].atMs - recorder.Sounds()[0].atMs, 50u);
    EXPECT_EQ(CursorLine(NotePadBuffer), 1);
    EXPECT_EQ(LineOf(NotePadBuffer, 255), FitLine("the last line"));
}

// NotePad text area (3,4), 47 wide, 17 high: the bottom frame row is 22.
TEST_F(EditorScreenTest, MouseClickOnCommandsOpensHelp) {
    ClickAt(40, 22);
    Press(kEsc);
    EditAndExpectRestored(NotePadBuffer);
    EXPECT_EQ(helpCalls, 1);
}

TEST_F(EditorScreenTest, MouseClickOnTheTextBeepsAndKeepsTheCursor) {
    Config.BeeperTone = 600;
    NotePadBuffer.CursorColumn = 5;
    ClickAt(20, 10);
    Press(kEsc);
    EditAndExpectRestored(NotePadBuffer);
    ASSERT_EQ(recorder.Sounds().size(), 2u);
    EXPECT_EQ(recorder.Sounds()[1].atMs - recorder.Sounds()[0].atMs, 30u);
    EXPECT_EQ(NotePadBuffer.CursorColumn, 5);
    EXPECT_EQ(NotePadBuffer.CursorRow, 1);
    EXPECT_EQ(helpCalls, 0);
}

TEST_F(EditorScreenTest, MouseClickOutsideLeaves) {
    ClickAt(70, 10);
    EditAndExpectRestored(NotePadBuffer);  // no Esc in the script: the click left
    EXPECT_TRUE(term->ScriptDone());
}

// The edges of the editor's mouse rule on the NotePad: text area (3,4), W 47,
// H 17, so inside is columns 3 to 50 and rows 4 to 22.
TEST_F(EditorScreenTest, MouseRuleEdges) {
    enum Outcome { Leaves, Nothing, Beeps, Help };
    struct Case {
        int column, row;
        Outcome outcome;
    };
    const Case cases[] = {
        {2, 10, Leaves},   // the interior column left of the text
        {51, 10, Leaves},  // the right frame edge
        {20, 3, Leaves},   // the empty row above the text
        {20, 2, Leaves},   // the status line
        {3, 10, Nothing},  // the text area's first column
        {50, 10, Nothing}, // the interior column right of the text
        {4, 4, Beeps},
        {49, 21, Beeps},   // the row below the text
        {20, 22, Nothing}, // the bottom frame row, off the label
        {32, 22, Nothing}, // the label's "["
        {33, 22, Help},
        {47, 22, Help},
        {48, 22, Nothing}, // the label's "]"
    };
    Config.BeeperTone = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        helpCalls = 0;
        const size_t soundsBefore = recorder.Sounds().size();
        ClickAt(c.column, c.row);
        if (c.outcome != Leaves) Press(kEsc);
        EditAndExpectRestored(NotePadBuffer);
        EXPECT_TRUE(term->ScriptDone());
        EXPECT_EQ(helpCalls, c.outcome == Help ? 1 : 0);
        EXPECT_EQ(recorder.Sounds().size() - soundsBefore, c.outcome == Beeps ? 2u : 0u);
        EXPECT_EQ(NotePadBuffer.CursorColumn, 1);
        EXPECT_EQ(NotePadBuffer.CursorRow, 1);
    }
}

TEST_F(EditorScreenTest, CursorStandsAtTheCursorCell) {
    NotePadBuffer.CursorColumn = 10;
    NotePadBuffer.CursorRow = 3;
    PressExtended(kScanF1);  // the help hook notes where the cursor is
    Press(kEsc);
    EditAndExpectRestored(NotePadBuffer);
    EXPECT_EQ(cursorSeenByHelp, std::make_pair(3 + 9, 4 + 2));
    EXPECT_TRUE(cursorOnSeenByHelp);
}

// ---- the viewer ----------------------------------------------------------

class ViewTextTest : public EditorScreenTest {
protected:
    void FillLines(EditorBuffer& b, int count) {
        for (int n = 1; n <= count; ++n) SetLine(b, n, "line " + std::to_string(n));
    }
    // Reference view: text area (4,7), 14 rows; page of 15 lines in rows 6 to 20.
    std::string Shown(const ui_testing::Snapshot& s, int row) {
        std::string t = ui_testing::ScreenRowText(s.screen, row, 4, 50);
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    }
    void ViewAndExpectRestored(EditorBuffer& b) {
        PaintScreen();
        const ui_testing::Screen before = ui_testing::CurrentScreen();
        ViewText(b);
        EXPECT_TRUE(ui_testing::CurrentScreen() == before);
        EXPECT_EQ(SavedScreenCount(), 0);
    }
};

TEST_F(ViewTextTest, ShortTextShowsEndAndDoesNotScroll) {
    FillLines(ReferenceViewBuffer, 10);
    PressExtended(kScanDown);
    PressExtended(kScanPgDn);
    PressExtended(kScanF1);
    Press(kEsc);
    ViewAndExpectRestored(ReferenceViewBuffer);
    const ui_testing::Snapshot& s = Last();
    EXPECT_EQ(Shown(s, 6), "line 1");
    EXPECT_EQ(Shown(s, 15), "line 10");
    EXPECT_EQ(ui_testing::ScreenRowText(s.screen, 21, 40, 48), " \xAE end \xAF ");
    EXPECT_EQ(s.screen[20][39].attr, ColourSlot(kColourTextPane));
    EXPECT_EQ(s.screen[5][3].attr, ColourSlot(kColourTextPane));
    EXPECT_NE(ui_testing::ScreenRowText(s.screen, 24).find("Press F10 to close window"),
              std::string::npos);
    EXPECT_EQ(ui_testing::ScreenRowText(s.screen, 24).find("cursor keys"), std::string::npos);
    EXPECT_EQ(helpContextSeen, "View_R");
}

TEST_F(ViewTextTest, LongTextScrollsLinePageAndEnd) {
    FillLines(WorkTaskViewBuffer, 40);
    PressExtended(kScanDown);   // F 2
    PressExtended(kScanPgDn);   // F 17
    PressExtended(kScanPgDn);   // 17 + 30 >= 40: F 26, the end
    PressExtended(kScanF1);
    Press(kEsc);
    ViewAndExpectRestored(WorkTaskViewBuffer);
    // Work Task view: text area (31,7).
    auto shownAt = [&](const ui_testing::Snapshot& s) {
        std::string t = ui_testing::ScreenRowText(s.screen, 6, 31, 77);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    std::vector<std::string> firstLines;
    for (const ui_testing::Snapshot& s : recorder.snapshots) {
        const std::string t = shownAt(s);
        if (t.rfind("line ", 0) == 0 && (firstLines.empty() || firstLines.back() != t))
            firstLines.push_back(t);
    }
    EXPECT_EQ(firstLines, (std::vector<std::string>{"line 1", "line 2", "line 17", "line 26"}));
    EXPECT_NE(FindShown(21, 67, " \xAE more \xAF "), nullptr);
    EXPECT_EQ(ui_testing::ScreenRowText(Last().screen, 21, 67, 75), " \xAE end \xAF ");
    EXPECT_NE(ui_testing::ScreenRowText(Last().screen, 24)
                  .find("Use cursor keys to scroll text.  Press F10 to close window"),
              std::string::npos);
    EXPECT_EQ(helpContextSeen, "View_T");
}

TEST_F(ViewTextTest, MouseScrollsInsideAndClosesOutside) {
    FillLines(ReferenceViewBuffer, 40);
    ClickAt(20, 18);  // lower half: Down
    ClickAt(20, 18);  // Down
    ClickAt(20, 8);   // upper half: Up
    ClickAt(75, 5);   // outside the frame: close
    ViewAndExpectRestored(ReferenceViewBuffer);
    EXPECT_NE(FindShown(6, 4, "line 3 "), nullptr);
    EXPECT_EQ(FindShown(6, 4, "line 4 "), nullptr);
    EXPECT_TRUE(term->ScriptDone());
}

// A click scrolls at once; only a held button is paced.
TEST_F(ViewTextTest, ClickScrollsWithoutWaiting) {
    FillLines(ReferenceViewBuffer, 40);
    const uint32_t start = term->NowMs();
    ClickAt(20, 18);  // 10 ms, then 50 ms held
    Press(kEsc);      // 10 ms later
    ViewAndExpectRestored(ReferenceViewBuffer);
    EXPECT_NE(FindShown(6, 4, "line 2 "), nullptr);
    EXPECT_LT(term->NowMs() - start, 10u + 50u + 10u + 20u);
}

// The edges of the viewer's mouse rule on the Reference view: text area (4,7),
// W 47, H 14; the frame runs from (2,4) to (52,22).
TEST_F(ViewTextTest, MouseRuleEdges) {
    enum Outcome { Closes, Nothing, Up, Down, Help };
    struct Case {
        int column, row;
        Outcome outcome;
    };
    const Case cases[] = {
        {4, 5, Up},       // the top row of the scroll area
        {51, 13, Up},     // the last column of the scroll area, above the middle
        {20, 14, Down},   // the middle row scrolls down
        {20, 21, Down},   // the row below the text
        {3, 10, Nothing}, // the interior column left of the text
        {52, 10, Nothing},  // the right frame edge
        {20, 4, Nothing},   // the top frame edge
        {2, 10, Closes},  // the left frame edge
        {53, 10, Closes},
        {20, 23, Closes},
        {33, 22, Nothing},  // the label's "["
        {34, 22, Help},
        {48, 22, Help},
        {49, 22, Nothing},  // the label's "]"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        FillLines(ReferenceViewBuffer, 40);
        helpCalls = 0;
        recorder.snapshots.clear();
        PressExtended(kScanPgDn);  // F 16: there is room to scroll both ways
        ClickAt(c.column, c.row);
        if (c.outcome != Closes) Press(kEsc);
        ViewAndExpectRestored(ReferenceViewBuffer);
        EXPECT_TRUE(term->ScriptDone());
        EXPECT_EQ(helpCalls, c.outcome == Help ? 1 : 0);
        const std::string first = c.outcome == Up ? "line 15" : c.outcome == Down ? "line 17" : "";
        for (const char* line : {"line 15 ", "line 17 "})
            EXPECT_EQ(FindShown(6, 4, line) != nullptr, first + " " == line) << line;
    }
}

TEST_F(ViewTextTest, ClickOnCommandsOpensHelp) {
    FillLines(ReferenceViewBuffer, 3);
    ClickAt(40, 22);
    Press(kEsc);
    ViewAndExpectRestored(ReferenceViewBuffer);
    EXPECT_EQ(helpCalls, 1);
}

// ---- the menu's entries ----------------------------------------------------

TEST_F(EditorScreenTest, TurnedOffFeaturesShowTheirMessages) {
    StartOptions.NotePadOn = false;
    StartOptions.WorkListOn = false;
    Press(kEnter);
    Press(kEnter);
    Press(kEnter);
    EditNotePad();
    EditWorkList();
    ClearOldWorkList();
    EXPECT_TRUE(ShownAnywhere("NotePad feature has been turned OFF"));
    EXPECT_TRUE(ShownAnywhere("Work List feature has been turned OFF"));
    EXPECT_TRUE(term->ScriptDone());  // one key for each of the three messages
    EXPECT_EQ(FindShown(1, 4, " Note Pad "), nullptr);
}

TEST_F(EditorScreenTest, ClearOldWorkListAsksFirst) {
    SetLine(WorkListBuffer, 3, "Task for the month of March");
    Press('N');
    ClearOldWorkList();
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 3);
    Press('Y');
    ClearOldWorkList();
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 0);
    EXPECT_TRUE(ShownAnywhere("Start a new Work List ?"));
}

TEST_F(EditorScreenTest, NotePadMenuEntryEditsTheNotePad) {
    Type("menu");
    Press(kEsc);
    EditNotePad();
    EXPECT_EQ(LineOf(NotePadBuffer, 1), FitLine("menu"));
}

}  // namespace
