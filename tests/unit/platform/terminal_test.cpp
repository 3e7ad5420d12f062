// The terminal backend against pipes: what it sends for a present, and how it
// takes keys and mouse reports. The terminal type is xterm-256color.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

class TerminalPipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(in_), 0);
        ASSERT_EQ(pipe(out_), 0);
        fcntl(out_[0], F_SETFL, O_NONBLOCK);
        fcntl(out_[1], F_SETPIPE_SZ, 1 << 20);
        unsetenv("TENDRIL_NO_MOUSE");
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    void TearDown() override {
        plat::Current().Stop();
        for (int fd : {in_[0], in_[1], out_[0], out_[1]}) close(fd);
    }
    void StartTerminal(const char* type = "xterm-256color", int rows = 25) {
        plat::TerminalOptions o;
        o.inputFd = in_[0];
        o.outputFd = out_[1];
        o.terminalType = type;
        o.fixedRows = rows;
        o.fixedColumns = 80;
        o.handleSignals = false;
        o.requireTerminal = false;
        plat::InstallTerminal(o);
        ASSERT_TRUE(plat::Current().Start());
        b = &plat::Current();
        modeAtStart = b->VideoMode();
        b->SetVideoMode(modeAtStart);
        b->SetCursorShape(0x20, 0);
        b->Present();
        Sent();
    }
    std::string Sent() {
        std::string s;
        char buf[65536];
        for (ssize_t n; (n = read(out_[0], buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
        return s;
    }
    void Type(const std::string& bytes) { ASSERT_EQ(write(in_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void Put(int column, int row, uint8_t ch, uint8_t attr) { plat::ScreenMemory[row - 1][column - 1] = {ch, attr}; }

    int in_[2] = {-1, -1};
    int out_[2] = {-1, -1};
    plat::Backend* b = nullptr;
    int modeAtStart = 0;
};

TEST_F(TerminalPipeTest, PresentSendsOnlyWhatChanged) {
    StartTerminal();
    Put(1, 1, 'A', 0x1F);
    Put(2, 1, 0xC4, 0x1F);
    b->Present();
    std::string first = Sent();
    EXPECT_NE(first.find("A\u2500"), std::string::npos) << first;
    EXPECT_NE(first.find("\x1b[97m"), std::string::npos) << first;  // bright white
    EXPECT_NE(first.find("\x1b[44m"), std::string::npos) << first;  // on blue
    b->Present();
    EXPECT_EQ(Sent(), "");
    Put(40, 12, 'z', 0x1F);
    b->Present();
    std::string step = Sent();
    EXPECT_NE(step.find('z'), std::string::npos);
    EXPECT_EQ(step.find('A'), std::string::npos);
    EXPECT_LT(step.size(), 40u) << step;  // a position, colours, one cell, plain colours again
}

TEST_F(TerminalPipeTest, ColoursAndBlinkOfTheAttributeByte) {
    StartTerminal();
    Put(1, 2, 'r', 0x4E);   // yellow on red
    Put(1, 3, 'g', 0x82);   // green on black, blinking
    b->Present();
    std::string s = Sent();
    EXPECT_NE(s.find("\x1b[93m\x1b[41mr"), std::string::npos) << s;
    EXPECT_TRUE(s.find("\x1b[5m") != std::string::npos || s.find("\x1b[0;5m") != std::string::npos) << s;
}

TEST_F(TerminalPipeTest, EightColourTerminalsShowBrightColoursBold) {
    StartTerminal("xterm");
    EXPECT_EQ(modeAtStart, 3);
    Put(1, 2, 'y', 0x1E);   // yellow on blue: bold brown on blue
    b->Present();
    std::string s = Sent();
    EXPECT_NE(s.find("\x1b[0;1m"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[33m"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[44m"), std::string::npos) << s;
}

TEST_F(TerminalPipeTest, TerminalsWithoutColoursAreMonochrome) {
    StartTerminal("vt100");
    EXPECT_EQ(modeAtStart, 7);
    Put(1, 2, 'n', 0x02);   // normal
    Put(1, 3, 'r', 0x70);   // reverse
    Put(1, 4, 'h', 0x0A);   // bright
    b->Present();
    std::string s = Sent();
    EXPECT_EQ(s.find("\x1b[3"), std::string::npos) << s;  // no colour at all
    size_t reverse = s.find("\x1b[0;7m"), bold = s.find("\x1b[0;1m");
    EXPECT_TRUE(reverse != std::string::npos && s.find('r', reverse) < bold) << s;
    EXPECT_TRUE(bold != std::string::npos && s.find('h', bold) != std::string::npos) << s;
}

TEST_F(TerminalPipeTest, CursorShapesAndPosition) {
    StartTerminal();
    b->SetCursorPosition(10, 12);
    b->SetCursorShape(6, 7);   // underline
    b->Present();
    std::string s = Sent();
    EXPECT_NE(s.find("\x1b[12;10H"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[?25h"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[4 q"), std::string::npos) << s;
    b->SetCursorShape(0, 7);   // block
    b->Present();
    EXPECT_NE(Sent().find("\x1b[2 q"), std::string::npos);
    b->SetCursorShape(0x20, 0);  // hidden
    b->Present();
    EXPECT_NE(Sent().find("\x1b[?25l"), std::string::npos);
    b->Present();
    EXPECT_EQ(Sent(), "");
}

TEST_F(TerminalPipeTest, OffTheConsoleASoundIsOneBell) {
    StartTerminal();
    b->Sound(800);
    b->Sound(0);
    EXPECT_EQ(Sent(), "\a");
}

TEST_F(TerminalPipeTest, KeysArriveAsBiosPairs) {
    StartTerminal();
    Type("\x1bOPx\x1b[1;5D\x7f");
    for (uint16_t want : {0x3B00, 0x2D78, 0x7300, 0x0E08}) {
        ASSERT_TRUE(b->KeyAvailable());
        EXPECT_EQ(b->ReadBiosKey(), want);
    }
    EXPECT_FALSE(b->KeyAvailable());
}

// Below 80 x 25 only the request to enlarge shows: keys typed on it would act
// unseen (Alt Q and y quit), so they are refused, one bell for those of a read.
TEST_F(TerminalPipeTest, KeysTypedOnTheRequestToEnlargeAreRefusedWithABell) {
    StartTerminal("xterm-256color", 20);
    Type("p\x1bqy\r");
    EXPECT_FALSE(b->KeyAvailable());
    std::string sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1) << sent;
    b->DelayMs(50);
    EXPECT_FALSE(b->KeyAvailable());
}

// A paste longer than the key buffer waits in the undecoded bytes; a delay
// meanwhile sleeps instead of polling in a busy loop.
TEST_F(TerminalPipeTest, AFullKeyBufferDoesNotTurnADelayIntoABusyLoop) {
    StartTerminal();
    Type(std::string(400, 'a'));
    EXPECT_TRUE(b->KeyAvailable());
    std::clock_t cpuBefore = std::clock();
    b->DelayMs(200);
    double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 100.0);
    int keys = 0;
    while (b->KeyAvailable() && keys < 1000) {
        EXPECT_EQ(b->ReadBiosKey(), 0x1E61);
        ++keys;
    }
    EXPECT_EQ(keys, 400);  // none lost
}

TEST_F(TerminalPipeTest, LoneEscIsAKeyAfterTheEscapeDelay) {
    StartTerminal();
    Type("\x1b");
    EXPECT_FALSE(b->KeyAvailable());
    uint32_t start = b->TickCount();
    while (!b->KeyAvailable() && b->TickCount() - start < 10) b->Idle();
    ASSERT_TRUE(b->KeyAvailable());
    EXPECT_EQ(b->ReadBiosKey(), 0x011B);
}

TEST_F(TerminalPipeTest, PressAndReleaseTogetherAreSeenByTwoPolls) {
    StartTerminal();
    ASSERT_TRUE(b->MouseReset());
    Type("\x1b[<0;20;7M\x1b[<0;20;7m");
    plat::MouseDriverState first = b->MouseState();
    EXPECT_TRUE(first.down);
    EXPECT_EQ(first.x, 19 * 8);
    EXPECT_EQ(first.y, 6 * 8);
    EXPECT_FALSE(b->MouseState().down);
    Type("\x1b[<0;3;3M\x1b[<32;4;3M");  // pressed, then moved with the button held
    EXPECT_TRUE(b->MouseState().down);
    EXPECT_TRUE(b->MouseState().down);
    Type("\x1b[<35;81;30M");  // moved with no button: up; beyond the screen stays on it
    plat::MouseDriverState moved = b->MouseState();
    EXPECT_FALSE(moved.down);
    EXPECT_EQ(moved.x, 79 * 8);
    EXPECT_EQ(moved.y, 24 * 8);
}

// On a terminal larger than the screen a press beside or below it is no press:
// as one on the edge cell it opened Help from right of the menu bar. Its
// release changes nothing, and the next press inside counts again.
TEST_F(TerminalPipeTest, PressesBesideOrBelowTheScreenAreNotClicks) {
    StartTerminal();
    ASSERT_TRUE(b->MouseReset());
    Type("\x1b[<0;20;7M\x1b[<0;20;7m");
    EXPECT_TRUE(b->MouseState().down);
    EXPECT_FALSE(b->MouseState().down);
    for (const char* outside : {"\x1b[<0;95;2M\x1b[<0;95;2m", "\x1b[<0;3;28M\x1b[<0;3;28m",
                                "\x1b[<0;90;29M\x1b[<32;5;5M\x1b[<0;5;5m"}) {
        Type(outside);
        for (int poll = 0; poll < 4; ++poll) EXPECT_FALSE(b->MouseState().down) << outside;
    }
    Type("\x1b[<0;74;2M");
    plat::MouseDriverState inside = b->MouseState();
    EXPECT_TRUE(inside.down);
    EXPECT_EQ(inside.x, 73 * 8);
    EXPECT_EQ(inside.y, 1 * 8);
}

TEST_F(TerminalPipeTest, PointerIsDrawnOverTheScreenNotIntoIt) {
    StartTerminal();
    ASSERT_TRUE(b->MouseReset());
    Put(5, 3, 'k', 0x07);
    b->Present();
    Sent();
    b->MouseSetPosition(4 * 8, 2 * 8);
    b->MouseShowPointer(true, 0xFE);
    b->Present();
    std::string s = Sent();
    EXPECT_NE(s.find("\x1b[93m\x1b[43m\u25A0"), std::string::npos) << s;
    EXPECT_EQ(plat::ScreenMemory[2][4].ch, 'k');
    b->MouseShowPointer(false, 0xFE);
    b->Present();
    EXPECT_NE(Sent().find('k'), std::string::npos);
}

// The driver's ranges keep the pointer in columns 1 to 79: a report from
// column 80 draws it in column 79 and reads as there. A reset gives the whole
// screen back.
TEST_F(TerminalPipeTest, PointerStaysInsideTheDriverRanges) {
    StartTerminal();
    ASSERT_TRUE(b->MouseReset());
    b->MouseSetRange(0, 624, 0, 192);
    b->MouseShowPointer(true, 0xFE);
    Type("\x1b[<35;80;5M");
    plat::MouseDriverState s = b->MouseState();
    EXPECT_EQ(s.x, 624);
    EXPECT_EQ(s.y, 4 * 8);
    b->Present();
    std::string sent = Sent();
    EXPECT_NE(sent.find("\x1b[5;79H"), std::string::npos) << sent;  // row 5, column 79
    EXPECT_EQ(sent.find("\x1b[5;80H"), std::string::npos) << sent;
    b->MouseSetPosition(700, 300);
    EXPECT_EQ(b->MouseState().x, 624);
    EXPECT_EQ(b->MouseState().y, 192);
    ASSERT_TRUE(b->MouseReset());
    Type("\x1b[<35;80;5M");
    EXPECT_EQ(b->MouseState().x, 79 * 8);
}

TEST_F(TerminalPipeTest, AltIsNeverHeldWhereTheTerminalCannotTell) {
    // F12 is passed on as its key; the key reader shows the Hot Keys box for it.
    StartTerminal();
    Type("\x1b[24~\x1bh");
    EXPECT_EQ(b->KeyboardFlags(), 0);
    ASSERT_TRUE(b->KeyAvailable());
    EXPECT_EQ(b->ReadBiosKey(), 0x8600);
    EXPECT_EQ(b->ReadBiosKey(), 0x2300);
}

TEST_F(TerminalPipeTest, NoMouseWhenTheEnvironmentSaysSo) {
    setenv("TENDRIL_NO_MOUSE", "1", 1);
    StartTerminal();
    EXPECT_FALSE(b->MouseReset());
    unsetenv("TENDRIL_NO_MOUSE");
}

TEST_F(TerminalPipeTest, StopLeavesMouseReportingAndTheAlternateScreen) {
    StartTerminal();
    ASSERT_TRUE(b->MouseReset());
    EXPECT_NE(Sent().find("\x1b[?1003h"), std::string::npos);
    b->Stop();
    std::string s = Sent();
    EXPECT_NE(s.find("\x1b[?1003l"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[?1049l"), std::string::npos) << s;
}

TEST_F(TerminalPipeTest, OtherLocalesDrawFramesWithTheLineDrawingSet) {
    setenv("LC_ALL", "C", 1);
    StartTerminal();
    Put(1, 1, 0xC9, 0x07);  // double corner: a single one in the line-drawing set
    Put(2, 1, 0x84, 0x07);  // a umlaut: plain a
    b->Present();
    std::string s = Sent();
    size_t on = s.find("\x1b(0"), corner = s.find("l\x1b(B"), plain = s.find('a', corner);
    EXPECT_TRUE(on != std::string::npos && corner != std::string::npos && on < corner) << s;
    EXPECT_NE(plain, std::string::npos) << s;
}

TEST_F(TerminalPipeTest, ConsoleTextInFullScreenGoesToTheScreenAndAfterwardsToTheConsole) {
    StartTerminal();
    b->SetCursorPosition(1, 24);
    b->ConsoleColour(0x0E);
    b->ConsoleWrite("Init DbEngine\r\n");
    b->ConsoleWrite("Critical");
    b->ConsoleWrite(" error\n");
    // Written at the cursor in the console colour; the second line scrolled the screen.
    EXPECT_EQ(plat::ScreenMemory[22][0].ch, 'I');
    EXPECT_EQ(plat::ScreenMemory[23][0].ch, 'C');
    EXPECT_EQ(plat::ScreenMemory[23][0].attr, 0x0E);
    EXPECT_EQ(plat::ScreenMemory[24][0].ch, ' ');
    testing::internal::CaptureStdout();
    b->Stop();
    EXPECT_EQ(plat::ScreenMemory[23][9].ch, 'e');
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Init DbEngine\r\nCritical error\n");
}

TEST_F(TerminalPipeTest, SettingTheVideoModeForgetsEarlierConsoleText) {
    StartTerminal();
    b->ConsoleWrite("trace\n");
    b->SetVideoMode(3);
    testing::internal::CaptureStdout();
    b->Stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TerminalPipeTest, StartRefusesWithoutATerminal) {
    plat::TerminalOptions o;
    o.inputFd = in_[0];
    o.outputFd = out_[1];
    o.terminalType = "xterm-256color";
    o.handleSignals = false;
    plat::InstallTerminal(o);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::Current().Start());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Tendril needs a terminal"), std::string::npos);
}

}  // namespace

namespace {

void IgnoreAlarm(int) {}

// Before full-screen mode a delay sleeps; a signal arriving meanwhile (a
// resize, a timer) does not end the delay early.
TEST(TerminalDelay, SignalsDoNotShortenADelayBeforeFullScreen) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    plat::TerminalOptions o;
    o.inputFd = in[0];
    o.outputFd = out[1];
    o.terminalType = "xterm-256color";
    o.handleSignals = false;
    o.requireTerminal = false;
    plat::InstallTerminal(o);
    struct sigaction sa = {}, old = {};
    sa.sa_handler = IgnoreAlarm;  // no SA_RESTART: the sleep is interrupted
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, &old);
    itimerval every20ms = {{0, 20000}, {0, 20000}}, off = {};
    setitimer(ITIMER_REAL, &every20ms, nullptr);
    auto start = std::chrono::steady_clock::now();
    plat::Current().DelayMs(150);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old, nullptr);
    EXPECT_GE(waited.count(), 150);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

}  // namespace
