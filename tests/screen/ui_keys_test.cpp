// The key reader: key codes, hot keys and their guards, the debug and memory
// displays, the Alt hold, and the mouse with its click and hold timing.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/exit.h"
#include "screen/ui_fixture.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;
using namespace ui_testing;

namespace {

// Which hook ran, in order.
std::vector<std::string> calls;

// The lambdas write to a list at file level, so they need no capture. Clearing it here keeps one
// test's records out of the next.
void InstallRecordingHooks() {
    calls.clear();
    // The help context is joined on at the moment of the call, so a test sees which topic was
    // current when help was asked for: with "1000" set, the entry reads "help:1000".
    UiHooks.ShowHelp = [] { calls.push_back("help:" + HelpContext); };
    UiHooks.OpenNotePad = [] { calls.push_back("notepad"); };
    UiHooks.SaveAllFiles = [] { calls.push_back("save"); };
    UiHooks.QuitProgram = [] { calls.push_back("quit"); };
    UiHooks.TagListBox = [] { calls.push_back("taglist"); };
    UiHooks.UnloadOptionalTexts = [] { calls.push_back("unload"); };
}

// Base for the key tests: keys are scripted on the headless backend, ReadKey or PollMouse consumes
// them, and the calls list shows what ran meanwhile. Tests that need another action replace a
// single hook after set-up.
class KeysTest : public UiTest {
protected:
    // The base set-up goes first because it installs the recorder and resets the globals and UI
    // records; the recording hooks are laid on top of that clean state.
    void SetUp() override {
        UiTest::SetUp();
        InstallRecordingHooks();
    }
    // The key whose KeyCode is code.
    void Ext(KeyCode code, uint32_t delayMs = 0) { testing_support::ScriptKey(*term, code, delayMs); }
};

}  // namespace

// A BIOS pair holds the scan code in its high byte and the character in its low byte. With a
// character present the scan code is dropped, so 0x1E61 gives 'a'. With a zero low byte the result
// is 0x100 plus the scan code, so 0x7300 gives 0x173. The marker for a character outside the code
// page has a code of its own.
TEST(KeyCodes, BiosPairsFoldIntoCharactersAndExtendedKeys) {
    struct Case { uint16_t bios; KeyCode code; };
    const Case cases[] = {
        {0x1E61, 'a'},         {0x1C0D, 13},          {0x0E08, 8},           {0x0F09, 9},
        {0x011B, 27},          {0x1519, 25},          {0x3B00, Key::F1},     {0x4300, Key::F9},
        {0x4400, Key::F10},    {0x4700, Key::Home},   {0x4800, Key::Up},     {0x4900, Key::PgUp},
        {0x4B00, Key::Left},   {0x4D00, Key::Right},  {0x4F00, Key::End},    {0x5000, Key::Down},
        {0x5100, Key::PgDn},   {0x5200, Key::Ins},    {0x5300, Key::Del},    {0x0F00, Key::ShiftTab},
        {0x1000, Key::AltQ},   {0x2D00, Key::AltX},   {0x3100, Key::AltN},   {0x2E00, Key::AltC},
        {0x7300, 0x173},       {0x7400, 0x174},       {0x7800, 0x178},       {0x7900, 0x179},
        {0x8600, Key::F12},    {0x8500, 0x185},       {0x0000, 0},           {0x00E1, 225},
        // Characters of the upper half stay characters, apart from every key.
        {0x0090, 144},         {0x0094, 148},         {0x00A1, 161},         {0x00FF, 255},
        {plat::kBiosNotInCodePage, Key::NotInCodePage},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromBios(c.bios), c.code) << std::hex << c.bios;
    // No character shares a code with a key that gives none.
    for (int ch = 1; ch < 256; ++ch)
        for (int scan = 1; scan < 256; ++scan)
            ASSERT_NE(KeyCodeFromBios(static_cast<uint16_t>(ch)), KeyCodeFromBios(static_cast<uint16_t>(scan << 8)));
}

// Codes above the ASCII letters must pass through unchanged, both a character such as 225 and an
// extended key, since changing one could turn it into a different key.
TEST(KeyCodes, UpperCaseTouchesOnlyLetters) {
    EXPECT_EQ(KeyUpper('y'), 'Y');
    EXPECT_EQ(KeyUpper('Y'), 'Y');
    EXPECT_EQ(KeyUpper('1'), '1');
    EXPECT_EQ(KeyUpper(225), 225);
    EXPECT_EQ(KeyUpper(Key::Left), Key::Left);
}

TEST(KeyCodes, TicksBetweenSurvivesTheMidnightWrap) {
    EXPECT_EQ(TicksBetween(100, 150), 50u);
    // Ten ticks are left before the day's count starts again at 0 and five follow, which makes 15.
    EXPECT_EQ(TicksBetween(kTicksPerDay - 10, 5), 15u);
    // Here the 32-bit counter itself wraps: 16 ticks up to the wrap and 16 after it give 0x20.
    EXPECT_EQ(TicksBetween(0xFFFFFFF0u, 0x10), 0x20u);
}

// F10 is translated on the way out, so callers need to test for Esc alone. An extended key without
// a hot-key meaning, such as Alt 1, comes back as its folded code.
TEST_F(KeysTest, ReadKeyReturnsKeysAndGivesF10AsEsc) {
    term->Char('q');
    Ext(Key::F10);
    Ext(Key::Down);
    term->Extended(0x78);  // Alt 1
    EXPECT_EQ(ReadKey(), 'q');
    EXPECT_EQ(ReadKey(), Key::Esc);
    EXPECT_EQ(ReadKey(), Key::Down);
    EXPECT_EQ(ReadKey(), ExtendedKey(0x78));
}

// A 'z' is queued behind each hot key. If the hot key is used up, the same ReadKey call goes on
// and returns the 'z'; Alt X is the one that comes back itself, after its action has run.
TEST_F(KeysTest, HotKeysRunTheirActionAndMostAreUsedUp) {
    struct Case { KeyCode key; std::string call; bool returned; };
    const Case cases[] = {
        {Key::AltH, "help:1000", false}, {Key::F1, "help:1000", false}, {Key::AltN, "notepad", false},
        {Key::F2, "notepad", false},     {Key::AltS, "save", false},    {Key::F3, "save", false},
        {Key::AltQ, "quit", false},      {Key::F4, "quit", false},      {Key::AltX, "quit", true},
        {Key::AltT, "taglist", false},   {Key::F5, "taglist", false},
    };
    for (const Case& c : cases) {
        calls.clear();
        HelpContext = "1000";
        Ext(c.key);
        term->Char('z');
        EXPECT_EQ(ReadKey(), c.returned ? c.key : 'z') << int(c.key);
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << int(c.key);
        // A returned Alt X leaves its 'z' in the queue. Reading it here proves nothing was lost
        // and starts the next case with an empty queue.
        if (c.returned) {
            EXPECT_EQ(ReadKey(), 'z');
        }
    }
}

TEST_F(KeysTest, AGuardedHotKeyDoesNothingButIsStillUsedUp) {
    // The pointer to member names the single flag that blocks the key, so one loop can cover all
    // four guards.
    struct Case { KeyCode key; bool ReentryGuardsRecord::*guard; bool returned; };
    const Case cases[] = {
        {Key::AltN, &ReentryGuardsRecord::NotePadOpen, false}, {Key::F2, &ReentryGuardsRecord::NotePadOpen, false},
        {Key::AltS, &ReentryGuardsRecord::SaveOpen, false},    {Key::F3, &ReentryGuardsRecord::SaveOpen, false},
        {Key::AltQ, &ReentryGuardsRecord::QuitOpen, false},    {Key::F4, &ReentryGuardsRecord::QuitOpen, false},
        {Key::AltX, &ReentryGuardsRecord::QuitOpen, true},     {Key::AltT, &ReentryGuardsRecord::TagListOpen, false},
        {Key::F5, &ReentryGuardsRecord::TagListOpen, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        // A fresh record drops the flag of the previous case, so the key is tested against its own
        // guard and no other.
        Guards = ReentryGuardsRecord{};
        Guards.*c.guard = true;
        Ext(c.key);
        term->Char('z');
        EXPECT_EQ(ReadKey(), c.returned ? c.key : 'z') << int(c.key);
        EXPECT_TRUE(calls.empty()) << int(c.key);
        // Takes the 'z' that Alt X left behind, which would otherwise be read as the next case's
        // first key.
        if (c.returned) ReadKey();
    }
    // Help has no guard.
    Guards = ReentryGuardsRecord{true, true, true, true};
    // With all four guards set, F1 still reaches the help hook: one call is recorded and the key
    // is used up as usual.
    Ext(Key::F1);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(KeysTest, AltXReturnsToTheScreenWhenQuitIsAnsweredNo) {
    // A quit action that asks and is answered No returns; the screen gets Alt X.
    UiHooks.QuitProgram = [] {
        // The question reads its answer while the outer ReadKey is still running, so both take
        // keys from the same script and the order of the scripted keys matters.
        calls.push_back(AskYesNo("Do you want to quit ?") ? "yes" : "no");
    };
    Ext(Key::AltX);
    // The answer comes 100 ms after Alt X, when the question is already waiting for it. It is
    // consumed there and does not come out of the outer ReadKey.
    term->Char('n', 100);
    EXPECT_EQ(ReadKey(), Key::AltX);
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
    // The box is gone once ReadKey has returned, so it is looked up among the presented screens.
    // The 21 characters start at column 30 and end at 50, centred on the 80 columns.
    EXPECT_NE(FindShown(12, 30, "Do you want to quit ?"), nullptr);
}

TEST_F(KeysTest, NotePadTurnedOffShowsMessage10) {
    // With the option off, the key is still used up, but a message box takes the place of the
    // hook. That box needs a key of its own, hence the space scripted before the 'z'.
    StartOptions.NotePadOn = false;
    Ext(Key::AltN);
    term->Char(' ', 100);  // closes the message box
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(FindShown(9, 21, "  NotePad feature has been turned OFF  "), nullptr);
}

TEST_F(KeysTest, ClicksInTheTopCornersOpenNotePadAndHelp) {
    InitMouse();
    struct Case { int column, row; std::string call; };
    // The cells probe the edges of both corners: column 10 is the last one for the note pad,
    // column 74 stands at the start of the help corner, and row 3 still belongs to the top band.
    const Case cases[] = {{1, 1, "notepad"}, {10, 3, "notepad"}, {74, 2, "help:"}, {80, 1, "help:"}};
    for (const Case& c : cases) {
        calls.clear();
        term->Click(c.column, c.row);
        // A click in a corner is used up like a hot key, so ReadKey needs a further key before it
        // can return.
        term->Char('z', 100);
        EXPECT_EQ(ReadKey(), 'z') << c.column << "," << c.row;
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.column << "," << c.row;
    }
    // Elsewhere a click is returned with the pointer cell.
    calls.clear();
    // Column 11 is one past the note pad corner. The later click at column 5, row 4 is one row
    // below it. Both come back as plain clicks and run no hook.
    term->Click(11, 2);
    EXPECT_EQ(ReadKey(), Key::Click);
    EXPECT_EQ(Mouse.Column, 11);
    EXPECT_EQ(Mouse.Row, 2);
    term->Click(5, 4);
    EXPECT_EQ(ReadKey(), Key::Click);
    EXPECT_TRUE(calls.empty());
}

TEST_F(KeysTest, DebugShowsTheHelpContextAndAcceptsTheDebugKeys) {
    StartOptions.Debug = true;
    Config.BeeperTone = 880;
    HelpContext = "2300";
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    // The corner is eight cells wide: a space, the four characters of the context and three spaces
    // of padding, all in attribute 0x03.
    EXPECT_EQ(RowText(1, 1, 8), " 2300   ");
    EXPECT_EQ(AttrAt(1, 1), 0x03);
    EXPECT_EQ(AttrAt(8, 1), 0x03);

    // Alt K unloads the optional texts and beeps for 200 ms; it is returned.
    Ext(Key::AltK);
    uint32_t before = term->NowMs();
    EXPECT_EQ(ReadKey(), Key::AltK);
    EXPECT_EQ(calls, std::vector<std::string>{"unload"});
    // One beep leaves two entries in the sound list, the tone and then a 0 Hz entry for silence.
    // The length of the beep is the time between those two.
    ASSERT_GE(term->Sounds().size(), 2u);
    EXPECT_EQ(term->Sounds().back().hertz, 0u);
    EXPECT_EQ(term->Sounds().back().atMs - term->Sounds()[term->Sounds().size() - 2].atMs, 200u);
    EXPECT_GE(term->NowMs() - before, 200u);

    // Alt F ends the program at once with a cleared screen.
    Ext(Key::AltF);
    // On the headless backend the end of the program arrives as an exception carrying the exit
    // code, so the test can go on. Reaching the statement after ReadKey means that the key was
    // returned instead.
    try {
        ReadKey();
        FAIL() << "Alt F returned";
    } catch (const plat::ProgramExited& e) {
        EXPECT_EQ(e.code, 0);
    }
    // Row 1 held the debug corner a moment ago, so a blank row shows that the screen was cleared
    // before the exit.
    EXPECT_EQ(RowText(1), std::string(80, ' '));
}

// Typed as text, no character of the upper half is a hot key, debug keys
// included: E acute (144) is not Alt Q, o umlaut (148) not Alt T, i acute (161)
// not Alt F; each comes back as itself and nothing runs, beeps or is drawn.
TEST_F(KeysTest, NoUpperHalfCharacterIsAHotKey) {
    StartOptions.Debug = true;
    Config.BeeperTone = 880;
    struct Case { uint8_t ch; KeyCode notKey; };
    // Each character here is the key's scan code with the top bit set: Alt Q has scan code 0x10
    // and is paired with 0x90, F1 has 0x3B and is paired with 0xBB. F12's scan code 0x86 has that
    // bit already. Codes that marked extended keys in this way would collide with the characters.
    const Case named[] = {{0x90, Key::AltQ}, {0x94, Key::AltT}, {0xA1, Key::AltF}, {0x97, Key::AltI},
                          {0xA5, Key::AltK}, {0xA3, Key::AltH}, {0x9F, Key::AltS}, {0xB1, Key::AltN},
                          {0xAD, Key::AltX}, {0xBB, Key::F1}, {0xC4, Key::F10}, {0x86, Key::F12}};
    for (const Case& c : named) EXPECT_NE(KeyCode{c.ch}, c.notKey) << int(c.ch);
    for (int ch = 128; ch <= 255; ++ch) {
        calls.clear();
        term->Char(static_cast<char>(ch));
        // Taking 161 for Alt F would end the program by an exception; the wrapper turns that into
        // a failure of this test at the character that caused it.
        ASSERT_NO_THROW(EXPECT_EQ(ReadKey(), ch));
        EXPECT_TRUE(calls.empty()) << ch;
    }
    EXPECT_TRUE(term->Sounds().empty());
    // Row 1 is left out because debug mode writes the help context there on purpose.
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
}

// A character the code page lacks never reaches a screen: the key reader
// beeps and reads on.
TEST_F(KeysTest, CharacterOutsideTheCodePageIsRefusedWithABeep) {
    Config.BeeperTone = 880;
    // The raw BIOS pair is queued here, since there is no character that could be typed through
    // Char.
    term->Key(plat::kBiosNotInCodePage);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    // Two entries mean exactly one beep: 880 Hz, then silence 50 ms later, a quarter of the length
    // of the Alt K beep.
    ASSERT_EQ(term->Sounds().size(), 2u);
    EXPECT_EQ(term->Sounds()[0].hertz, 880u);
    EXPECT_EQ(term->Sounds()[1].atMs - term->Sounds()[0].atMs, 50u);
    EXPECT_TRUE(calls.empty());
}

// The same keys that act in debug mode are ordinary extended keys without it: no exit, no
// unloading, no box. Row 1 is checked as well, because the debug corner must not be drawn either.
TEST_F(KeysTest, DebugKeysWithoutDebugAreOnlyReturned) {
    Ext(Key::AltF);
    Ext(Key::AltK);
    Ext(Key::AltI);
    EXPECT_EQ(ReadKey(), Key::AltF);
    EXPECT_EQ(ReadKey(), Key::AltK);
    EXPECT_EQ(ReadKey(), Key::AltI);
    EXPECT_TRUE(calls.empty());
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(RowText(r), std::string(80, ' ')) << r;
}

TEST_F(KeysTest, AltIShowsTheBookDataBox) {
    StartOptions.Debug = true;
    // The hook supplies the record that the box displays. The values are chosen so that the
    // number, yes/no and text fields can each be recognised on the screen.
    UiHooks.BookData = [] {
        BookDataRecord b;
        b.CustomerNumber = 7;
        b.BookNumber = 254;
        b.Protected = true;
        b.DirectoryName = "ROSES";
        b.Title = "Old Roses";
        b.CompileDate = "May 1,2024";
        return b;
    };
    Ext(Key::AltI);
    term->Char(' ', 100);
    EXPECT_EQ(ReadKey(), Key::AltI);
    // The frame's left edge is at column 10. A title follows the corner and two line characters,
    // so its leading space falls on column 13.
    const Snapshot* shown = FindShown(6, 13, " Book Data ");
    ASSERT_NE(shown, nullptr);
    const char* lines[6] = {"Customer Number : 7", "    Book Number : 254", " Protected Book : YES",
                            " Directory Name : ROSES", "     Book Title : Old Roses",
                            "   Compile Date : May 1,2024"};
    for (int i = 0; i < 6; ++i) {
        std::string want = lines[i];
        // The six lines stand in rows 8 to 13 from column 12. The end column is inclusive, so a
        // text of n characters ends at column 11 + n.
        EXPECT_EQ(ScreenRowText(shown->screen, 8 + i, 12, 11 + static_cast<int>(want.size())), want);
        // The screen array counts from 0, so index 11 is column 12, the first cell of the text.
        EXPECT_EQ(shown->screen[8 + i - 1][11].attr, 0x0E);
    }
    EXPECT_EQ(ScreenRowText(shown->screen, 6, 10, 10), "\xC9");
    // The box names no help topic: the DEBUG corner shows its key, one character 0.
    EXPECT_EQ(ScreenRowText(shown->screen, 1, 1, 5), std::string(" \0   ", 5));
    EXPECT_EQ(ScreenRowText(shown->screen, 15, 70, 70), "\xBC");
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(KeysTest, MemoryDisplayShowsSavedScreensAndTheLargestBlock) {
    StartOptions.MemoryDisplay = true;
    plat::SetMemoryBudget(100000);
    PushWindow("x");
    term->Char('z');
    ReadKey();
    EXPECT_EQ(RowText(25, 1, 12), "   Scrn #  1");
    // The pushed window holds 4024 bytes of the 100000, which leaves 95976. The cells of an 80 by
    // 25 screen account for 4000 of them at two bytes each.
    EXPECT_EQ(RowText(3, 1, 18), "  Memory :   95976");
    EXPECT_EQ(AttrAt(1, 25), 0x04);
    EXPECT_EQ(AttrAt(18, 3), 0x04);
    EXPECT_EQ(CharAt(1, 3), ' ');
    PopWindow();
}

// ---- Alt hold ----

TEST_F(KeysTest, HoldingAltShowsTheHotKeysBoxUntilAltIsReleased) {
    MainFrame(1);
    // Opening a window draws this mark before the screen is saved. Drawing it now puts it into the
    // reference copy too; otherwise the comparison at the end would differ in row 23.
    SearchListMark();
    Screen before = CurrentScreen();
    term->HoldAlt(1500);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    const Snapshot* shown = FindShown(6, 18, " Hot Keys ");
    ASSERT_NE(shown, nullptr);
    // A tick lasts about 54.9 ms, so 20 ticks are just over 1098 ms. The upper limit of 1200 ms
    // catches a box that comes late.
    EXPECT_GE(shown->atMs, 1098u);  // 20 ticks
    EXPECT_LT(shown->atMs, 1200u);
    const char* lines[6] = {"Alt H : Help                       [F1] ", "Alt N : Note Pad                   [F2] ",
                            "Alt S : Save & Continue            [F3] ", "Alt Q : Save & Quit                [F4] ",
                            "Alt T : Tag List (Display)         [F5] ", "  ESC : I am done with this ...    [F10]"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ScreenRowText(shown->screen, 8 + i, 20, 59), lines[i]);
    EXPECT_EQ(shown->screen[7][19].attr, 0x0E);
    EXPECT_EQ(ScreenRowText(shown->screen, 6, 15, 15), "\xC9");
    EXPECT_EQ(ScreenRowText(shown->screen, 16, 65, 65), "\xBC");
    // Releasing Alt must put back the frame and the mark exactly, cell by cell with attributes,
    // and leave no window open.
    EXPECT_TRUE(CurrentScreen() == before);
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(KeysTest, AShortAltPressShowsNoBox) {
    // 1000 ms is a little over 18 ticks, short of the 20 at which the box appears.
    term->HoldAlt(1000);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_EQ(FindShown(6, 18, " Hot Keys "), nullptr);
}

TEST_F(KeysTest, AltHTypedQuicklyOpensHelpWhenAltIsReleased) {
    // The variables are static so that the hook, a lambda without captures, can reach them.
    static uint32_t helpAt = 0;
    static plat::HeadlessBackend* backend = nullptr;
    backend = term;
    UiHooks.ShowHelp = [] { helpAt = backend->NowMs(); };
    term->PressAlt();
    Ext(Key::AltH, 100);
    // Delays count from the previous event, so Alt goes up at 200 ms. Help must not start before
    // that, although its key arrived at 100 ms.
    term->ReleaseAlt(100);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_GE(helpAt, 200u);
    EXPECT_EQ(FindShown(6, 18, " Hot Keys "), nullptr);
}

TEST_F(KeysTest, AHotKeyReadWhileAltIsStillDownWaitsForItsRelease) {
    // The key is already waiting when ReadKey starts and Alt is held on: the
    // Hot Keys box comes first, and Help runs only once Alt goes up.
    static uint32_t helpAt = 0;
    static bool boxWasShown = false;
    static plat::HeadlessBackend* backend = nullptr;
    static const std::vector<Snapshot>* shown = nullptr;
    backend = term;
    // The hook looks at the recorded screens while it runs, which proves the order: the box had
    // been shown before help was called, not merely at some time during the test.
    shown = &recorder.snapshots;
    // Static variables keep their values when the test is repeated in one process, so they are
    // reset by hand.
    helpAt = 0;
    boxWasShown = false;
    UiHooks.ShowHelp = [] {
        helpAt = backend->NowMs();
        for (const Snapshot& s : *shown)
            if (ScreenRowText(s.screen, 6, 18, 27) == " Hot Keys ") boxWasShown = true;
    };
    Ext(Key::AltH);
    term->PressAlt();
    term->ReleaseAlt(1500);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_GE(helpAt, 1500u);
    EXPECT_TRUE(boxWasShown);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(KeysTest, F12ShowsTheHotKeysBoxUntilAKeyWhichIsDropped) {
    term->Extended(0x86);
    // Esc closes the box after two seconds and is dropped, so the caller does not see it as a wish
    // to leave. ReadKey returns the 'z' behind it.
    term->Char(27, 2000);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    const Snapshot* shown = FindShown(6, 18, " Hot Keys ");
    ASSERT_NE(shown, nullptr);
    // The box says where F12 stands in for holding Alt.
    EXPECT_EQ(ScreenRowText(shown->screen, 15, 20, 63), "  F12 : this box, where Alt held is not seen");
    EXPECT_EQ(shown->screen[14][19].attr, 0x0E);
    EXPECT_EQ(RowText(6, 18, 27), std::string(10, ' '));
}

// ---- mouse ----

TEST_F(KeysTest, InitMouseShowsThePointerAndPlacesIt) {
    InitMouse();
    EXPECT_TRUE(Mouse.MousePresent);
    EXPECT_TRUE(term->PointerVisible());
    // Polling with no button event returns 0 but still refreshes the pointer cell, which the next
    // two checks rely on.
    EXPECT_EQ(PollMouse(), 0);
    EXPECT_EQ(Mouse.Column, 2);
    EXPECT_EQ(Mouse.Row, 13);
    HidePointer();
    HidePointer();
    EXPECT_FALSE(term->PointerVisible());
    ShowPointer();  // hides do not nest
    EXPECT_TRUE(term->PointerVisible());
}

TEST_F(KeysTest, PointerCellsAreLimitedToTheDriverRanges) {
    InitMouse();
    // Column 80 is cut to 79, while row 25 is within the range and stays as it is.
    term->MoveMouse(80, 25);
    PollMouse();
    EXPECT_EQ(Mouse.Column, 79);
    EXPECT_EQ(Mouse.Row, 25);
}

TEST_F(KeysTest, PressAndReleaseWithin12TicksIsAClickAndLongerIsAHold) {
    struct Case { uint32_t holdMs; bool click; bool held; };
    // With ticks of about 54.9 ms, 655 ms still lies in tick 11 and counts as a click, while 660
    // ms has reached tick 12 and does not. Held codes begin at 13 ticks, about 714 ms, so a press
    // of 700 ms yields neither.
    const Case cases[] = {{50, true, false},   {600, true, false},  {655, true, false},
                          {660, false, false}, {700, false, false}, {1000, false, true}};
    for (const Case& c : cases) {
        // A fresh clock for each case, so that the press falls on tick 0.
        plat::HeadlessBackend local;
        plat::Install(&local);
        InitMouse();
        local.MouseDown(30, 10);
        local.MouseUp(c.holdMs);
        std::map<KeyCode, int> seen;
        // Polls every 5 ms of simulated time until the script has run out and the button is seen
        // to be up. The count for each code shows a click reported twice as well as one missed.
        do {
            ++seen[PollMouse()];
            local.DelayMs(5);
        } while (!local.ScriptDone() || Mouse.Down);
        ++seen[PollMouse()];
        EXPECT_EQ(seen[Key::Click], c.click ? 1 : 0) << c.holdMs;
        EXPECT_EQ(seen[Key::Held] > 0, c.held) << c.holdMs;
        // The local backend is destroyed at the end of this pass, so the recorder must be
        // installed again before then, or the platform layer would keep a pointer to a dead
        // object.
        plat::Install(&recorder);
    }
}

TEST_F(KeysTest, HoldingTheButtonGivesAStreamOfHeldCodes) {
    InitMouse();
    term->MouseDown(40, 12);
    term->MouseUp(2000);
    term->Char('z');
    int held = 0;
    KeyCode k;
    while ((k = ReadKey()) == Key::Held) ++held;
    // The first code that is not a held one is the 'z', so the release at the end of a long hold
    // does not add a click.
    EXPECT_EQ(k, 'z');
    EXPECT_GT(held, 100);  // one per poll from 13 ticks until the release
}

TEST_F(KeysTest, ScrollBoxHitSplitsTheBoxAtItsMiddleRow) {
    InitMouse();
    struct Case { int column, row; KeyCode result; uint32_t waited; };
    // The box covers columns 10 to 30 and rows 5 to 15, so its middle row is 10: row 9 gives Up,
    // row 10 already gives Down. A hit waits 60 ms, which paces repeated scrolling; a miss gives
    // Esc with no wait.
    const Case cases[] = {{10, 5, Key::Up, 60}, {30, 9, Key::Up, 60}, {20, 10, Key::Down, 60},
                          {20, 15, Key::Down, 60}, {9, 10, Key::Esc, 0}, {20, 16, Key::Esc, 0}};
    for (const Case& c : cases) {
        Mouse.Column = c.column;
        Mouse.Row = c.row;
        uint32_t before = term->NowMs();
        EXPECT_EQ(ScrollBoxHit(10, 5, 30, 15), c.result) << c.column << "," << c.row;
        EXPECT_EQ(term->NowMs() - before, c.waited);
    }
}

TEST_F(KeysTest, WithoutAMouseDriverNoMouseCodeIsEverReturned) {
    // The driver has to be absent before InitMouse runs, since that call is what sets
    // MousePresent.
    term->SetMousePresent(false);
    InitMouse();
    EXPECT_FALSE(Mouse.MousePresent);
    EXPECT_FALSE(term->PointerVisible());
    // With a mouse, this click would open the note pad and the hold after it would give held
    // codes. Here ReadKey passes over both and returns the key.
    term->Click(5, 2);
    term->MouseDown(40, 12, 100);
    term->MouseUp(2000);
    term->Char('z');
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(PollMouse(), 0);
}

TEST_F(KeysTest, AnyKeyOrClickTakesAKeyOrAClickButRunsNoHotKey) {
    InitMouse();
    // With nothing pending the check returns false at once; it is the Wait variant that blocks.
    EXPECT_FALSE(AnyKeyOrClick());
    Ext(Key::F1);
    EXPECT_TRUE(AnyKeyOrClick());
    EXPECT_FALSE(term->KeyAvailable());  // both bytes dropped
    EXPECT_TRUE(calls.empty());
    term->Click(40, 12);
    WaitAnyKeyOrClick();
    // The wait ends with the button up, so the same press cannot be taken again by the next
    // reader.
    EXPECT_FALSE(Mouse.Down);
    // A long hold is no click.
    term->MouseDown(40, 12);
    term->MouseUp(1500);
    term->Char('k', 100);
    WaitAnyKeyOrClick();
    // Neither the press nor the held button ends the wait; the key sent 100 ms after the release
    // does.
    EXPECT_GE(term->NowMs(), 1500u);
}
