/*
 * Checks how the editor buffers travel between memory and their text files, using real files in a
 * temporary home directory. A test usually writes a file, lets SetupEditorTexts allocate the
 * global buffers and load them, edits lines, then saves and compares the bytes on disk. A buffer
 * holds 255 lines of 47 characters, and a saved line takes 49 bytes with its CR LF. The buffers
 * and StartOptions are global, so a test that loads a second time calls ResetEditorBuffers before
 * SetupEditorTexts. Text beyond the buffer waits in KeptText and goes out again behind the
 * buffer's lines.
 */
#include <gtest/gtest.h>

#include "common/editor_buffer.h"
#include "common/globals.h"
#include "support/ordinary_user.h"
#include "support/temp_home.h"
#include "texts/editor.h"
#include "texts/editor_files.h"
#include "ui/screen.h"

using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

namespace {

const char* const kTextFiles[] = {"TENDRIL.NPD", "TENDRIL.WLT", "TENDRIL.M01", "TENDRIL.M02"};

// Buffer lines are held at full width, filled up with blanks, so a bare "x" would not compare
// equal to a loaded line.
std::string Padded(const std::string& text) { return FitLine(text); }

// The buffers name their files as C:\TENDRIL.NPD and so on, and those land in the temporary home,
// which is where File looks for them.
class EditorFilesTest : public testing_support::TempHomeTest {
protected:
    std::filesystem::path File(const char* name) const { return home / name; }
    bool Exists(const char* name) const { return std::filesystem::exists(File(name)); }
};

}  // namespace

TEST_F(EditorFilesTest, SetupFillsInTheBuffersAndLoadsTheFiles) {
    WriteHostFile(File("TENDRIL.NPD"), "Buy compost\r\n\x1A\r\n");
    WriteHostFile(File("TENDRIL.M02"), "Jan:\r\nFeb: prune\r\n\x1A\r\n");
    SetupEditorTexts();
    EXPECT_EQ(NotePadBuffer.Title, " Note Pad ");
    EXPECT_EQ(NotePadBuffer.TextFileName, "C:\\TENDRIL.NPD");
    EXPECT_EQ(WorkListBuffer.CursorColumn, 6);
    EXPECT_EQ(ReferenceViewBuffer.TextFileName, "C:\\TENDRIL.M01");
    EXPECT_EQ(NotePadBuffer.FrameAttribute, ColourSlot(kColourEditorFrame));
    // The table includes the view buffers, so they must be allocated too although they load no
    // file.
    for (const EditorBufferSetting& s : EditorBufferTable) {
        ASSERT_TRUE(BufferAllocated(*s.Buffer)) << s.Title;
        EXPECT_EQ(s.Buffer->Lines.size(), 255u);
    }
    EXPECT_EQ(LineOf(NotePadBuffer, 1), Padded("Buy compost"));
    EXPECT_EQ(LastUsedLine(NotePadBuffer), 1);
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 2), Padded("Feb: prune"));
    EXPECT_EQ(LastUsedLine(NewWorkTaskBuffer), 2);
    // Missing files are created empty; the view buffers never have a file.
    EXPECT_EQ(ReadHostFile(File("TENDRIL.WLT")), "");
    EXPECT_EQ(ReadHostFile(File("TENDRIL.M01")), "");
    EXPECT_EQ(LastUsedLine(ReferenceViewBuffer), 0);
    // TENDRIL.M02 holds two lines here and NewWorkTaskBuffer took them, so a zero shows that the
    // view buffer was left alone.
    EXPECT_EQ(LastUsedLine(WorkTaskViewBuffer), 0);
    // Without StartOptions.Debug the setup prints nothing; DebugTraces checks the other case.
    EXPECT_EQ(term->Console(), "");
}

TEST_F(EditorFilesTest, SaveWritesUpToTheLastUsedLineThenCtrlZ) {
    SetupEditorTexts();
    SetLine(NotePadBuffer, 3, "third");
    SetLine(NotePadBuffer, 10, "tenth");
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    std::string bytes = ReadHostFile(File("TENDRIL.NPD"));
    ASSERT_EQ(bytes.size(), 10u * 49u + 3u);
    for (int line = 1; line <= 10; ++line) {
        std::string expected = line == 3 ? "third" : line == 10 ? "tenth" : "";
        // Line n starts at byte (n - 1) * 49, so "third" stands at byte 98. The blank lines
        // between are written in full, which keeps the later ones at their line numbers.
        EXPECT_EQ(bytes.substr((line - 1) * 49, 49), Padded(expected) + "\r\n") << line;
    }
    EXPECT_EQ(bytes.substr(490), "\x1A\r\n");
    // An empty buffer saves as the Ctrl Z line alone.
    ASSERT_EQ(SaveEditorText(WorkListBuffer), 0);
    EXPECT_EQ(ReadHostFile(File("TENDRIL.WLT")), "\x1A\r\n");
}

TEST_F(EditorFilesTest, SavedFileReadsBackIntoTheSameBuffer) {
    SetupEditorTexts();
    // Runs of blanks inside the text, a line of exactly 47 characters, a skipped line and an
    // indent are what a load that trims or rewraps too eagerly would change.
    SetLine(NewReferenceBuffer, 1, "Full sun,   well drained soil.  ");
    SetLine(NewReferenceBuffer, 2, std::string(47, 'w'));
    SetLine(NewReferenceBuffer, 4, "   indented");
    std::vector<std::string> before = NewReferenceBuffer.Lines;
    ASSERT_EQ(SaveEditorText(NewReferenceBuffer), 0);
    // The reset gives up the buffers, so the lines compared below can come only from the file.
    ResetEditorBuffers();
    SetupEditorTexts();
    EXPECT_EQ(NewReferenceBuffer.Lines, before);
}

// A file longer than its buffer gives its first 254 lines; the rest of its
// text is kept aside and written back after them, so that no save cuts it.
TEST_F(EditorFilesTest, LongFileKeepsEveryLineThroughAnEditAndASave) {
    struct Case {
        const char* file;
        EditorBuffer* buffer;
    } cases[] = {{"TENDRIL.NPD", &NotePadBuffer},
                 {"TENDRIL.WLT", &WorkListBuffer},
                 {"TENDRIL.M01", &NewReferenceBuffer},
                 {"TENDRIL.M02", &NewWorkTaskBuffer}};
    std::string rest;
    // These 46 lines lie past the 254 that are loaded. They carry no padding, which lets the final
    // comparison tell kept text from buffer lines.
    for (int i = 255; i <= 300; ++i) rest += "note " + std::to_string(i) + "\r\n";
    for (const Case& c : cases) {
        std::string bytes;
        for (int i = 1; i <= 254; ++i) bytes += "note " + std::to_string(i) + "\r\n";
        WriteHostFile(File(c.file), bytes + rest + "\x1A\r\n");
    }
    SetupEditorTexts();
    for (const Case& c : cases) {
        EXPECT_EQ(LineOf(*c.buffer, 254), Padded("note 254")) << c.file;
        EXPECT_EQ(LineOf(*c.buffer, 255), BlankLine) << c.file;
        SetLine(*c.buffer, 1, "changed");
        SetLine(*c.buffer, 255, "typed on the free line");
    }
    EXPECT_TRUE(SaveEditorTexts().empty());
    for (const Case& c : cases) {
        std::string want = Padded("changed") + "\r\n";
        for (int i = 2; i <= 254; ++i) want += Padded("note " + std::to_string(i)) + "\r\n";
        want += Padded("typed on the free line") + "\r\n" + rest + "\x1A\r\n";
        EXPECT_EQ(ReadHostFile(File(c.file)), want) << c.file;
    }
}

// What is kept is the file's own text: long lines whole, its line ends, up to
// the Ctrl Z that ends the text; a last line without a line end gets one. The
// buffer's blank lines stand before it, so an unchanged text loads back the same.
TEST_F(EditorFilesTest, KeptTextIsWrittenBackAsTheFileHeldIt) {
    std::string bytes;
    // 253 short lines and the blank one make exactly 254, so the kept text begins at the line of
    // k's.
    for (int i = 1; i <= 253; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    bytes += "\r\n";  // line 254 blank
    // One sample of what padding or wrapping would alter: a line wider than 47, a lone LF, a tab,
    // and a last line without a line end.
    const std::string kept = std::string(60, 'k') + "\nunix line\n\ttab line\r\nlast";
    WriteHostFile(File("TENDRIL.NPD"), bytes + kept + "\x1A\r\nafter the end\r\n");
    SetupEditorTexts();
    std::vector<std::string> loaded = NotePadBuffer.Lines;
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    std::string saved = ReadHostFile(File("TENDRIL.NPD"));
    EXPECT_EQ(saved.substr(254 * 49), kept + "\r\n\x1A\r\n");
    EXPECT_EQ(saved.substr(253 * 49, 49), BlankLine + "\r\n");
    ResetEditorBuffers();
    SetupEditorTexts();
    EXPECT_EQ(NotePadBuffer.Lines, loaded);
    // A second save without edits must give the same bytes, so repeated loading and saving does
    // not make the file drift.
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    EXPECT_EQ(ReadHostFile(File("TENDRIL.NPD")), saved);
}

// A line wider than the buffer, as a file written elsewhere may hold, goes on
// in the lines after it, broken after a blank: every character is there
// after a load and a save. Lines that this pushes past the buffer are kept
// aside with the rest of the file.
TEST_F(EditorFilesTest, WideLinesGoOnInTheNextLinesAndNothingIsCut) {
    // The blank after "peas" is the 47th character, so the first part fills a line exactly and the
    // remaining 30 characters go to the next.
    const std::string words = "Order seed potatoes, onion sets and sweet peas before the catalogues sell out";
    // With no blank to break at, 100 characters split at the width into 47, 47 and 6.
    const std::string unbroken(100, 'x');
    WriteHostFile(File("TENDRIL.NPD"), "first\r\n" + words + "\r\n" + unbroken + "\r\nlast\r\n\x1A\r\n");
    SetupEditorTexts();
    EXPECT_EQ(LineOf(NotePadBuffer, 1), Padded("first"));
    EXPECT_EQ(LineOf(NotePadBuffer, 2), Padded("Order seed potatoes, onion sets and sweet peas "));
    EXPECT_EQ(LineOf(NotePadBuffer, 3), Padded("before the catalogues sell out"));
    EXPECT_EQ(LineOf(NotePadBuffer, 4), std::string(47, 'x'));
    EXPECT_EQ(LineOf(NotePadBuffer, 5), std::string(47, 'x'));
    EXPECT_EQ(LineOf(NotePadBuffer, 6), Padded(std::string(6, 'x')));
    EXPECT_EQ(LineOf(NotePadBuffer, 7), Padded("last"));
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    // Wrapping and padding add only blanks and line ends. With those removed from both sides, any
    // lost, doubled or reordered character shows.
    std::string joined;
    for (char c : ReadHostFile(File("TENDRIL.NPD")))
        if (c != ' ' && c != '\r' && c != '\n') joined += c;
    std::string want;
    for (char c : "first" + words + unbroken + "last\x1A")
        if (c != ' ') want += c;
    EXPECT_EQ(joined, want);

    // 254 lines, the last of them wide: its second half is kept aside.
    std::string bytes;
    // The wide line is number 254, so its first half takes the last line that is loaded and the
    // limit falls in the middle of it.
    for (int i = 1; i <= 253; ++i) bytes += "note " + std::to_string(i) + "\r\n";
    WriteHostFile(File("TENDRIL.M01"), bytes + words + "\r\nnote 255\r\n\x1A\r\n");
    ResetEditorBuffers();
    SetupEditorTexts();
    EXPECT_EQ(LineOf(NewReferenceBuffer, 254), Padded("Order seed potatoes, onion sets and sweet peas "));
    // KeptText starts within the wide line, at the first character that found no room, and leaves
    // out the Ctrl Z line. After a save the two halves are separate lines in the file.
    EXPECT_EQ(NewReferenceBuffer.KeptText, "before the catalogues sell out\r\nnote 255\r\n");
    ASSERT_EQ(SaveEditorText(NewReferenceBuffer), 0);
    const std::string tail = Padded("Order seed potatoes, onion sets and sweet peas ") +
                             "\r\nbefore the catalogues sell out\r\nnote 255\r\n\x1A\r\n";
    const std::string saved = ReadHostFile(File("TENDRIL.M01"));
    // Guards the subtraction below: the sizes are unsigned, and a saved text shorter than the tail
    // would wrap around.
    ASSERT_GE(saved.size(), tail.size());
    EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail);
}

// A file of exactly 255 lines is whole in its buffer: nothing is kept aside.
TEST_F(EditorFilesTest, FileOf255LinesLoadsWhole) {
    std::string bytes;
    for (int i = 1; i <= 255; ++i) bytes += "note " + std::to_string(i) + "\r\n";
    WriteHostFile(File("TENDRIL.NPD"), bytes);
    SetupEditorTexts();
    EXPECT_EQ(LineOf(NotePadBuffer, 255), Padded("note 255"));
    EXPECT_EQ(NotePadBuffer.KeptText, "");
    // Deleting one line leaves 254 in use, so the save writes 254 * 49 + 3 bytes and the old end
    // of the file must be gone.
    DeleteLine(NotePadBuffer, 1);
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    EXPECT_EQ(ReadHostFile(File("TENDRIL.NPD")).size(), 254u * 49u + 3u);
}

TEST_F(EditorFilesTest, TextOnTheLastLineComesBackAfterASave) {
    SetupEditorTexts();
    SetLine(NotePadBuffer, 1, "first");
    SetLine(NotePadBuffer, 255, "the very last line");
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    ResetEditorBuffers();
    SetupEditorTexts();
    EXPECT_EQ(LineOf(NotePadBuffer, 1), Padded("first"));
    EXPECT_EQ(LineOf(NotePadBuffer, 255), Padded("the very last line"));
}

TEST_F(EditorFilesTest, WideLineGoesOnAndCtrlZLineEndsTheText) {
    WriteHostFile(File("TENDRIL.WLT"), std::string(60, 'k') + "\r\nsecond\r\n\x1A\r\nhidden\r\n");
    SetupEditorTexts();
    EXPECT_EQ(LineOf(WorkListBuffer, 1), std::string(47, 'k'));
    EXPECT_EQ(LineOf(WorkListBuffer, 2), Padded(std::string(13, 'k')));
    EXPECT_EQ(LineOf(WorkListBuffer, 3), Padded("second"));
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 3);
}

TEST_F(EditorFilesTest, LoadKeepsCursorMarkAndMode) {
    SetupEditorTexts();
    NotePadBuffer.CursorColumn = 9;
    NotePadBuffer.CursorRow = 4;
    NotePadBuffer.TopLine = 2;
    NotePadBuffer.MarkedLine = 5;
    NotePadBuffer.InsertMode = false;
    WriteHostFile(File("TENDRIL.NPD"), "x\r\n");
    // Loading replaces the text alone. The new text has one line, yet the row and the mark beyond
    // it are not pulled back.
    LoadEditorText(NotePadBuffer);
    EXPECT_EQ(LineOf(NotePadBuffer, 1), Padded("x"));
    EXPECT_EQ(NotePadBuffer.CursorColumn, 9);
    EXPECT_EQ(NotePadBuffer.CursorRow, 4);
    EXPECT_EQ(NotePadBuffer.TopLine, 2);
    EXPECT_EQ(NotePadBuffer.MarkedLine, 5);
    EXPECT_FALSE(NotePadBuffer.InsertMode);
}

TEST_F(EditorFilesTest, SwitchesKeepTheirFilesUntouched) {
    // The flags give which buffers are switched on. newAlter governs two buffers, and with them
    // TENDRIL.M01 and TENDRIL.M02.
    struct Case {
        const char* what;
        bool notePad, workList, newAlter;
    } cases[] = {{"-NPD", false, true, true}, {"-WLT", true, false, true},
                 {"-NEW", true, true, false}, {"VIEW", false, false, false}};
    for (const Case& c : cases) {
        // Starting without files makes a file's existence proof that this case created it.
        for (const char* name : kTextFiles) std::filesystem::remove(File(name));
        // Buffers allocated by the case before would otherwise still be there when their switch is
        // off.
        ResetEditorBuffers();
        StartOptions.NotePadOn = c.notePad;
        StartOptions.WorkListOn = c.workList;
        StartOptions.NewAlterOn = c.newAlter;
        SetupEditorTexts();
        EXPECT_EQ(BufferAllocated(NotePadBuffer), c.notePad) << c.what;
        EXPECT_EQ(BufferAllocated(WorkListBuffer), c.workList) << c.what;
        EXPECT_EQ(BufferAllocated(NewReferenceBuffer), c.newAlter) << c.what;
        EXPECT_EQ(BufferAllocated(NewWorkTaskBuffer), c.newAlter) << c.what;
        // No switch takes the view buffers away, not even when the other four are off.
        EXPECT_TRUE(BufferAllocated(ReferenceViewBuffer)) << c.what;
        EXPECT_TRUE(BufferAllocated(WorkTaskViewBuffer)) << c.what;
        EXPECT_EQ(Exists("TENDRIL.NPD"), c.notePad) << c.what;
        EXPECT_EQ(Exists("TENDRIL.WLT"), c.workList) << c.what;
        EXPECT_EQ(Exists("TENDRIL.M01"), c.newAlter) << c.what;
        // Removed once more, so that the checks below see what the save creates and not what the
        // setup left.
        for (const char* name : kTextFiles) std::filesystem::remove(File(name));
        SaveEditorTexts();
        EXPECT_EQ(Exists("TENDRIL.NPD"), c.notePad) << c.what;
        EXPECT_EQ(Exists("TENDRIL.WLT"), c.workList) << c.what;
        EXPECT_EQ(Exists("TENDRIL.M01"), c.newAlter) << c.what;
        EXPECT_EQ(Exists("TENDRIL.M02"), c.newAlter) << c.what;
    }
}

TEST_F(EditorFilesTest, SaveKeepsTheOldFileWhenTheNewCannotBeWritten) {
    SetupEditorTexts();
    SetLine(NotePadBuffer, 1, "kept");
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    std::string before = ReadHostFile(File("TENDRIL.NPD"));
    // A directory that does not exist makes the save fail for any user, the superuser included.
    NotePadBuffer.TextFileName = "C:\\NOSUCHDIR\\TENDRIL.NPD";
    EXPECT_NE(SaveEditorText(NotePadBuffer), 0);
    EXPECT_EQ(ReadHostFile(File("TENDRIL.NPD")), before);
    // The others are still saved.
    SetLine(WorkListBuffer, 1, "still saved");
    // The NotePad still has its bad file name, so this run includes a save that fails, and the
    // Work List must be written all the same.
    SaveEditorTexts();
    EXPECT_EQ(ReadHostFile(File("TENDRIL.WLT")).substr(0, 11), "still saved");
}

// A word longer than a line, typed in the NotePad, reaches the file whole:
// 47 characters on each line but the last, no blank line in between.
TEST_F(EditorFilesTest, AHundredCharacterWordTypedInTheNotePadIsSavedWhole) {
    SetupEditorTexts();
    std::string word;
    // Changing letters reveal a character that is lost or swapped at a line break, which a run of
    // one letter would hide.
    for (int i = 0; i < 100; ++i) word += static_cast<char>('A' + i % 26);
    for (char c : word) term->Char(c, 10);
    // Escape ends the editing. It has to be queued with the other keys before EditText, which
    // reads them until then.
    term->Char(27, 10);
    EditText(NotePadBuffer);
    ASSERT_EQ(SaveEditorText(NotePadBuffer), 0);
    // The word splits into 47, 47 and 6 characters, and only the last piece needs padding.
    EXPECT_EQ(ReadHostFile(File("TENDRIL.NPD")),
              word.substr(0, 47) + "\r\n" + word.substr(47, 47) + "\r\n" + Padded(word.substr(94)) +
                  "\r\n\x1A\r\n");
}

TEST_F(EditorFilesTest, DebugTraces) {
    StartOptions.Debug = true;
    StartOptions.WorkListOn = false;
    SetupEditorTexts();
    const std::string& console = term->Console();
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // console text begins.
    ASSERT_EQ(console.rfind("Get memory ... \n0[", 0), 0u) << console;
    size_t items = 0;
    for (size_t at = console.find("0["); at != std::string::npos; at = console.find("0[", at + 1))
        ++items;
    // One item is traced for a buffer that gets memory. The Work List is switched off, which
    // leaves five.
    EXPECT_EQ(items, 5u) << console;
    EXPECT_NE(console.find("]  \nLoad EdData ...\n\nRead Editor files ... \n*     0***   0****  0\n"),
              std::string::npos)
        << console;
    // The brackets show the size of the largest free block, so the expected value is asked of the
    // platform and not written down here.
    std::string free = std::to_string(plat::LargestFreeBlock());
    EXPECT_NE(console.find("0[" + free + "]  \n"), std::string::npos) << console;
    // Taken before the save, so that only what the save prints is compared.
    size_t before = console.size();
    SaveEditorTexts();
    EXPECT_EQ(term->Console().substr(before), "Start Saving Editors...\n");
}

TEST_F(EditorFilesTest, UnreadableFileIsNeitherLoadedNorEmptied) {
    WriteHostFile(File("TENDRIL.NPD"), "private note\r\n");
    // The owner may write but not read. The load fails while emptying the file would still be
    // possible, and that is the damage this test looks for.
    std::filesystem::permissions(File("TENDRIL.NPD"), std::filesystem::perms::owner_write);
    // Run as the superuser, the load runs as user nobody, who must reach the home.
    std::filesystem::permissions(home, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    // File permissions do not stop the superuser from reading, so the load has to run as an
    // ordinary user for the test to mean anything.
    testing_support::ExpectAsOrdinaryUser(
        [] {
            SetupEditorTexts();
            return LastUsedLine(NotePadBuffer) == 0;
        },
        "the unreadable NotePad was loaded");
    // Read permission must come back before the test itself can look at the file.
    std::filesystem::permissions(File("TENDRIL.NPD"), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadHostFile(File("TENDRIL.NPD")), "private note\r\n");
}
