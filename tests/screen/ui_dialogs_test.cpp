// The numbered messages and the standard dialogs, with keys and clicks.
#include <gtest/gtest.h>

#include "screen/ui_fixture.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;
using namespace ui_testing;

namespace {

// These two characters enclose the selected answer in the dialogs. An unselected label has blanks
// in their place, so the text of a label shows which answer is selected.
const std::string kOpen(1, static_cast<char>(174));
const std::string kClose(1, static_cast<char>(175));
const std::string kArrows = "Use left or right arrow for selection, <CR> to accept";

// F1 inside a dialog runs the Help hook, which records what was on screen.
std::vector<Screen> seen;
// Filled in step with seen: entry n is the help context that was in force when screen n was taken.
std::vector<std::string> seenHelp;

// Columns and rows count from 1 and both end columns are included. Mind the order of arguments:
// Row takes the row first, Attr the column first.
std::string Row(const Screen& s, int row, int c1, int c2) { return ScreenRowText(s, row, c1, c2); }
uint8_t Attr(const Screen& s, int column, int row) { return s[row - 1][column - 1].attr; }

// A message text is centred on column 40 whatever the box width.
int MessageColumn(const std::string& text) { return 40 - static_cast<int>(text.size()) / 2; }

// The expected help line, columns 9 to 70, with the text centred in its 62 cells. A text of 15
// characters gets 31 - 7 = 24 blanks and starts in column 33. The text must fit in the 62 cells,
// as the subtraction is unsigned.
std::string HelpRowText(const std::string& text) {
    std::string line = std::string(31 - text.size() / 2, ' ') + text;
    line.resize(62, ' ');
    return line;
}

// Lets a test look inside a dialog that has closed by the time its call returns: a scripted F1
// runs the hook while the box is open, and the checks then read seen and seenHelp. Boxes that do
// not run the hook are looked up with FindShown in the recorded snapshots.
class DialogsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        seen.clear();
        seenHelp.clear();
        // The hook captures nothing and works through the two vectors above, which is why they are
        // emptied for each test.
        UiHooks.ShowHelp = [] {
            seen.push_back(CurrentScreen());
            seenHelp.push_back(HelpContext);
        };
        InitMouse();
        MainFrame(1);
        // A known starting value. The dialogs set a context of their own while open, and
        // ExpectRestored checks that this one comes back.
        HelpContext = "1000";
    }
    void F1(uint32_t delayMs = 0) { term->Extended(0x3B, delayMs); }
    // A click that follows another: the press comes a little after the release.
    void NextClick(int column, int row) {
        term->MouseDown(column, row, 50);
        term->MouseUp(50);
    }
    void Ext(KeyCode code) { testing_support::ScriptKey(*term, code); }
    // After a dialog the screen, the window stack and the help context are back.
    void ExpectRestored(const Screen& before) {
        EXPECT_TRUE(CurrentScreen() == before);
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_EQ(HelpContext, "1000");
    }
};

}  // namespace

// ---- messages ----

TEST(MessageTable, HoldsThe33MessagesExactly) {
    struct Case { int number; const char* text; };
    const Case cases[] = {{1, "Search List is empty"},
                          {2, "This Tendril book is empty"},
                          {10, "NotePad feature has been turned OFF"},
                          {14, "Book name already exist"},
                          {19, "Insufficient Memory to load Tendril Tips text"},
                          {23, "Target Path & Home Path can not be the same"},
                          {27, "New/Alter feature has been turned OFF"},
                          {31, "Insufficient disk space, can not add more Plants"},
                          {33, "Requested book can not be found"}};
    for (const Case& c : cases) EXPECT_EQ(MessageText(c.number), c.text) << c.number;
    for (int n = 1; n <= 33; ++n) {
        // The numbers run from 1 to 33 without a gap, and numbers on either side give an empty
        // text. The limit of 50 characters leaves room for the two blanks the box adds at each
        // end.
        EXPECT_FALSE(MessageText(n).empty()) << n;
        EXPECT_LE(MessageText(n).size(), 50u) << n;
    }
    EXPECT_EQ(MessageText(0), "");
    EXPECT_EQ(MessageText(34), "");
}

TEST_F(DialogsTest, MessageBoxOfMessage2HasHalfWidth16) {
    Config.BeeperTone = 600;
    SearchListMark();
    Screen before = CurrentScreen();
    // Queued before the call, since ShowMessage does not return until a key arrives. The 200 ms
    // delay outlasts the 100 ms beep.
    term->Char(' ', 200);
    uint32_t start = term->NowMs();
    ShowMessage(kMsgBookEmpty);
    // The box is already gone here, so it is looked up in the snapshots. The text with its blanks
    // is 30 characters, which centred on column 40 starts at 40 - 15 = 25.
    const Snapshot* shown = FindShown(9, 25, "  This Tendril book is empty  ");
    ASSERT_NE(shown, nullptr);
    const Screen& s = shown->screen;
    // Blank margin columns 23 and 57, double frame 24 to 56, rows 7 to 11.
    EXPECT_EQ(Row(s, 7, 23, 27), " \xC9\xCD\xCD ");
    EXPECT_EQ(Row(s, 7, 27, 33), " Error ");
    EXPECT_EQ(Row(s, 7, 56, 57), "\xBB ");
    EXPECT_EQ(Row(s, 11, 23, 24), " \xC8");
    EXPECT_EQ(Row(s, 11, 56, 57), "\xBC ");
    for (int r = 7; r <= 11; ++r) {
        // The blank margins beside the frame belong to the box and carry its colour, not that of
        // the screen behind.
        EXPECT_EQ(Attr(s, 23, r), 0x4F) << r;
        EXPECT_EQ(Attr(s, 57, r), 0x4F) << r;
    }
    EXPECT_EQ(Attr(s, 40, 9), 0x4F);
    // Beeped 100 ms; the pop restored the screen.
    ASSERT_EQ(term->Sounds().size(), 2u);
    EXPECT_EQ(term->Sounds()[0].hertz, 600u);
    EXPECT_EQ(term->Sounds()[1].atMs - term->Sounds()[0].atMs, 100u);
    EXPECT_GE(term->NowMs() - start, 200u);
    ExpectRestored(before);
}

TEST_F(DialogsTest, LongMessagesWidenTheBox) {
    term->Char(' ', 50);
    ShowMessage(kMsgNoSpaceForPlants);
    // "  Insufficient disk space, can not add more Plants  " is 52 long: half width 27.
    const Snapshot* shown = FindShown(9, 14, "  Insufficient disk space, can not add more Plants  ");
    ASSERT_NE(shown, nullptr);
    // The corners are 40 - 27 = 13 and 40 + 27 = 67. The title keeps its distance from the left
    // corner, three columns, as in the narrower box.
    EXPECT_EQ(Row(shown->screen, 7, 13, 13), "\xC9");
    EXPECT_EQ(Row(shown->screen, 7, 67, 67), "\xBB");
    EXPECT_EQ(Row(shown->screen, 7, 16, 22), " Error ");
}

TEST_F(DialogsTest, MessageBoxWithoutHelpTextClosesOnAnyKeyAndRunsNoHotKey) {
    F1();
    ShowMessage(kMsgTagListEmpty);
    // F1 counted as the key that closes the box, so the help hook was never run.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(OpenWindowCount(), 0);
    // A click closes it as well.
    term->Click(5, 20);
    ShowMessage(kMsgTagListEmpty);
    // The whole click was used up, so its release is not left over for whatever reads input next.
    EXPECT_TRUE(term->ScriptDone());
}

TEST_F(DialogsTest, MessageBoxWithHelpTextGivesF1TheMessageTopic) {
    // With a help text loaded, F1 opens the help and leaves the message standing, so a second key
    // is needed to close it.
    UiHooks.HelpTextLoaded = [] { return true; };
    F1();
    term->Char(' ');
    ShowMessage(kMsgPathNotFound);
    ASSERT_EQ(seenHelp.size(), 1u);
    // The topic is built from the message number, here 12, and holds only while the box is open.
    EXPECT_EQ(seenHelp[0], "Err#12");
    EXPECT_EQ(Row(seen[0], 24, 9, 70), HelpRowText("Press any key to continue ... "));
    EXPECT_EQ(HelpContext, "1000");
}

// ---- AskYesNo ----

TEST_F(DialogsTest, AskYesNoDrawsTheQuestionBoxWithNoSelected) {
    SearchListMark();
    Screen before = CurrentScreen();
    // F1 takes the picture and leaves the dialog open; the Enter after it accepts the answer
    // selected at the start, No.
    F1();
    term->Char(13);
    EXPECT_FALSE(AskYesNo("Save files to disk ?"));
    ASSERT_EQ(seen.size(), 1u);
    const Screen& s = seen[0];
    EXPECT_EQ(seenHelp[0], "Search");
    // Half width 19: frame from column 21 to 59, rows 10 to 16.
    EXPECT_EQ(Row(s, 10, 21, 40), "\xC9\xCD\xCD Please Respond \xCD");
    EXPECT_EQ(Row(s, 16, 21, 21), "\xC8");
    EXPECT_EQ(Row(s, 16, 59, 59), "\xBC");
    EXPECT_EQ(Row(s, 12, 30, 49), "Save files to disk ?");
    EXPECT_EQ(Row(s, 14, 31, 39), "   Yes   ");
    EXPECT_EQ(Row(s, 14, 40, 46), " " + kOpen + " No " + kClose);
    EXPECT_EQ(Attr(s, 31, 14), 0x70);
    EXPECT_EQ(Attr(s, 40, 14), 0x30);
    EXPECT_EQ(Attr(s, 46, 14), 0x30);
    // The selected No covers columns 40 to 46, one cell less than its unselected form of 40 to 47,
    // so column 47 keeps the plain colour.
    EXPECT_EQ(Attr(s, 47, 14), 0x70);
    EXPECT_EQ(Row(s, 24, 9, 70), HelpRowText(kArrows));
    ExpectRestored(before);
}

TEST_F(DialogsTest, AskYesNoKeys) {
    struct Case { std::vector<KeyCode> keys; bool answer; };
    // Left and Right both lead from No to Yes, as two answers wrap. Esc and F10 mean No even when
    // Yes is selected, and letters other than y and n are ignored.
    const Case cases[] = {
        {{13}, false},          {{'y'}, true},          {{'Y'}, true},         {{'n'}, false},
        {{27}, false},          {{Key::F10}, false},    {{Key::Left, 13}, true}, {{Key::Right, 13}, true},
        {{Key::Left, Key::Right, 13}, false},           {{'x', 'q', 'y'}, true}, {{Key::Left, 27}, false},
        {{Key::Left, 'n'}, false},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) testing_support::ScriptKey(*term, k);
        EXPECT_EQ(AskYesNo("Clear the Tag List ?"), c.answer) << int(c.keys[0]) << " " << c.keys.size();
        // Proves that no key was left in the queue, which would otherwise answer the next case.
        EXPECT_TRUE(term->ScriptDone());
    }
}

TEST_F(DialogsTest, AskYesNoShowsYesSelected) {
    Ext(Key::Left);
    F1();
    term->Char(13);
    EXPECT_TRUE(AskYesNo("Clear the Tag List ?"));
    const Screen& s = seen[0];
    EXPECT_EQ(Row(s, 14, 31, 39), " " + kOpen + " Yes " + kClose + " ");
    EXPECT_EQ(Row(s, 14, 40, 47), "   No   ");
    // The selected Yes fills its whole label, up to column 39, and column 40 already belongs to
    // No.
    EXPECT_EQ(Attr(s, 39, 14), 0x30);
    EXPECT_EQ(Attr(s, 40, 14), 0x70);
}

TEST_F(DialogsTest, AskYesNoClicks) {
    // A click on Yes while No is selected only selects it; a second one answers.
    term->Click(33, 14);
    F1(50);  // after the click has been seen
    // Yes was selected by the first click, so this one answers, although it hits another column of
    // the label.
    NextClick(37, 14);
    EXPECT_TRUE(AskYesNo("Clear the Tag List ?"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Attr(seen[0], 33, 14), 0x30);

    // A click on No while Yes is selected selects No; then a click on No answers No.
    term->Char('x');
    Ext(Key::Left);
    term->Click(40, 14);
    // No answers when clicked in columns 40 and 47, the two ends of its unselected label.
    NextClick(47, 14);
    EXPECT_FALSE(AskYesNo("Clear the Tag List ?"));
    EXPECT_TRUE(term->ScriptDone());

    // Inside the frame elsewhere nothing happens; outside it is Esc.
    Ext(Key::Left);
    term->Click(25, 12);
    // Column 38 is still inside the drawn label of Yes, columns 31 to 39, yet a click there hits
    // neither answer; otherwise it would have answered Yes.
    NextClick(38, 14);  // between the answers
    F1(50);
    term->Click(5, 5);
    EXPECT_FALSE(AskYesNo("Clear the Tag List ?"));
    // This is the second picture of the test, taken after the two clicks that did nothing and
    // before the one outside.
    EXPECT_EQ(Attr(seen[1], 31, 14), 0x30);  // Yes was still selected
}

TEST_F(DialogsTest, AskYesNoWidensForLongQuestionsAndKeysTheSearchQuestion) {
    F1();
    term->Char(27);
    const std::string q = "A key has been pressed,  continue ?";  // 35 long: half width 21
    AskYesNo(q);
    EXPECT_EQ(Row(seen[0], 10, 19, 19), "\xC9");
    EXPECT_EQ(Row(seen[0], 10, 61, 61), "\xBB");
    EXPECT_EQ(Row(seen[0], 12, 23, 57), q);
    // Only the frame grows with the question; the answers stay in their columns, so the clickable
    // places do not move.
    EXPECT_EQ(Row(seen[0], 14, 31, 39), "   Yes   ");

    // For this question the context in force is kept and an R added, where the other questions get
    // a fixed topic.
    HelpContext = "2300";
    F1();
    term->Char(27);
    AskYesNo("Start Searching Plants ?");
    EXPECT_EQ(seenHelp[1], "2300R");
    EXPECT_EQ(HelpContext, "2300");
}

// ---- Please Wait ----

TEST_F(DialogsTest, PleaseWaitStaysAtLeastTheGivenSeconds) {
    Config.BeeperTone = 300;
    SearchListMark();
    Screen before = CurrentScreen();
    uint32_t start = term->NowMs();
    PleaseWaitOpen("Saving text files to disk");
    // One character with the value zero, which is not the same as an empty string; the constructor
    // with a count is needed to write it.
    EXPECT_EQ(HelpContext, std::string(1, '\0'));
    // " Saving text files to disk " is 27 long: half width 15, frame 25 to 55.
    EXPECT_EQ(RowText(10, 25, 41), "\xC9\xCD\xCD Please Wait \xCD");
    EXPECT_EQ(CharAt(55, 16), 188);
    EXPECT_EQ(RowText(13, 27, 53), " Saving text files to disk ");
    EXPECT_EQ(AttrAt(27, 13), 0x0E);
    EXPECT_EQ(RowText(24, 9, 70), HelpRowText("Please wait... "));
    term->DelayMs(1000);  // the work
    // The time counts from the opening, not from this call. The work already used 1000 ms, so the
    // total stays below 3100 ms, where a fresh wait of three seconds would go past 4000.
    PleaseWaitClose(3);
    // More than 3 x 18.2 ticks: 55 ticks.
    EXPECT_GE(plat::TickCount(), 55u);
    EXPECT_LT(term->NowMs() - start, 3100u);
    // Two beeps of 50 ms, one on opening and one on closing, each with a start and a stop record.
    ASSERT_EQ(term->Sounds().size(), 4u);
    EXPECT_EQ(term->Sounds()[1].atMs - term->Sounds()[0].atMs, 50u);
    EXPECT_EQ(term->Sounds()[3].atMs - term->Sounds()[2].atMs, 50u);
    ExpectRestored(before);
}

TEST_F(DialogsTest, PleaseWaitClosesAtOnceAfterLongWorkOrWithDebug) {
    PleaseWaitOpen("Working");
    term->DelayMs(5000);
    uint32_t t = term->NowMs();
    PleaseWaitClose(3);
    // The 5000 ms of work exceed the three seconds, so nothing is left to wait. No tone is set
    // here, as a beep would also move the clock.
    EXPECT_EQ(term->NowMs(), t);

    // In this mode the minimum time is skipped altogether, although no work was done in between.
    StartOptions.Debug = true;
    PleaseWaitOpen("Working");
    t = term->NowMs();
    PleaseWaitClose(3);
    EXPECT_EQ(term->NowMs(), t);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(DialogsTest, PleaseWaitWidensForLongTexts) {
    PleaseWaitOpen("Saving Files and Closing Database");  // 35 with blanks: half width 21
    EXPECT_EQ(CharAt(19, 10), 201);
    EXPECT_EQ(CharAt(61, 10), 187);
    // With its blanks the text is 35 long and starts at 40 - 17 = 23, inside the frame of columns
    // 19 to 61.
    EXPECT_EQ(RowText(13, 23, 57), " Saving Files and Closing Database ");
    PleaseWaitClose(0);
}

// ---- Notice box and Press any key ----

TEST_F(DialogsTest, NoticeBoxShowsOneLineUntilAKey) {
    SearchListMark();
    Screen before = CurrentScreen();
    // Here F1 runs the help and the notice stays, so the blank that follows is what closes it.
    F1();
    term->Char(' ');
    NoticeBox(5, "Printing is done");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seenHelp[0], "P_Key");
    // "  Printing is done  " is 20 long: half width 16, frame 24 to 56, rows 5 to 7.
    const Screen& s = seen[0];
    // The first argument gives the top row of the frame; the single line of text stands on the row
    // below and the frame ends on the next.
    EXPECT_EQ(Row(s, 5, 24, 26), "\xC9\xCD\xCD");
    EXPECT_EQ(Row(s, 7, 56, 56), "\xBC");
    EXPECT_EQ(Row(s, 6, 30, 49), "  Printing is done  ");
    EXPECT_EQ(Attr(s, 30, 6), 0x0E);
    EXPECT_EQ(Row(s, 24, 9, 70), HelpRowText("Press any key to continue ... "));
    ExpectRestored(before);
}

TEST_F(DialogsTest, PressAnyKeyIgnoresAHeldButtonButTakesAClick) {
    // The button goes down and stays down for 1500 ms, as when the click that led here has not
    // been let go yet. Only the press after that release counts.
    term->MouseDown(40, 12);
    term->MouseUp(1500);
    NextClick(40, 12);
    PressAnyKey();
    EXPECT_TRUE(term->ScriptDone());
    EXPECT_GE(term->NowMs(), 1500u);
    // The help line is still there after the call: PressAnyKey opens no box, so there is nothing
    // to restore.
    EXPECT_EQ(RowText(24, 9, 70), HelpRowText("Press any key to continue ... "));
}

TEST_F(DialogsTest, PressAnyKeyLetsHotKeysRun) {
    F1();
    term->Char('q');
    PressAnyKey();
    // The help ran once and the wait went on, until the q ended it.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(term->ScriptDone());
}

// ---- ChooseOption ----

TEST_F(DialogsTest, ChooseOptionProposesTheChange) {
    SearchListMark();
    Screen before = CurrentScreen();
    F1();
    term->Char(27);
    // The first argument is the current value and true stands for option A. The box opens on the
    // other option, since whoever opens it wants a change, and Esc returns the current value.
    EXPECT_TRUE(ChooseOption(true, "Beeper", "Pick one", "ON", "OFF"));
    ASSERT_EQ(seen.size(), 1u);
    // The caller's context with an asterisk added, so a help topic can belong to the place the box
    // was opened from.
    EXPECT_EQ(seenHelp[0], "1000*");
    const Screen& s = seen[0];
    // Half width 19: frame 21 to 59, rows 10 to 18.
    EXPECT_EQ(Row(s, 10, 21, 39), "\xC9\xCD\xCD Please Select \xCD");
    EXPECT_EQ(Row(s, 18, 59, 59), "\xBC");
    EXPECT_EQ(Row(s, 12, 34, 45), "   Beeper   ");
    EXPECT_EQ(Row(s, 14, 33, 46), "   Pick one   ");
    // Option A ends before interior column 19, option B starts at interior column 21.
    EXPECT_EQ(Row(s, 16, 31, 38), "   ON   ");
    // Option A ends in column 38 and option B starts in column 42 whatever the labels, so a longer
    // label grows away from the middle.
    EXPECT_EQ(Row(s, 16, 42, 50), " " + kOpen + " OFF " + kClose + " ");
    EXPECT_EQ(Attr(s, 31, 16), 0x70);
    EXPECT_EQ(Attr(s, 42, 16), 0x30);
    EXPECT_EQ(Attr(s, 50, 16), 0x30);
    EXPECT_EQ(Row(s, 24, 9, 70), HelpRowText(kArrows));
    ExpectRestored(before);
}

TEST_F(DialogsTest, ChooseOptionKeys) {
    struct Case { bool current; std::vector<KeyCode> keys; bool answer; };
    // ON and OFF share their first letter, and O then ends on OFF from either starting point.
    // Enter without another key takes the proposed change, so true becomes false and the reverse.
    const Case cases[] = {
        {true, {27}, true},          {false, {27}, false},         {true, {13}, false},
        {false, {13}, true},         {true, {'o', 13}, false},     {false, {'O', 13}, false},
        {true, {Key::Left, 13}, true}, {true, {Key::Right, Key::Right, 13}, false},
        {true, {Key::F10}, true},    {true, {Key::Left, 27}, true},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) testing_support::ScriptKey(*term, k);
        EXPECT_EQ(ChooseOption(c.current, "Beeper", "Pick one", "ON", "OFF"), c.answer)
            << c.current << " " << int(c.keys[0]) << " " << c.keys.size();
        EXPECT_TRUE(term->ScriptDone());
    }
    // Different first letters select their own option.
    term->Type("ra");
    term->Char(13);
    EXPECT_TRUE(ChooseOption(true, "Export layout", "", "Append", "Replace"));
    term->Type("r");
    term->Char(13);
    EXPECT_FALSE(ChooseOption(false, "Export layout", "", "Append", "Replace"));
}

TEST_F(DialogsTest, ChooseOptionClicks) {
    // OFF (B) is proposed; a click on ON selects it, a second click accepts.
    term->Click(33, 16);
    NextClick(36, 16);
    EXPECT_TRUE(ChooseOption(true, "Beeper", "Pick one", "ON", "OFF"));
    // The proposed option is selected from the start, so a single click on it is enough.
    term->Click(45, 16);  // on the selected B: accept
    EXPECT_FALSE(ChooseOption(true, "Beeper", "Pick one", "ON", "OFF"));
    term->Click(45, 16);     // A proposed: select B
    NextClick(70, 20);  // outside: Esc keeps the current value
    EXPECT_FALSE(ChooseOption(false, "Beeper", "Pick one", "ON", "OFF"));
    EXPECT_TRUE(term->ScriptDone());
}

TEST_F(DialogsTest, ChooseOptionWidensForLongLines) {
    F1();
    term->Char(27);
    const std::string l1 = "Send a form feed after each plant printed ?";  // 49 with blanks: half width 28
    // The second line is empty but keeps its place: the options are still on row 16.
    ChooseOption(false, l1, "", "Yes", "No");
    const Screen& s = seen[0];
    EXPECT_EQ(Row(s, 10, 12, 12), "\xC9");
    EXPECT_EQ(Row(s, 10, 68, 68), "\xBB");
    // Three blanks on each side make 43 characters into 49, which start at 40 - 24 = 16.
    EXPECT_EQ(Row(s, 12, 16, 64), "   " + l1 + "   ");
    // A at interior columns 18 to 26 (screen 30 to 38), B from interior column 30 (screen 42).
    EXPECT_EQ(Row(s, 16, 30, 38), " " + kOpen + " Yes " + kClose + " ");
    EXPECT_EQ(Row(s, 16, 42, 49), "   No   ");
}

TEST_F(DialogsTest, AOneLineChoiceBoxStartsOnAAndTellsAnEscApart) {
    // This form names its own help topic and has no current value to propose a change from, so it
    // starts on the first option.
    const OptionBox box{"AppOvr", {"File name already exist"}, "Append", "Replace"};
    Screen before = CurrentScreen();
    F1();
    term->Char(27);
    // The form with a current value returns that value on Esc. Here there is none to fall back on,
    // so None has to be told apart from both options.
    EXPECT_EQ(ChooseOption(box), OptionChosen::None);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seenHelp[0], "AppOvr");
    const Screen& s = seen[0];
    // Half width 19: frame 21 to 59, rows 10 to 16; the options on row 14.
    EXPECT_EQ(Row(s, 10, 21, 39), "\xC9\xCD\xCD Please Select \xCD");
    EXPECT_EQ(Row(s, 16, 21, 21), "\xC8");
    EXPECT_EQ(Row(s, 16, 59, 59), "\xBC");
    EXPECT_EQ(Row(s, 12, 26, 54), "   File name already exist   ");
    EXPECT_EQ(Row(s, 14, 27, 38), " " + kOpen + " Append " + kClose + " ");
    EXPECT_EQ(Row(s, 14, 42, 54), "   Replace   ");
    EXPECT_EQ(Attr(s, 27, 14), 0x30);
    EXPECT_EQ(Attr(s, 42, 14), 0x70);
    ExpectRestored(before);

    struct Case {
        std::vector<KeyCode> keys;
        OptionChosen chosen;
    } cases[] = {
        {{13}, OptionChosen::A},           {{Key::Right, 13}, OptionChosen::B},
        {{'r', 13}, OptionChosen::B},      {{'R', 'a', 13}, OptionChosen::A},
        {{Key::Left, 27}, OptionChosen::None},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) {
            // Codes from 128 up are keys without a character and go in as extended keys; the rest
            // are typed as they are.
            if (k >= 128) Ext(k);
            else term->Char(static_cast<char>(k));
        }
        EXPECT_EQ(ChooseOption(box), c.chosen) << int(c.keys[0]) << " " << c.keys.size();
        EXPECT_TRUE(term->ScriptDone());
    }
    term->Click(45, 14);  // on B: select it
    // The first click moved the selection to B, so the same place clicked again now accepts it.
    NextClick(45, 14);    // on the selected B: take it
    EXPECT_EQ(ChooseOption(box), OptionChosen::B);
    term->Click(30, 14);  // on the selected A: take it
    EXPECT_EQ(ChooseOption(box), OptionChosen::A);
    term->Click(40, 15);  // inside the box, on no option: nothing
    NextClick(70, 20);    // outside: neither
    EXPECT_EQ(ChooseOption(box), OptionChosen::None);
    EXPECT_TRUE(term->ScriptDone());
}

// ---- SelectPlants ----

namespace {
// The hooks read these, so a test can empty or fill a set of plants even after SetUp has installed
// them.
bool tagEmpty = true, searchEmpty = true;
int32_t plants = 0;
}  // namespace

class SelectPlantsTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        tagEmpty = true;
        searchEmpty = true;
        plants = 12;
        UiHooks.TagListEmpty = [] { return tagEmpty; };
        UiHooks.SearchListEmpty = [] { return searchEmpty; };
        UiHooks.PlantCount = [] { return plants; };
    }
};

TEST_F(SelectPlantsTest, DrawsThreeOptionsWithAllPlantsChosen) {
    SearchListMark();
    Screen before = CurrentScreen();
    F1();
    term->Char(13);
    // Neither a valid choice nor the 0 given for Esc, so the check shows that SelectPlants wrote
    // the result.
    int choice = -1;
    EXPECT_TRUE(SelectPlants(13, 8, choice));
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(seenHelp[0], "Select");
    const Screen& s = seen[0];
    // The arguments 13 and 8 are the upper left corner of the frame, which always spans 54 columns
    // and 5 rows here. The options stand two rows below the top, starting three columns in.
    EXPECT_EQ(Row(s, 8, 13, 31), "\xC9\xCD\xCD Please Select \xCD");
    EXPECT_EQ(Row(s, 12, 66, 66), "\xBC");
    EXPECT_EQ(Row(s, 10, 16, 31), " " + kOpen + " All Plants " + kClose + " ");
    EXPECT_EQ(Row(s, 10, 33, 46), "   Tag List   ");
    EXPECT_EQ(Row(s, 10, 47, 63), "   Search List   ");
    EXPECT_EQ(Attr(s, 16, 10), 0x30);
    EXPECT_EQ(Attr(s, 33, 10), 0x70);
    EXPECT_EQ(Row(s, 24, 9, 70), HelpRowText(kArrows));
    ExpectRestored(before);
}

TEST_F(SelectPlantsTest, EnterNeedsPlantsInTheChosenSet) {
    // Empty Tag List: message 5, and the dialog stays open.
    term->Char('t');
    term->Char(13);
    // This key goes to the message box. Only after it do the F1 and the Esc reach the selection
    // dialog, which has stayed open.
    term->Char(' ', 100);  // closes the message
    F1();
    term->Char(27);
    int choice = -1;
    EXPECT_FALSE(SelectPlants(13, 8, choice));
    EXPECT_EQ(choice, 0);
    EXPECT_NE(FindShown(9, 30, "  Tag List is empty  "), nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Attr(seen[0], 33, 10), 0x30);  // still on Tag List

    struct Case { std::vector<KeyCode> keys; int message; };
    // Search List gives message 1. Enter alone tests All Plants, the option selected on opening,
    // which gives message 2 once the plant count is 0.
    const Case empties[] = {{{'s', 13}, 1}, {{13}, 2}};
    plants = 0;
    for (const Case& c : empties) {
        // Earlier boxes must be forgotten, so that only the message of this case can be found.
        recorder.snapshots.clear();
        for (KeyCode k : c.keys) testing_support::ScriptKey(*term, k);
        term->Char(' ', 100);
        term->Char(27);
        EXPECT_FALSE(SelectPlants(13, 8, choice));
        std::string text = "  " + MessageText(c.message) + "  ";
        EXPECT_NE(FindShown(9, MessageColumn(text), text), nullptr) << c.message;
    }
}

TEST_F(SelectPlantsTest, KeysChooseAndWrap) {
    tagEmpty = false;
    searchEmpty = false;
    struct Case { std::vector<KeyCode> keys; int choice; };
    // The options form a ring of three: Left from All Plants gives 3, and Right from Search List
    // gives 1. Letters work in either case.
    const Case cases[] = {{{'t', 13}, 2}, {{'S', 13}, 3}, {{'s', 'a', 13}, 1}, {{Key::Left, 13}, 3},
                          {{Key::Right, 13}, 2}, {{'s', Key::Right, 13}, 1}, {{Key::Right, Key::Right, Key::Left, 13}, 2}};
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) testing_support::ScriptKey(*term, k);
        int choice = -1;
        EXPECT_TRUE(SelectPlants(13, 8, choice));
        EXPECT_EQ(choice, c.choice) << int(c.keys[0]) << " " << c.keys.size();
        EXPECT_TRUE(term->ScriptDone());
    }
    Ext(Key::F10);
    int choice = -1;
    EXPECT_FALSE(SelectPlants(13, 8, choice));
    EXPECT_EQ(choice, 0);
}

TEST_F(SelectPlantsTest, Clicks) {
    tagEmpty = false;
    int choice = -1;
    // d = column - x: 20 to 33 is Tag List. First click chooses, second accepts.
    term->Click(13 + 20, 10);
    // Offsets 20 and 33 are the two end cells of the Tag List label, columns 33 and 46, so both
    // ends are tested to count.
    NextClick(13 + 33, 10);
    EXPECT_TRUE(SelectPlants(13, 8, choice));
    EXPECT_EQ(choice, 2);
    // A click on the chosen All Plants accepts it.
    term->Click(13 + 3, 10);
    EXPECT_TRUE(SelectPlants(13, 8, choice));
    EXPECT_EQ(choice, 1);
    // Outside the frame: Esc. Inside but off the options: nothing.
    term->Click(13 + 50, 10);
    NextClick(13 + 34, 10);  // Search List chosen
    NextClick(5, 20);
    EXPECT_FALSE(SelectPlants(13, 8, choice));
    // Esc sets the result back to 0, although the variable held 1 from the call before and Search
    // List was selected.
    EXPECT_EQ(choice, 0);
    // Accepting an empty set by click shows its message, as Enter does.
    term->Click(13 + 34, 10);
    // The set is still empty, so accepting it opens the message. The blank closes that, and the
    // Esc then leaves the dialog.
    NextClick(13 + 34, 10);
    term->Char(' ', 100);
    term->Char(27);
    EXPECT_FALSE(SelectPlants(13, 8, choice));
    EXPECT_NE(FindShown(9, 28, "  Search List is empty  "), nullptr);
}

// ---- Beep ----

TEST_F(DialogsTest, BeepSoundsTheConfiguredToneOrNothing) {
    uint32_t t = term->NowMs();
    Beep(500);
    EXPECT_TRUE(term->Sounds().empty());
    // Without a tone the call must not wait out its 500 ms either; a negative tone counts as no
    // tone as well.
    EXPECT_EQ(term->NowMs(), t);
    Config.BeeperTone = -5;
    Beep(500);
    EXPECT_TRUE(term->Sounds().empty());
    Config.BeeperTone = 1000;
    Beep(250);
    ASSERT_EQ(term->Sounds().size(), 2u);
    EXPECT_EQ(term->Sounds()[0].hertz, 1000u);
    // The end of a beep is recorded as a change to 0 hertz, which is why one beep makes two
    // entries.
    EXPECT_EQ(term->Sounds()[1].hertz, 0u);
    EXPECT_EQ(term->Sounds()[1].atMs - term->Sounds()[0].atMs, 250u);
}

TEST_F(DialogsTest, WithToneZeroNoBoxWaitsForItsBeep) {
    uint32_t t = term->NowMs();
    PleaseWaitOpen("Working");
    EXPECT_EQ(term->NowMs(), t);
    // Leaves the beep as the only thing that could take time in PleaseWaitClose, since the three
    // second minimum is skipped.
    StartOptions.Debug = true;
    PleaseWaitClose(3);
    EXPECT_EQ(term->NowMs(), t);
}

TEST_F(DialogsTest, TheLongestQuestionKeepsItsBoxOnTheScreen) {
    const std::string q(79, 'q');
    F1();
    term->Char(27);
    AskYesNo(q);
    const Screen& s = seen[0];
    EXPECT_EQ(Row(s, 10, 1, 1), "\xC9");
    EXPECT_EQ(Row(s, 10, 79, 79), "\xBB");
    // The frame is held to columns 1 to 79, which leaves 77 cells inside, so two of the 79
    // characters are cut off.
    EXPECT_EQ(Row(s, 12, 2, 78), std::string(77, 'q'));
    EXPECT_EQ(Row(s, 12, 79, 80), "\xBA ");
    EXPECT_EQ(Row(s, 14, 31, 39), "   Yes   ");
    // Column 80 still gets the blank right margin, while on the left the frame starts in column 1
    // and leaves no room for one.
    EXPECT_EQ(Row(s, 11, 80, 80), " ");
}

namespace {
// A clock whose tick count starts just before midnight and restarts from 0.
class MidnightClock : public plat::HeadlessBackend {
public:
    // Shifts the real count by 20 ticks before the end of the day: 0 becomes kTicksPerDay - 20, 20
    // becomes 0 and 55 becomes 35.
    uint32_t TickCount() override { return (plat::HeadlessBackend::TickCount() + kTicksPerDay - 20) % kTicksPerDay; }
};
}  // namespace

TEST_F(DialogsTest, PleaseWaitCountsOnAcrossMidnight) {
    MidnightClock clock;
    // Takes the place of the fixture's recorder, so the dialog reads its time from this clock.
    plat::Install(&clock);
    PleaseWaitOpen("Working");
    // The start tick is larger than the ticks read after midnight, so the elapsed time has to be
    // taken across the restart, or the wait would end at the wrong tick.
    PleaseWaitClose(3);
    // 55 ticks from the opening, 20 of them before midnight.
    EXPECT_EQ(plat::TickCount(), 35u);
    EXPECT_EQ(OpenWindowCount(), 0);
    // The clock is a local object, so the recorder must be back in place before the test returns
    // and the clock is destroyed.
    plat::Install(&recorder);
}
