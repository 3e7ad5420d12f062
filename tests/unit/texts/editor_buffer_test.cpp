// The editor buffers: the six settings, the line array and its memory, and the
// line operations the editor and the text files rely on.
#include "common/editor_buffer.h"
#include "texts/editor_files.h"

#include <gtest/gtest.h>

#include "common/globals.h"
#include "platform/headless.h"
#include "support/headless_fixture.h"

namespace {

// The six buffers are globals, so they are reset before and after each test. FillInEditorBuffers
// must come after the reset, as it supplies the settings the tests read. It reserves no line
// memory: a test that touches lines calls AllocateBuffer first.
class EditorBufferTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ResetShellGlobals();
        ResetEditorBuffers();
        // The attribute passed here is the one each buffer must show as its FrameAttribute.
        FillInEditorBuffers(0x1F);
    }
    void TearDown() override { ResetEditorBuffers(); }
};

TEST_F(EditorBufferTest, SixBuffersCarryTheirSettings) {
    struct Expect {
        EditorBuffer* buffer;
        const char* title;
        int left, top, height, column;
        const char* help;
        const char* file;
    };
    // The view and the new buffer of the same text share one file name: both Reference buffers use
    // TENDRIL.M01 and both Work Task buffers TENDRIL.M02.
    const Expect table[] = {
        {&NotePadBuffer, " Note Pad ", 3, 4, 17, 1, "Edit NotePad     press F10 to exit",
         "C:\\TENDRIL.NPD"},
        {&WorkListBuffer, " Work List ", 18, 4, 17, 6, "Edit Work List    press F10 to exit",
         "C:\\TENDRIL.WLT"},
        {&ReferenceViewBuffer, " Reference ", 4, 7, 14, 1,
         "Alter Reference Text press F10 to exit", "C:\\TENDRIL.M01"},
        {&WorkTaskViewBuffer, " Work Task ", 31, 7, 14, 6, "Alter Work List  press F10 to exit",
         "C:\\TENDRIL.M02"},
        {&NewReferenceBuffer, " Reference ", 4, 7, 14, 1,
         "Enter Reference Text    press F10 to exit", "C:\\TENDRIL.M01"},
        // Column 6, as the other month-layout buffers (column 1 pushed "Jan:" aside).
        {&NewWorkTaskBuffer, " Work Task ", 31, 7, 14, 6, "Enter Work List  press F10 to exit",
         "C:\\TENDRIL.M02"},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.title);
        const EditorBuffer& b = *e.buffer;
        EXPECT_EQ(b.Title, e.title);
        EXPECT_EQ(b.WindowLeft, e.left);
        EXPECT_EQ(b.WindowTop, e.top);
        EXPECT_EQ(b.WindowHeight, e.height);
        EXPECT_EQ(b.CursorColumn, e.column);
        EXPECT_EQ(b.EditHelpText, e.help);
        EXPECT_EQ(b.TextFileName, e.file);
        EXPECT_EQ(b.LineWidth, 47);
        EXPECT_EQ(b.LineCount, 255);
        EXPECT_EQ(b.CursorRow, 1);
        EXPECT_EQ(b.TopLine, 0);
        EXPECT_EQ(b.MarkedLine, 0);
        EXPECT_TRUE(b.InsertMode);
        EXPECT_EQ(b.FrameAttribute, 0x1F);
        EXPECT_FALSE(BufferAllocated(b));
    }
    // The cursor column does not decide the layout: WorkListBuffer also starts at column 6 but has
    // no month labels.
    EXPECT_TRUE(HasMonthLayout(WorkTaskViewBuffer));
    EXPECT_TRUE(HasMonthLayout(NewWorkTaskBuffer));
    EXPECT_FALSE(HasMonthLayout(WorkListBuffer));
}

TEST_F(EditorBufferTest, AllocateReservesTheLineArrayOnce) {
    const uint32_t before = plat::LargestFreeBlock();
    AllocateBuffer(NotePadBuffer);
    // 255 lines of 48 bytes, one more than the 47-character width, make 12240 bytes. The second
    // AllocateBuffer below must leave this figure unchanged, or a repeated call would use up the
    // budget.
    EXPECT_EQ(before - plat::LargestFreeBlock(), 255u * 48u);
    ASSERT_EQ(NotePadBuffer.Lines.size(), 255u);
    // New lines hold BlankLine rather than empty strings, so line operations find full-width lines
    // from the start.
    for (const std::string& line : NotePadBuffer.Lines) EXPECT_EQ(line, BlankLine);
    AllocateBuffer(NotePadBuffer);
    EXPECT_EQ(before - plat::LargestFreeBlock(), 255u * 48u);
    ReleaseBuffer(NotePadBuffer);
    EXPECT_EQ(plat::LargestFreeBlock(), before);
}

TEST_F(EditorBufferTest, TooLittleMemoryIsReportedAndStartUpEndsThroughTheFatalScreen) {
    // One byte less than the 12240 a buffer needs, so 12239 is also the figure the fatal screen
    // prints. AllocateBuffer only reports the shortage by returning false; SetupEditorTexts turns
    // it into the end of the program.
    plat::SetMemoryBudget(255 * 48 - 1);
    EXPECT_FALSE(AllocateBuffer(NotePadBuffer));
    EXPECT_FALSE(BufferAllocated(NotePadBuffer));
    EXPECT_EQ(plat::LargestFreeBlock(), 255u * 48u - 1) << "nothing reserved";
    try {
        SetupEditorTexts();
        FAIL() << "SetupEditorTexts returned without memory";
    } catch (const plat::ProgramExited& exited) {
        EXPECT_EQ(exited.code, plat::kExitFailed);
    }
    const std::string& console = term->Console();
    EXPECT_NE(console.find(" Fatal Error : Insufficient Memory \n"), std::string::npos);
    EXPECT_NE(console.find(" Tendril requires 512 kb RAM \n"), std::string::npos);
    EXPECT_NE(console.find(" Memory Available when Aborted :        12239\n"), std::string::npos);
    EXPECT_NE(console.find(" Type  TENDRIL ?  to review parameter list \n"
                           "                  and reduce memory requirements \n\n\n"),
              std::string::npos);
    EXPECT_FALSE(BufferAllocated(NotePadBuffer));
}

// Clearing puts the cursor and the view back to the top but keeps MarkedLine and InsertMode. Both
// buffers get values that differ from the defaults first, so a field left alone can be told from
// one that was reset.
TEST_F(EditorBufferTest, ClearBufferPlainAndMonthLayout) {
    for (EditorBuffer* b : {&NotePadBuffer, &NewWorkTaskBuffer}) {
        AllocateBuffer(*b);
        SetLine(*b, 20, "some text");
        b->CursorColumn = 30;
        b->CursorRow = 9;
        b->TopLine = 40;
        b->MarkedLine = 7;
        b->InsertMode = false;
        ClearBuffer(*b);
        EXPECT_EQ(b->CursorRow, 1);
        EXPECT_EQ(b->TopLine, 0);
        EXPECT_EQ(b->MarkedLine, 7);
        EXPECT_FALSE(b->InsertMode);
    }
    EXPECT_EQ(NotePadBuffer.CursorColumn, 1);
    EXPECT_EQ(LastUsedLine(NotePadBuffer), 0);

    EXPECT_EQ(NewWorkTaskBuffer.CursorColumn, 6);
    EXPECT_EQ(LastUsedLine(NewWorkTaskBuffer), 12);
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 1), FitLine("Jan:"));
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 12), FitLine("Dec:"));
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 13), BlankLine);
}

// SetLine pads or cuts to the width: "short" gains 42 blanks to reach 47, and 60 x's lose 13. Line
// numbers start at 1.
TEST_F(EditorBufferTest, LinesAreKeptAtFortySevenCharacters) {
    AllocateBuffer(NotePadBuffer);
    SetLine(NotePadBuffer, 1, "short");
    SetLine(NotePadBuffer, 2, std::string(60, 'x'));
    EXPECT_EQ(LineOf(NotePadBuffer, 1), "short" + std::string(42, ' '));
    EXPECT_EQ(LineOf(NotePadBuffer, 2), std::string(47, 'x'));
    EXPECT_EQ(LastUsedLine(NotePadBuffer), 2);
    SetLine(NotePadBuffer, 255, "last");
    EXPECT_EQ(LastUsedLine(NotePadBuffer), 255);
}

TEST_F(EditorBufferTest, InsertAndDeleteLineMoveTheLinesBelow) {
    AllocateBuffer(NotePadBuffer);
    // Each line holds its own number as a digit, so a moved line shows where it came from.
    for (int n = 1; n <= 5; ++n) SetLine(NotePadBuffer, n, std::string(1, char('0' + n)));
    ASSERT_TRUE(InsertLine(NotePadBuffer, 2));
    EXPECT_EQ(LineOf(NotePadBuffer, 1)[0], '1');
    EXPECT_EQ(LineOf(NotePadBuffer, 2), BlankLine);
    EXPECT_EQ(LineOf(NotePadBuffer, 3)[0], '2');
    EXPECT_EQ(LineOf(NotePadBuffer, 6)[0], '5');

    NotePadBuffer.CursorColumn = 20;
    DeleteLine(NotePadBuffer, 1);
    EXPECT_EQ(NotePadBuffer.CursorColumn, 1);
    EXPECT_EQ(LineOf(NotePadBuffer, 1), BlankLine);
    EXPECT_EQ(LineOf(NotePadBuffer, 2)[0], '2');
    EXPECT_EQ(LineOf(NotePadBuffer, 5)[0], '5');
    EXPECT_EQ(LastUsedLine(NotePadBuffer), 5);

    SetLine(NotePadBuffer, 255, "bottom");
    DeleteLine(NotePadBuffer, 255);
    EXPECT_EQ(LineOf(NotePadBuffer, 255), BlankLine);
}

TEST_F(EditorBufferTest, InsertLineRefusedWhenTheLastLineHoldsText) {
    AllocateBuffer(NotePadBuffer);
    SetLine(NotePadBuffer, 1, "first");
    SetLine(NotePadBuffer, 255, "kept");
    EXPECT_FALSE(LastLineFree(NotePadBuffer));
    EXPECT_FALSE(InsertLine(NotePadBuffer, 1));
    EXPECT_EQ(LineOf(NotePadBuffer, 1), FitLine("first"));
    EXPECT_EQ(LineOf(NotePadBuffer, 255), FitLine("kept"));
    SetLine(NotePadBuffer, 255, "");
    EXPECT_TRUE(InsertLine(NotePadBuffer, 255));
    EXPECT_TRUE(InsertLine(NotePadBuffer, 1));
    EXPECT_EQ(LineOf(NotePadBuffer, 2), FitLine("first"));
}

}  // namespace
