// One-line field input: typing, the editing keys, the panes and their beeps,
// the pick key, the help lines; and the display form and path routines.
#include "ui/field_input.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fill_char.h"
#include "screen/ui_fixture.h"

namespace {

const char F = FillCharByte;
constexpr uint32_t kStepMs = 10;
constexpr uint8_t kScanUp = 72, kScanLeft = 75, kScanRight = 77, kScanDown = 80, kScanHome = 71,
                  kScanEnd = 79, kScanIns = 82, kScanDel = 83;
// Laid out as Ext builds its codes: the scan code in the high byte and zero in the low byte, so it
// differs from any typed character.
constexpr uint16_t kAltC = 0x2E00;

std::string Fills(int n) { return std::string(static_cast<size_t>(n), F); }

// Keeps the field text handed to the QuickPick hook. The fields in these tests are padded to their
// width, so an empty value after a run means the hook was not called.
std::string quickPickGot;
std::string QuickPickGivesRoses(const std::string& field) {
    quickPickGot = field;
    return "roses";
}
bool CategoryListIsEmpty() { return true; }
bool CategoryListHasEntries() { return false; }

// Gives each test a fresh pane state and a fixed window. Tests queue their keys first and then
// call FieldInput, which reads them until one ends the input.
class FieldInputTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The pane state and quickPickGot are globals that outlive a test, so both are cleared
        // before the next one.
        ResetPaneState();
        quickPickGot.clear();
        // The field is drawn relative to this window.
        SelectWindow(11, 5, 70, 20);
    }
    // Only queues the characters; nothing reaches the field until FieldInput runs. The queue must
    // therefore hold a key that ends the input, or the script runs out.
    void Type(const std::string& text) {
        for (char c : text) term->Char(c, kStepMs);
    }
    void Press(uint16_t ch) { term->Key(ch, kStepMs); }
    void PressExtended(uint8_t scan) { term->Extended(scan, kStepMs); }

    std::string field;
};

TEST_F(FieldInputTest, TypingAndEnterInASinglePane) {
    SetUpPanes(1, 0x70);
    field = ToDisplayForm("", 16);
    Type("abc");
    Press(13);
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 1, 0), kNextPaneEnter);
    // The field keeps its full width of 16: three typed characters and 13 fill characters. Passing
    // false to FromDisplayForm drops that padding again.
    EXPECT_EQ(field, "abc" + Fills(13));
    EXPECT_EQ(FromDisplayForm(field, false), "abc");
    // Drawn at the field's place in the field attribute.
    EXPECT_EQ(testing_support::RowText(6, 13, 28), "abc" + Fills(13));
    EXPECT_EQ(testing_support::AttrAt(13, 6), 0x70);
    EXPECT_FALSE(recorder.CursorVisible());
}

TEST_F(FieldInputTest, CursorStandsInThePaneCursorColumn) {
    SetUpPanes(1, 0x70);
    field = ToDisplayForm("", 16);
    Type("ab");
    // No ending key is queued, so FieldInput asks for more input and the backend throws. That
    // leaves the cursor as it stood during the input, still visible, where a normal return hides
    // it.
    EXPECT_THROW(FieldInput(field, 3, 2, 16, 1, 0), plat::ScriptExhausted);
    // Window (11,5): field column 3 is screen column 13; the cursor is on column 3 of the field.
    EXPECT_EQ(recorder.CursorColumn(), 15);
    // The window starts on row 5 and the field is on its row 2, which makes screen row 5 + 2 - 1 =
    // 6.
    EXPECT_EQ(recorder.CursorRow(), 6);
    EXPECT_TRUE(recorder.CursorVisible());
}

TEST_F(FieldInputTest, BlankIsStoredAsTheFillCharacter) {
    SetUpPanes(1, 0x70);
    field = ToDisplayForm("", 10);
    Type("a b");
    Press(13);
    FieldInput(field, 3, 2, 10, 1, 0);
    EXPECT_EQ(field, std::string("a") + F + "b" + Fills(7));
    EXPECT_EQ(FromDisplayForm(field, true), "a b" + std::string(7, ' '));
}

TEST_F(FieldInputTest, CursorStartsAfterTheText) {
    SetUpPanes(1, 0x70);
    field = ToDisplayForm("rose", 16);
    // The s lands in column 5, directly after the four letters of rose, without any cursor key.
    Type("s");
    Press(13);
    FieldInput(field, 3, 2, 16, 1, 0);
    EXPECT_EQ(field, "roses" + Fills(11));
}

// Re-entered, a field holding a single character gets the cursor after it,
// as any text does; one of fill characters only keeps the cursor where it was.
TEST_F(FieldInputTest, CursorStartsAfterASingleCharacter) {
    SetUpPanes(1, 0x70);
    field = ToDisplayForm("a", 16);
    Type("b");
    Press(13);
    FieldInput(field, 3, 2, 16, 1, 0);
    EXPECT_EQ(field, "ab" + Fills(14));
    field = Fills(16);
    // With nothing but fill characters there is no text to stand after, so the stored column 4 is
    // used: three fill characters stay in front of the c.
    PaneState.CursorColumn[1] = 4;
    Type("c");
    Press(13);
    FieldInput(field, 3, 2, 16, 1, 0);
    EXPECT_EQ(field, Fills(3) + "c" + Fills(12));
}

TEST_F(FieldInputTest, SinglePaneStaysOnTheLastColumn) {
    SetUpPanes(1, 0x70);
    field = ToDisplayForm("", 5);
    // The field is 5 wide: e, f and g all land in column 5, each replacing the one before, and the
    // Z typed later replaces the g.
    Type("abcdefg");
    PressExtended(kScanRight);  // at the end: stays
    PressExtended(kScanDown);   // Tab and Down do not leave a single pane
    Press(9);
    Press('Z');
    Press(13);
    EXPECT_EQ(FieldInput(field, 3, 2, 5, 1, 0), kNextPaneEnter);
    EXPECT_EQ(field, "abcdZ");
}

TEST_F(FieldInputTest, TypingPastTheEndOfAPaneGoesToTheNext) {
    SetUpPanes(9, 0x0F);
    field = ToDisplayForm("", 16);
    // Exactly 16 characters for a width of 16: the last one fills the field and moves on from pane
    // 4 to 5 with no ending key.
    Type("abcdefghijklmnop");
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 4, Key::AltC), 5);
    EXPECT_EQ(field, "abcdefghijklmnop");
    // The pane that was left keeps its cursor on the last column, not on a column 17 outside the
    // field.
    EXPECT_EQ(PaneState.CursorColumn[4], 16);
    EXPECT_TRUE(term->ScriptDone());
}

TEST_F(FieldInputTest, PanesWrapAndEveryChangeBeeps) {
    Config.BeeperTone = 440;
    SetUpPanes(9, 0x0F);
    field = ToDisplayForm("", 16);
    // The four runs cover the ways to change pane: Tab from 9 wraps to 1, Up from 1 wraps to 9,
    // Enter goes from 3 to 4, and Left goes from 4 to 3.
    Press(9);
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 9, 0), 1);
    PressExtended(kScanUp);
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 1, 0), 9);
    Press(13);  // Enter in a multi-pane screen acts as Tab
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 3, 0), 4);
    PressExtended(kScanLeft);  // Left in column 1 goes back
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 4, 0), 3);
    // One beep leaves two records, its start and its stop, so four pane changes give eight. The
    // loop takes them in pairs and checks a length of 100 ms.
    ASSERT_EQ(recorder.Sounds().size(), 8u);
    for (size_t i = 0; i < 8; i += 2) {
        EXPECT_EQ(recorder.Sounds()[i].hertz, 440u);
        EXPECT_EQ(recorder.Sounds()[i + 1].atMs - recorder.Sounds()[i].atMs, 100u);
    }
}

// The fill character stands for a blank in the field, so typed as itself it
// would be lost: it is refused with a beep and changes nothing.
TEST_F(FieldInputTest, TypedFillCharacterIsRefusedWithABeep) {
    Config.BeeperTone = 440;
    SetUpPanes(1, 0x0F);
    field = ToDisplayForm("ab", 8);
    Press(0xFA);
    Press(13);
    EXPECT_EQ(FieldInput(field, 3, 2, 8, 1, 0), kNextPaneEnter);
    EXPECT_EQ(field, ToDisplayForm("ab", 8));
    // The cursor is still after the two letters, so the refused character took no column.
    EXPECT_EQ(PaneState.CursorColumn[1], 3);
    ASSERT_EQ(recorder.Sounds().size(), 2u);
    EXPECT_EQ(recorder.Sounds()[0].hertz, 440u);
}

TEST_F(FieldInputTest, NoBeepWithoutATone) {
    SetUpPanes(3, 0x0F);
    // NextPane is called directly here: 3 steps on to 1 and 1 steps back to 3, and without a tone
    // set no sound is recorded.
    EXPECT_EQ(NextPane(3, +1), 1);
    EXPECT_EQ(NextPane(1, -1), 3);
    EXPECT_EQ(NextPane(2, +1), 3);
    EXPECT_EQ(NextPane(7, +1), 7);  // outside 1 to N: unchanged
    EXPECT_TRUE(recorder.Sounds().empty());
    SetUpPanes(1, 0x0F);
    // Set beforehand so that the check below shows that NextPane leaves the flag alone when there
    // is a single pane.
    PaneState.Finished = false;
    EXPECT_EQ(NextPane(1, +1), 1);
    EXPECT_FALSE(PaneState.Finished);
}

TEST_F(FieldInputTest, PaneCursorsAreKeptPerPane) {
    SetUpPanes(2, 0x0F);
    // Two fields share one pane set. Pane 1 is left with its cursor after ab, in column 3, and
    // pane 2 untouched in column 1.
    std::string first = ToDisplayForm("", 10), second = ToDisplayForm("", 10);
    Type("ab");
    Press(9);
    EXPECT_EQ(FieldInput(first, 3, 2, 10, 1, 0), 2);
    Press(9);
    EXPECT_EQ(FieldInput(second, 3, 3, 10, 2, 0), 1);
    EXPECT_EQ(PaneState.CursorColumn[1], 3);
    EXPECT_EQ(PaneState.CursorColumn[2], 1);
    // Setting up the panes again puts the cursor back in column 1, so it must not be done between
    // two inputs that should remember their place.
    SetUpPanes(2, 0x0F);
    EXPECT_EQ(PaneState.CursorColumn[1], 1);
}

struct EditKeyCase {
    const char* name;
    std::string before;  // plain text, shown in display form at width 8
    std::vector<uint16_t> keys;
    std::string after;   // plain text expected, width 8
};

// GoogleTest finds this by argument lookup and prints the case name in failures in place of the
// raw bytes of the struct.
void PrintTo(const EditKeyCase& c, std::ostream* os) { *os << c.name; }

class FieldEditKeyTest : public FieldInputTest, public ::testing::WithParamInterface<EditKeyCase> {};

// Builds the code of a key that has no character: scan code 71 becomes 0x4700. This lets a case
// mix such keys with plain characters in one list.
constexpr uint16_t Ext(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }

// Runs one case in a single pane 8 wide, adding the closing Enter itself, so the key lists hold
// only the edits.
TEST_P(FieldEditKeyTest, EditsTheField) {
    const EditKeyCase& c = GetParam();
    SetUpPanes(1, 0x70);
    field = ToDisplayForm(c.before, 8);
    for (uint16_t k : c.keys) term->Key(k, kStepMs);
    term->Key(13, kStepMs);
    EXPECT_EQ(FieldInput(field, 3, 2, 8, 1, 0), kNextPaneEnter);
    // Compared in display form at full width, so characters left behind after the text would fail
    // the case too.
    EXPECT_EQ(field, ToDisplayForm(c.after, 8));
}

// Typing replaces the character under the cursor; only Ins makes room. In LeftAndRightMove the
// cursor goes from 5 to 3, X replaces c and moves it to 4, Right skips the d, and Y lands in
// column 5. Ins in column 3 of abcdefgh pushes the h out of the field.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldEditKeyTest,
    ::testing::Values(
        // The cursor starts after "abcd" (column 5); Home goes to 1.
        EditKeyCase{"InsMakesRoomAndLosesTheLast", "abcdefgh", {Ext(kScanHome), Ext(kScanRight),
                    Ext(kScanRight), Ext(kScanIns)}, "ab cdefg"},
        EditKeyCase{"InsOnTheLastColumnDoesNothing", "abcdefgh", {Ext(kScanIns)}, "abcdefgh"},
        EditKeyCase{"DelClosesTheGap", "abcd", {Ext(kScanHome), Ext(kScanDel)}, "bcd"},
        EditKeyCase{"BackspaceDeletesBeforeTheCursor", "abcd", {8}, "abc"},
        EditKeyCase{"BackspaceInColumnOneDoesNothing", "abcd", {Ext(kScanHome), 8}, "abcd"},
        EditKeyCase{"CtrlYEmptiesTheField", "abcd", {25, 'x'}, "x"},
        EditKeyCase{"HomeThenTypeReplaces", "abcd", {Ext(kScanHome), 'X'}, "Xbcd"},
        EditKeyCase{"EndGoesAfterTheText", "ab", {Ext(kScanHome), Ext(kScanEnd), 'c'}, "abc"},
        EditKeyCase{"EndOnAnEmptyFieldGoesToTheLastColumn", "", {Ext(kScanEnd), 'z'}, "       z"},
        EditKeyCase{"DeleteAndTheFillCharacterAreNotTyped", "ab", {0x7F, 0xFA}, "ab"},
        // The upper half of code page 437 is text like ASCII: e acute, E acute, one half, NBSP.
        EditKeyCase{"UpperHalfCharactersAreTyped", "ab", {0x82, 0x90, 0xAB, 0xFF}, "ab\x82\x90\xAB\xFF"},
        EditKeyCase{"LeftAndRightMove", "abcd", {Ext(kScanLeft), Ext(kScanLeft), 'X',
                    Ext(kScanRight), 'Y'}, "abXdY"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldInputTest, EscF10AndAClickEndTheInput) {
    SetUpPanes(3, 0x0F);
    field = ToDisplayForm("", 8);
    Press(27);
    EXPECT_EQ(FieldInput(field, 3, 2, 8, 2, 0), kNextPaneEsc);
    PressExtended(68);  // F10
    EXPECT_EQ(FieldInput(field, 3, 2, 8, 2, 0), kNextPaneEsc);
    Mouse.MousePresent = true;
    // This click needs no key after it: the press alone ends the input with the same result as
    // Esc, and the field stays empty.
    term->MouseDown(60, 20, kStepMs);
    term->MouseUp(50);
    EXPECT_EQ(FieldInput(field, 3, 2, 8, 2, 0), kNextPaneEsc);
    EXPECT_EQ(field, Fills(8));
}

TEST_F(FieldInputTest, HelpLinesFollowPanesAndPickKey) {
    // The help line has two independent halves: the pick key decides the first, and one pane or
    // several decides the second. The four cases are all the combinations.
    struct Case {
        int panes;
        KeyCode pick;
        const char* help;
    };
    const Case cases[] = {
        {1, 0, "Use keyboard to make entry, press <CR> to accept"},
        {4, 0, "Use keyboard to make entry, press ESC exit pane"},
        {1, Key::AltC, "Press <Alt C> for Category listing, press <CR> to accept"},
        {4, Key::AltC, "Press <Alt C> for Category listing, press ESC exit pane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        SetUpPanes(c.panes, 0x0F);
        field = ToDisplayForm("", 8);
        Press(27);
        FieldInput(field, 3, 2, 8, 1, c.pick);
        EXPECT_NE(testing_support::RowText(24).find(c.help), std::string::npos);
    }
}

TEST_F(FieldInputTest, PickKeyPutsTheCategoryInDisplayForm) {
    UiHooks.CategoryListEmpty = CategoryListHasEntries;
    UiHooks.QuickPick = QuickPickGivesRoses;
    SetUpPanes(9, 0x0F);
    field = ToDisplayForm("her", 16);
    term->Key(kAltC, kStepMs);
    // Typed after the pick to show where the cursor went: it follows roses in column 6, not the
    // old her.
    Press('!');
    Press(27);
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 4, Key::AltC), kNextPaneEsc);
    // The hook receives the field as stored, fill characters included, while its plain answer is
    // padded to 16 again by FieldInput.
    EXPECT_EQ(quickPickGot, ToDisplayForm("her", 16));
    EXPECT_EQ(field, "roses!" + Fills(10));
}

TEST_F(FieldInputTest, PickKeyWithAnEmptyCategoryListShowsMessage6) {
    UiHooks.QuickPick = QuickPickGivesRoses;
    // A missing hook must count as an empty list. The cast gives nullptr the same type as the
    // function, which the braced list needs to deduce its element type.
    for (bool (*empty)() : {CategoryListIsEmpty, static_cast<bool (*)()>(nullptr)}) {
        UiHooks.CategoryListEmpty = empty;
        // Without this the second pass could find the message recorded in the first one.
        recorder.snapshots.clear();
        SetUpPanes(9, 0x0F);
        field = ToDisplayForm("her", 16);
        term->Key(kAltC, kStepMs);
        Press(13);  // closes the message
        Press(27);
        EXPECT_EQ(FieldInput(field, 3, 2, 16, 4, Key::AltC), kNextPaneEsc);
        EXPECT_TRUE(quickPickGot.empty());
        EXPECT_EQ(field, ToDisplayForm("her", 16));
        EXPECT_TRUE(recorder.ShownInRow(9, "Category List is empty")) << (empty ? "empty list" : "no hook");
    }
}

TEST_F(FieldInputTest, WithoutThePickKeyAltCDoesNothing) {
    // The hook is set, yet the pick key argument is 0, so Alt C must neither call it nor change
    // what Enter returns.
    UiHooks.QuickPick = QuickPickGivesRoses;
    SetUpPanes(1, 0x0F);
    field = ToDisplayForm("her", 16);
    term->Key(kAltC, kStepMs);
    Press(13);
    EXPECT_EQ(FieldInput(field, 3, 2, 16, 1, 0), kNextPaneEnter);
    EXPECT_TRUE(quickPickGot.empty());
}

// ---- conversions and paths ------------------------------------------------

TEST(DisplayForm, ToAndFrom) {
    EXPECT_EQ(ToDisplayForm("a b", 5), std::string("a") + F + "b" + F + F);
    EXPECT_EQ(ToDisplayForm("abcdef", 4), "abcd");
    // Two limits apply, the asked width and 50 characters: a width of 60 still gives 50.
    EXPECT_EQ(ToDisplayForm(std::string(60, 'x'), 60), std::string(50, 'x'));
    EXPECT_EQ(FromDisplayForm(ToDisplayForm("two words", 16), false), "two words");
    // The flag keeps trailing blanks: two words is 9 characters, so a width of 12 leaves three of
    // them. With false they are cut, and a field of fill characters only becomes an empty string.
    EXPECT_EQ(FromDisplayForm(ToDisplayForm("two words", 12), true), "two words   ");
    EXPECT_EQ(FromDisplayForm(Fills(8), false), "");
    // Only the first 50 positions are converted.
    const std::string longer = Fills(52);
    EXPECT_EQ(FromDisplayForm(longer, true), std::string(50, ' ') + F + F);
}

TEST(FilePaths, DriveNumberAndSplit) {
    // The drive letter is counted from A as 1, up to 26 for Z; a path without a drive gives 0.
    EXPECT_EQ(DriveNumber("A:\\"), 1);
    EXPECT_EQ(DriveNumber("C:\\DATA"), 3);
    EXPECT_EQ(DriveNumber("Z:"), 26);
    EXPECT_EQ(DriveNumber("\\DATA"), 0);
    EXPECT_EQ(DriveNumber(""), 0);

    ResetShellGlobals();
    // The directory given to a bare file name, as in the second case below. The other cases bring
    // their own directory, which keeps its closing backslash.
    HomePath = "C:\\GARDEN\\";
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
    };
    const Case cases[] = {
        {"C:\\DATA\\PLANTS.TXT", "PLANTS.TXT", "C:\\DATA\\"},
        {"PLANTS.TXT", "PLANTS.TXT", "C:\\GARDEN\\"},
        {"A:\\", "", "A:\\"},
        {"C:\\A\\B\\C.TXT", "C.TXT", "C:\\A\\B\\"},
    };
    for (const Case& c : cases) {
        std::string name, directory;
        SplitFilePath(c.path, name, directory);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
    }
    // HomePath is global, so it is reset again for the tests that run after this one.
    ResetShellGlobals();
}

}  // namespace
