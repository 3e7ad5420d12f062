// The editor's key table on small buffers: cursor moves, edits, word wrap,
// line operations with the mark, and the refusal to open a line in a full
// buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/editor_buffer.h"
#include "texts/editor.h"

namespace {

// Each test builds a small buffer in memory, feeds keys to ApplyEditorKey and compares the
// returned result, the text and the cursor with what is expected; nothing is drawn and no keyboard
// is read. SmallBuffer makes the starting state, Texts takes a snapshot with trailing blanks
// removed, and ExpectCursor checks the position. Two tables of cases run through one test body
// each, the first for keys that only move the cursor and the second for keys that may edit. The
// remaining tests cover what a table row cannot show well: refusals, long typing, out-of-range
// cursors and random key runs.
constexpr KeyCode kCtrlC = EditorKey::CtrlC, kCtrlL = EditorKey::CtrlL, kCtrlN = EditorKey::CtrlN,
                  kCtrlT = EditorKey::CtrlT, kCtrlV = EditorKey::CtrlV, kCtrlY = Key::CtrlY;

struct Cursor {
    int column, row, top;
};

// A buffer of 10 lines shown 4 at a time, lines given from line 1 on.
EditorBuffer SmallBuffer(const std::vector<std::string>& lines, Cursor at, bool month = false,
                         bool insert = true) {
    EditorBuffer b;
    b.Title = month ? " Work Task " : " Note Pad ";
    b.MonthLayout = month;
    // With 10 lines and a window of 4, the scroll position runs from 0 to 6. The expected
    // positions in the tables below rest on these two numbers, so changing either means working
    // them out again.
    b.LineCount = 10;
    b.WindowHeight = 4;
    b.WindowLeft = 3;
    b.WindowTop = 4;
    b.InsertMode = insert;
    // The line count must be set before this, as it sizes the vector. The key functions index
    // columns directly, so even unused lines need their full width of blanks.
    b.Lines.assign(b.LineCount, BlankLine);
    // Nothing checks the number of lines given: a caller may pass at most 10, or this writes past
    // the end of the vector.
    for (size_t i = 0; i < lines.size(); ++i) b.Lines[i] = FitLine(lines[i]);
    // The position is stored as given, without clamping, so that a test can start from a cursor
    // outside the buffer. The fields are bytes, so values must stay within 0 to 255.
    b.CursorColumn = static_cast<uint8_t>(at.column);
    b.CursorRow = static_cast<uint8_t>(at.row);
    b.TopLine = static_cast<uint8_t>(at.top);
    return b;
}

std::string Text(const EditorBuffer& b, int n) {
    std::string line = LineOf(b, n);
    // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased and the result is an empty string. Blanks typed at the end of a line disappear here
    // too, which is why an expected text never shows them.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> Texts(const EditorBuffer& b) {
    std::vector<std::string> out;
    for (int n = 1; n <= b.LineCount; ++n) out.push_back(Text(b, n));
    return out;
}

// These are expectations, not assertions, so one failing case reports all three parts of the
// position.
void ExpectCursor(const EditorBuffer& b, Cursor c) {
    EXPECT_EQ(b.CursorColumn, c.column) << "column";
    EXPECT_EQ(b.CursorRow, c.row) << "row";
    EXPECT_EQ(b.TopLine, c.top) << "top line";
}

// ---- cursor keys: nothing in the text changes --------------------------

struct MoveCase {
    const char* name;
    std::string line;  // the cursor line's text (every line holds it)
    Cursor from;
    KeyCode key;
    Cursor to;
    // Comes last and has a default, so that only rows for the month layout need to name it.
    bool month = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MoveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class EditorMoveTest : public ::testing::TestWithParam<MoveCase> {};

// All ten lines hold the same text, so a move up or down lands on a line of the same shape. A key
// that opens or deletes a line belongs in the edit table instead, because this body demands
// unchanged text.
TEST_P(EditorMoveTest, MovesTheCursorOnly) {
    const MoveCase& c = GetParam();
    EditorBuffer b = SmallBuffer(std::vector<std::string>(10, c.line), c.from, c.month);
    const std::vector<std::string> before = Texts(b);
    EXPECT_EQ(ApplyEditorKey(b, c.key), EditorKeyResult::Done);
    ExpectCursor(b, c.to);
    EXPECT_EQ(Texts(b), before);
}

const std::string kWords = "ab  cd efg";  // a1 b2 _3 _4 c5 d6 _7 e8 f9 g10

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorMoveTest,
    ::testing::Values(
        MoveCase{"RightInLine", kWords, {5, 1, 0}, Key::Right, {6, 1, 0}},
        MoveCase{"LeftInLine", kWords, {5, 2, 0}, Key::Left, {4, 2, 0}},
        MoveCase{"LeftAtColumnOneGoesToLineAbove", kWords, {1, 2, 0}, Key::Left, {47, 1, 0}},
        MoveCase{"LeftAtTopRowScrolls", kWords, {1, 1, 3}, Key::Left, {47, 1, 2}},
        MoveCase{"LeftOnLineOneDoesNothing", kWords, {1, 1, 0}, Key::Left, {1, 1, 0}},
        MoveCase{"UpKeepsColumn", kWords, {9, 3, 0}, Key::Up, {9, 2, 0}},
        MoveCase{"UpAtTopRowScrolls", kWords, {9, 1, 2}, Key::Up, {9, 1, 1}},
        MoveCase{"UpOnLineOneDoesNothing", kWords, {9, 1, 0}, Key::Up, {9, 1, 0}},
        MoveCase{"DownAtBottomRowScrolls", kWords, {9, 4, 0}, Key::Down, {9, 4, 1}},
        MoveCase{"DownOnLastLineDoesNothing", kWords, {9, 4, 6}, Key::Down, {9, 4, 6}},
        MoveCase{"PgUpByAWindow", kWords, {1, 2, 6}, Key::PgUp, {1, 2, 2}},
        MoveCase{"PgUpToTheTop", kWords, {1, 2, 3}, Key::PgUp, {1, 2, 0}},
        MoveCase{"PgDnByAWindow", kWords, {1, 3, 0}, Key::PgDn, {1, 3, 4}},
        MoveCase{"PgDnToTheEnd", kWords, {1, 3, 4}, Key::PgDn, {1, 3, 6}},
        MoveCase{"HomePlain", kWords, {9, 1, 0}, Key::Home, {1, 1, 0}},
        MoveCase{"HomeMonthLayout", "Jan: water", {9, 1, 0}, Key::Home, {6, 1, 0}, true},
        MoveCase{"EndAfterText", kWords, {2, 1, 0}, Key::End, {11, 1, 0}},
        MoveCase{"EndOnBlankLine", "", {2, 1, 0}, Key::End, {47, 1, 0}},
        MoveCase{"EndOnFullLine", std::string(47, 'x'), {2, 1, 0}, Key::End, {47, 1, 0}},
        MoveCase{"TabFromOne", kWords, {1, 1, 0}, Key::Tab, {5, 1, 0}},
        MoveCase{"TabFromFour", kWords, {4, 1, 0}, Key::Tab, {5, 1, 0}},
        MoveCase{"TabFromFive", kWords, {5, 1, 0}, Key::Tab, {10, 1, 0}},
        MoveCase{"TabFromFortyFour", kWords, {44, 1, 0}, Key::Tab, {45, 1, 0}},
        MoveCase{"TabFromFortyFive", kWords, {45, 1, 0}, Key::Tab, {47, 1, 0}},
        MoveCase{"CtrlLeftFromInsideAWord", kWords, {9, 1, 0}, EditorKey::CtrlLeft, {5, 1, 0}},
        MoveCase{"CtrlLeftToAWordInColumnOne", kWords, {5, 1, 0}, EditorKey::CtrlLeft, {1, 1, 0}},
        MoveCase{"CtrlLeftFromBlanks", kWords, {4, 1, 0}, EditorKey::CtrlLeft, {1, 1, 0}},
        MoveCase{"CtrlLeftOnColumnOne", kWords, {1, 1, 0}, EditorKey::CtrlLeft, {1, 1, 0}},
        MoveCase{"CtrlLeftMidLine", "xx ab cd", {7, 1, 0}, EditorKey::CtrlLeft, {4, 1, 0}},
        MoveCase{"CtrlRightToNextWord", kWords, {1, 1, 0}, EditorKey::CtrlRight, {5, 1, 0}},
        MoveCase{"CtrlRightFromBlanks", kWords, {3, 1, 0}, EditorKey::CtrlRight, {5, 1, 0}},
        MoveCase{"CtrlRightAfterLastWord", kWords, {8, 1, 0}, EditorKey::CtrlRight, {47, 1, 0}},
        MoveCase{"BarIsNotTyped", kWords, {3, 1, 0}, '|', {3, 1, 0}},
        MoveCase{"OtherKeyDoesNothing", kWords, {3, 1, 0}, Key::F5, {3, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- keys that change the text -----------------------------------------

struct EditCase {
    const char* name;
    std::vector<std::string> lines;
    Cursor from;
    bool insert;
    // Applied in order to the same buffer, so a later key sees the cursor, insert mode and text
    // that the earlier ones left.
    std::vector<KeyCode> keys;
    std::vector<std::string> expect;  // lines 1 on; the rest must be blank
    Cursor to;
    bool month = false;
    // The marks follow month in the positional initializers, so a row that sets them must write
    // out month first. 0 means that no line is marked.
    int markBefore = 0;
    int markAfter = 0;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditorEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditorEditTest, ChangesTheTextAsTheKeyTableSays) {
    const EditCase& c = GetParam();
    EditorBuffer b = SmallBuffer(c.lines, c.from, c.month, c.insert);
    b.MarkedLine = static_cast<uint8_t>(c.markBefore);
    // Every key in a row has to return Done; a case that expects a refusal cannot go into this
    // table.
    for (KeyCode key : c.keys) EXPECT_EQ(ApplyEditorKey(b, key), EditorKeyResult::Done);
    std::vector<std::string> expect = c.expect;
    // Fills the list up to ten entries with empty strings, which is how the lines a row leaves out
    // are required to be blank.
    expect.resize(b.LineCount);
    EXPECT_EQ(Texts(b), expect);
    ExpectCursor(b, c.to);
    EXPECT_EQ(b.MarkedLine, c.markAfter);
    // The text comparison ignores trailing blanks, so a line that had become too short or too long
    // could pass it. The stored length is checked separately for that reason.
    for (const std::string& line : b.Lines) EXPECT_EQ(line.size(), 47u);
}

// 35 letters, a blank in column 36 and a ten-letter word in columns 37 to 46. Column 47 is free,
// so one more letter completes a full line with a word that can move.
const std::string k46 = std::string(35, 'a') + " abcdefghij";  // ends in column 46

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorEditTest,
    ::testing::Values(
        EditCase{"InsertTyping", {"abc"}, {2, 1, 0}, true, {'x'}, {"axbc"}, {3, 1, 0}},
        EditCase{"OverwriteTyping", {"abc"}, {2, 1, 0}, false, {'x'}, {"axc"}, {3, 1, 0}},
        // The upper half of code page 437 types as ASCII does: e acute, E acute, one half, a line.
        EditCase{"UpperHalfCharactersAreTyped", {"abc"}, {2, 1, 0}, true, {0x82, 0x90, 0xAB, 0xC4},
                 {"a\x82\x90\xAB\xC4" "bc"}, {6, 1, 0}},
        EditCase{"InsertPushesColumn47Out", {std::string(47, 'z')}, {1, 1, 0}, true, {'y'},
                 {"y" + std::string(46, 'z')}, {2, 1, 0}},
        EditCase{"LetterInColumn47WrapsTheWord", {k46, "next"}, {47, 1, 0}, true, {'k'},
                 {std::string(35, 'a'), "abcdefghijk", "next"}, {12, 2, 0}},
        EditCase{"LetterInColumn47WrapsIndentedInMonthLayout",
                 {"Jan:", "Feb:", "Mar:", "Apr:", "May:", k46}, {47, 2, 4}, true, {'k'},
                 {"Jan:", "Feb:", "Mar:", "Apr:", "May:", std::string(35, 'a'), "     abcdefghijk"},
                 {17, 3, 4}, true},
        EditCase{"BlankInColumn47MovesNoWord", {k46, "next"}, {47, 1, 0}, true, {' '},
                 {k46, "", "next"}, {1, 2, 0}},
        // A word longer than the line breaks at column 47 and the typing goes
        // on at the start of the new line.
        EditCase{"WrapWithoutABlankBreaksTheWord", {std::string(47, 'x')}, {47, 1, 0}, false,
                 {'y'}, {std::string(46, 'x') + "y"}, {1, 2, 0}},
        EditCase{"WordLongerThanTheLineKeepsEveryCharacter", {std::string(46, 'x')}, {47, 1, 0},
                 true, {'y', 'z', 'w'}, {std::string(46, 'x') + "y", "zw"}, {3, 2, 0}},
        EditCase{"A46CharacterWordMovesThenBreaks", {" " + std::string(45, 'x')}, {47, 1, 0},
                 true, {'y', 'z'}, {"", std::string(45, 'x') + "yz"}, {1, 3, 0}},
        EditCase{"RightAfterAWordFillingTheLineMovesNothing", {std::string(47, 'x'), "next"},
                 {47, 1, 0}, true, {Key::Right}, {std::string(47, 'x'), "", "next"}, {1, 2, 0}},
        EditCase{"MonthLineWordTooLongForTheIndentBreaks", {"Jan: " + std::string(41, 'x')},
                 {47, 1, 0}, true, {'y', 'z'}, {"Jan: " + std::string(41, 'x') + "y", "     z"},
                 {7, 2, 0}, true},
        EditCase{"MonthLabelWithoutABlankStaysOnItsLine", {"Jan:" + std::string(42, 'x')},
                 {47, 1, 0}, true, {'y', 'z'}, {"Jan:" + std::string(42, 'x') + "y", "     z"},
                 {7, 2, 0}, true},
        EditCase{"IndentedMonthWordAsLongAsTheLineBreaks", {"Jan:", "     " + std::string(41, 'x')},
                 {47, 2, 0}, true, {'y', 'z'}, {"Jan:", "     " + std::string(41, 'x') + "y", "     z"},
                 {7, 3, 0}, true},
        EditCase{"RightAtColumn47OpensALine", {"one", "two"}, {47, 1, 0}, true, {Key::Right},
                 {"one", "", "two"}, {1, 2, 0}},
        EditCase{"RightAtColumn47OnBottomRowScrolls", {"1", "2", "3", "4", "5"}, {47, 4, 0}, true,
                 {Key::Right}, {"1", "2", "3", "4", "", "5"}, {1, 4, 1}},
        EditCase{"RightAtColumn47OfLastLineDoesNothing", {}, {47, 4, 6}, true, {Key::Right}, {},
                 {47, 4, 6}},
        EditCase{"BackspaceInLine", {"abcdef"}, {5, 1, 0}, true, {Key::Backspace}, {"abcef"},
                 {4, 1, 0}},
        EditCase{"BackspaceInOverwriteModeAlsoCloses", {"abcdef"}, {5, 1, 0}, false,
                 {Key::Backspace}, {"abcef"}, {4, 1, 0}},
        EditCase{"BackspaceAtColumnOneGoesAfterTheLineAbove", {"", "", "", "abc", "line5"},
                 {1, 2, 3}, true, {Key::Backspace}, {"", "", "", "abc", "line5"}, {4, 1, 3}},
        EditCase{"BackspaceAtColumnOneAboveBlankLine", {"", "x"}, {1, 2, 0}, true,
                 {Key::Backspace}, {"", "x"}, {1, 1, 0}},
        EditCase{"BackspaceAtColumnOneOfLineOne", {"abc"}, {1, 1, 0}, true, {Key::Backspace},
                 {"abc"}, {4, 1, 0}},
        EditCase{"BackspaceAtColumnOneMonthLayout", {"Jan:", "Feb:"}, {1, 2, 0}, true,
                 {Key::Backspace}, {"Jan:", "Feb:"}, {6, 1, 0}, true},
        EditCase{"DelInsertMode", {"abcdef"}, {2, 1, 0}, true, {Key::Del}, {"acdef"}, {2, 1, 0}},
        EditCase{"DelOverwriteMode", {"abcdef"}, {2, 1, 0}, false, {Key::Del}, {"a cdef"},
                 {2, 1, 0}},
        EditCase{"DelInLastColumn", {std::string(47, 'q')}, {47, 1, 0}, true, {Key::Del},
                 {std::string(46, 'q')}, {47, 1, 0}},
        EditCase{"EnterDoesNotSplit", {"abcdef", "next"}, {3, 1, 0}, true, {Key::Enter},
                 {"abcdef", "", "next"}, {1, 2, 0}},
        EditCase{"EnterMonthLayout", {"Jan: x", "Feb:"}, {9, 1, 0}, true, {Key::Enter},
                 {"Jan: x", "", "Feb:"}, {6, 2, 0}, true},
        EditCase{"CtrlNOpensAtTheCursorLine", {"a", "b"}, {4, 2, 0}, true, {kCtrlN}, {"a", "", "b"},
                 {4, 2, 0}},
        EditCase{"CtrlYDeletesTheCursorLine", {"a", "b", "c"}, {4, 2, 0}, true, {kCtrlY}, {"a", "c"},
                 {1, 2, 0}},
        EditCase{"CtrlTOnAWord", {"ab  cd"}, {1, 1, 0}, true, {kCtrlT}, {" cd"}, {1, 1, 0}},
        EditCase{"CtrlTOnBlanks", {"ab  cd ef"}, {3, 1, 0}, true, {kCtrlT}, {"abef"}, {3, 1, 0}},
        EditCase{"CtrlTInTheLastColumn", {std::string(47, 'w')}, {47, 1, 0}, true, {kCtrlT},
                 {std::string(46, 'w')}, {47, 1, 0}},
        EditCase{"CtrlLMarks", {"a"}, {1, 3, 1}, true, {kCtrlL}, {"a"}, {1, 3, 1}, false, 0, 4},
        EditCase{"CtrlLUnmarks", {"a"}, {1, 3, 1}, true, {kCtrlL}, {"a"}, {1, 3, 1}, false, 4, 0},
        EditCase{"CtrlCInsertMode", {"1", "2", "3", "4", "5"}, {1, 2, 0}, true, {kCtrlC},
                 {"1", "5", "2", "3", "4", "5"}, {1, 2, 0}, false, 5, 2},
        EditCase{"CtrlCOverwriteMode", {"1", "2", "3", "4", "5"}, {1, 4, 1}, false, {kCtrlC},
                 {"1", "2", "3", "4", "2"}, {1, 4, 1}, false, 2, 5},
        EditCase{"CtrlCWithoutMark", {"1", "2"}, {1, 2, 0}, true, {kCtrlC}, {"1", "2"}, {1, 2, 0}},
        EditCase{"CtrlCOnTheMarkedLine", {"1", "2"}, {1, 2, 0}, true, {kCtrlC}, {"1", "2"},
                 {1, 2, 0}, false, 2, 2},
        EditCase{"CtrlVMarkAboveCursor", {"1", "2", "3", "4", "5", "6", "7"}, {9, 4, 2}, true,
                 {kCtrlV}, {"1", "3", "4", "5", "6", "2", "7"}, {1, 4, 2}, false, 2, 6},
        EditCase{"CtrlVMarkBelowCursor", {"1", "2", "3", "4", "5", "6", "7"}, {9, 2, 0}, true,
                 {kCtrlV}, {"1", "6", "2", "3", "4", "5", "7"}, {1, 2, 0}, false, 6, 2},
        EditCase{"CtrlVOverwriteMode", {"1", "2", "3", "4"}, {1, 3, 0}, false, {kCtrlV},
                 {"2", "3", "1"}, {1, 3, 0}, false, 1, 3},
        EditCase{"InsToggles", {"abc"}, {2, 1, 0}, true, {Key::Ins, 'x'}, {"axc"}, {3, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a full buffer refuses to open a line ------------------------------

TEST(EditorFullBuffer, OpeningALineIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        Cursor at;
        bool insert;
        KeyCode key;
        int mark;
    };
    const Case cases[] = {
        {"Enter", {5, 2, 0}, true, Key::Enter, 0},
        {"CtrlN", {5, 2, 0}, true, kCtrlN, 0},
        {"RightAtColumn47", {47, 2, 0}, true, Key::Right, 0},
        {"LetterAtColumn47", {47, 2, 0}, true, 'q', 0},
        {"CtrlCInsertMode", {5, 2, 0}, true, kCtrlC, 4},
    };
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n) lines.push_back(std::string(47, char('a' + n)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh buffer for each row keeps one failing case from spoiling the next.
        EditorBuffer b = SmallBuffer(lines, c.at, false, c.insert);
        b.MarkedLine = static_cast<uint8_t>(c.mark);
        const std::vector<std::string> before = Texts(b);
        EXPECT_EQ(ApplyEditorKey(b, c.key), EditorKeyResult::Refused);
        EXPECT_EQ(Texts(b), before);
        ExpectCursor(b, c.at);
        EXPECT_EQ(b.MarkedLine, c.mark);
    }
}

// Two line operations that need no free last line at the start: copying in overwrite mode replaces
// the cursor line, and moving deletes the marked line before it inserts.
TEST(EditorFullBuffer, MovingAndOverwritingStillWork) {
    std::vector<std::string> lines(10, "text");
    EditorBuffer b = SmallBuffer(lines, {5, 2, 0}, false, false);
    b.MarkedLine = 4;
    EXPECT_EQ(ApplyEditorKey(b, kCtrlC), EditorKeyResult::Done);  // overwrite: no line opened
    EXPECT_EQ(b.MarkedLine, 2);
    b.InsertMode = true;
    b.MarkedLine = 7;
    SetLine(b, 7, "moved");
    EXPECT_EQ(ApplyEditorKey(b, kCtrlV), EditorKeyResult::Done);  // the move frees its own line
    EXPECT_EQ(Text(b, 2), "moved");
    EXPECT_EQ(Text(b, 10), "text");
    EXPECT_EQ(LastUsedLine(b), 10);
}

// Leaving changes nothing in the buffer, so one buffer serves both keys. It must have its lines
// allocated, because ApplyEditorKey also answers Leave for a buffer without them.
TEST(EditorLeave, EscAndF10Leave) {
    EditorBuffer b = SmallBuffer({"a"}, {1, 1, 0});
    EXPECT_EQ(ApplyEditorKey(b, Key::Esc), EditorKeyResult::Leave);
    EXPECT_EQ(ApplyEditorKey(b, Key::F10), EditorKeyResult::Leave);
}

// A word of 347 characters, with no blank, over several windows: every
// character is kept, 47 to a line, and no blank line is left behind.
TEST(EditorTyping, AVeryLongWordFillsLineAfterLine) {
    for (bool month : {false, true}) {
        // The cursor starts where the layout begins a line: column 6 behind the month indent,
        // otherwise column 1. The word needs 8 lines in the plain layout (7 * 47 + 18) and 9 in
        // the month layout (8 * 42 + 11), so it fits into the 10 lines without a refusal.
        EditorBuffer b = SmallBuffer({}, {month ? 6 : 1, 1, 0}, month);
        std::string word;
        for (int i = 0; i < 347; ++i) word += static_cast<char>('a' + i % 26);
        for (char ch : word) ASSERT_EQ(ApplyEditorKey(b, static_cast<KeyCode>(ch)), EditorKeyResult::Done);
        std::string kept;
        for (int n = 1; n <= LastUsedLine(b); ++n) {
            std::string text = Text(b, n);
            // Has to stop the test here: on an empty text find_first_not_of returns npos, and
            // substr below would throw.
            ASSERT_FALSE(text.empty()) << "blank line " << n;
            // Takes off the month indent, so that joining the lines gives back the typed word in
            // either layout.
            kept += text.substr(text.find_first_not_of(' '));
        }
        EXPECT_EQ(kept, word) << (month ? "month layout" : "plain");
        EXPECT_EQ(Text(b, 1), (month ? "     " : "") + word.substr(0, month ? 42 : 47));
    }
}

// The first line holds 44 characters up to "feeding", then a blank, and "in" would end exactly in
// column 47. A letter typed in the last column wraps its word at once, so "in" moves down although
// it would have fitted. The second line is 33 characters long, which puts the cursor in column 34.
TEST(EditorTyping, AParagraphWrapsWordByWordAt47) {
    EditorBuffer b = SmallBuffer({}, {1, 1, 0});
    const std::string text =
        "The roses along the south fence need feeding in early spring and again in June";
    for (char ch : text) ApplyEditorKey(b, static_cast<KeyCode>(ch));
    EXPECT_EQ(Text(b, 1), "The roses along the south fence need feeding");
    EXPECT_EQ(Text(b, 2), "in early spring and again in June");
    ExpectCursor(b, {34, 2, 0});
}

}  // namespace

namespace {

TEST(EditorCursorRange, ACursorLeftOutsideTheBufferIsBroughtBack) {
    EditorBuffer b = SmallBuffer({"a"}, {0, 9, 200});
    b.MarkedLine = 20;
    KeepCursorInBuffer(b);
    ExpectCursor(b, {1, 4, 6});
    EXPECT_EQ(b.MarkedLine, 0);
    b.CursorColumn = 60;
    KeepCursorInBuffer(b);
    EXPECT_EQ(b.CursorColumn, 47);
}

}  // namespace

namespace {

// Long runs of random keys keep every line at 47 characters and the cursor,
// scroll position and mark inside the buffer; a refused key changes nothing.
TEST(EditorRandomKeys, InvariantsHoldOverLongRuns) {
    // The five typed characters must stay first and the table must keep 26 entries, because the
    // choice of key below counts on both. Esc and F10 are left out since they end the editing,
    // which the loop treats as a failure.
    const KeyCode keys[] = {'a', 'b', ' ', 'z', '.', Key::Right, Key::Left, Key::Up, Key::Down,
                            Key::PgUp, Key::PgDn, Key::Home, Key::End, Key::Tab,
                            EditorKey::CtrlLeft, EditorKey::CtrlRight, Key::Backspace, Key::Del,
                            Key::Ins, Key::Enter, kCtrlN, kCtrlY, kCtrlT, kCtrlL, kCtrlC, kCtrlV};
    for (bool month : {false, true}) {
        EditorBuffer b = SmallBuffer({}, {1, 1, 0}, month);
        b.LineCount = 30;
        // The line count and the vector have to change together, as the lines are reached by
        // numbers up to LineCount. The larger buffer gives scrolling and line operations more room
        // than the 10 lines of the other tests.
        b.Lines.assign(b.LineCount, BlankLine);
        // Fixed seeds make each run repeatable, so a reported step number leads back to the same
        // key and state.
        uint32_t seed = month ? 7u : 3u;
        int refusals = 0;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Letters most of the time, so that the buffer fills and wraps.
            const uint32_t pick = (seed >> 16) % 60;
            // Picks 0 to 33 give one of the five characters and 34 to 59 run once through the
            // whole table, so 39 of the 60 picks type something. If the table grows, the 60 must
            // grow with it, or the new entries are never reached.
            const KeyCode key = pick < 34 ? keys[pick % 5] : keys[pick - 34];
            // Takes the stored lines and not the trimmed texts, so that even a change among
            // trailing blanks would be noticed after a refusal.
            const std::vector<std::string> before = b.Lines;
            const Cursor at{b.CursorColumn, b.CursorRow, b.TopLine};
            const EditorKeyResult result = ApplyEditorKey(b, key);
            ASSERT_NE(result, EditorKeyResult::Leave);
            if (result == EditorKeyResult::Refused) {
                ++refusals;
                ASSERT_EQ(b.Lines, before) << "key " << int(key) << " at step " << i;
                ASSERT_EQ(b.CursorColumn, at.column);
                ASSERT_EQ(b.CursorRow, at.row);
                ASSERT_EQ(b.TopLine, at.top);
            }
            ASSERT_EQ(b.Lines.size(), 30u);
            for (const std::string& line : b.Lines) ASSERT_EQ(line.size(), 47u);
            ASSERT_GE(b.CursorColumn, 1);
            ASSERT_LE(b.CursorColumn, 47);
            ASSERT_GE(b.CursorRow, 1);
            ASSERT_LE(b.CursorRow, b.WindowHeight);
            // Together with the row limit this keeps the cursor line within the buffer: at most 26
            // + 4 = 30.
            ASSERT_LE(b.TopLine, b.LineCount - b.WindowHeight);
            ASSERT_LE(b.MarkedLine, b.LineCount);
        }
        // The checks for a refused key run only when one occurs. Without this, a change in the key
        // mix could leave them unused while the test still passed.
        EXPECT_GT(refusals, 0) << "the run never filled the buffer";
    }
}

}  // namespace
