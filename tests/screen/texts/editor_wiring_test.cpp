// The menu's NotePad and Work List items reach the editor once the subsystem
// hooks are installed.
#include <gtest/gtest.h>

#include "common/editor_buffer.h"
#include "screen/ui_fixture.h"
#include "shell/menu.h"
#include "shell/wiring.h"

namespace {

// Queues the keys first and then makes the call that uses them up, because DispatchMenuItem and
// ReadKey return only after the editor or question they open has closed. The results are read from
// the shared buffers, which are reset around each test.
class EditorWiringTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetMenu();
        ResetEditorBuffers();
        FillInEditorBuffers(ColourSlot(kColourEditorFrame));
        AllocateBuffer(NotePadBuffer);
        AllocateBuffer(WorkListBuffer);
        InstallSubsystemHooksStep();
    }
    void TearDown() override {
        ResetEditorBuffers();
        ResetMenu();
    }
    void Type(const std::string& text) {
        for (char c : text) term->Char(c, 10);
    }
};

TEST_F(EditorWiringTest, NotePadEntryAndHotKeyEditTheNotePad) {
    Type("menu");
    term->Char(27, 10);
    DispatchMenuItem(kEntryNotePad, 1);
    EXPECT_EQ(LineOf(NotePadBuffer, 1), FitLine("menu"));

    // The NotePad opens inside ReadKey, and Esc closes it, so ReadKey returns only the x. The
    // cursor stayed at column 5 after "menu", so " key" continues that line.
    term->Extended(60, 10);  // F2 while some screen reads a key
    Type(" key");
    term->Char(27, 10);
    term->Char('x', 10);
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(LineOf(NotePadBuffer, 1), FitLine("menu key"));
}

TEST_F(EditorWiringTest, WorkListItemsEditAndClear) {
    Type("task");
    term->Char(27, 10);
    DispatchMenuItem(kEntryWorkList, 3);
    // Typing in the fresh Work List starts at column 6, hence five blanks.
    EXPECT_EQ(LineOf(WorkListBuffer, 1), FitLine("     task"));
    // Answers the question asked before clearing; N would keep the lines.
    term->Char('Y', 10);
    DispatchMenuItem(kEntryWorkList, 4);
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 0);
}

}  // namespace
