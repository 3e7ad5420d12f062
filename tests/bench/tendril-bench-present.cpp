// Benchmark of presenting the screen: the terminal backend writes into a pipe
// (as to an xterm-256color terminal of 80 x 25) and the bytes are counted.
//
// The screen is the main screen with an open pulldown, drawn by the menu's own
// code; one step of the selection is the key Down sent through the terminal
// and taken by one turn of the menu loop (two items swap their attributes and
// the help line changes). The bytes sent for the step are set against the least
// the changed cells need: for each run of changed cells in a row, a cursor
// motion (the shorter of an absolute position and a move right on the same
// row), an SGR sequence wherever the colours differ from the ones last set
// (one sequence with only the parts that change), and the UTF-8 bytes of the
// characters. Nothing is counted for putting the colours back afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "shell/globals.h"
#include "shell/menu.h"
#include "ui/screen.h"

namespace {

using plat::Cell;
using plat::ScreenMemory;

int gOut[2];
int gIn[2];

// Reads what the backend sent; with TENDRIL_BENCH_SHOW set, prints it.
size_t Drain() {
    size_t total = 0;
    char buf[65536];
    for (ssize_t n; (n = read(gOut[0], buf, sizeof buf)) > 0;) {
        total += static_cast<size_t>(n);
        if (std::getenv("TENDRIL_BENCH_SHOW"))
            for (ssize_t i = 0; i < n; ++i) std::printf(buf[i] == 27 ? "\\e" : "%c", buf[i]);
    }
    if (std::getenv("TENDRIL_BENCH_SHOW")) std::printf("\n");
    return total;
}

// The drawing half of a turn of the menu loop.
void DrawMenuScreen() {
    DrawMenuBar();
    TitleBar(Product.Name);
    MenuHelpLine(Menu.CurrentEntry, Menu.CurrentItem[Menu.CurrentEntry]);
}

void SendKey(const char* bytes) {
    ssize_t n = write(gIn[1], bytes, std::strlen(bytes));
    (void)n;
}

// The shortest SGR that takes the terminal from colours `from` to `to`
// (16-colour ANSI codes; from < 0: nothing known).
size_t SgrBytes(int from, int to) {
    auto fgCode = [](int a) { int f = a & 15; return std::to_string(f < 8 ? 30 + f : 90 + f - 8); };
    auto bgCode = [](int a) { return std::to_string(40 + ((a >> 4) & 7)); };
    std::string parts;
    if (from < 0 || (from & 15) != (to & 15)) parts += fgCode(to);
    if (from < 0 || ((from >> 4) & 7) != ((to >> 4) & 7)) parts += (parts.empty() ? "" : ";") + bgCode(to);
    return parts.empty() ? 0 : parts.size() + 3;  // ESC [ ... m
}

size_t LeastBytes(const Cell before[25][80], const Cell after[25][80]) {
    size_t total = 0;
    int lastAttr = -1;
    int cursorRow = -1, cursorColumn = -1;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            if (before[r][c] == after[r][c]) continue;
            if (r != cursorRow || c != cursorColumn) {
                size_t cup = std::to_string(r + 1).size() + std::to_string(c + 1).size() + 4;
                size_t cuf = r == cursorRow && c > cursorColumn ? std::to_string(c - cursorColumn).size() + 3 : cup;
                total += std::min(cup, cuf);
            }
            if (after[r][c].attr != lastAttr) total += SgrBytes(lastAttr, after[r][c].attr);
            lastAttr = after[r][c].attr;
            std::string glyph;
            plat::AppendUtf8(glyph, plat::Cp437ToUnicode(after[r][c].ch));
            total += glyph.size();
            cursorRow = r;
            cursorColumn = c + 1;
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (pipe(gIn) != 0 || pipe(gOut) != 0) return 1;
    fcntl(gOut[0], F_SETFL, O_NONBLOCK);
    fcntl(gOut[1], F_SETPIPE_SZ, 1 << 20);
    setenv("LC_ALL", "C.UTF-8", 1);
    plat::TerminalOptions o;
    o.inputFd = gIn[0];
    o.outputFd = gOut[1];
    o.terminalType = "xterm-256color";
    o.fixedRows = 25;
    o.fixedColumns = 80;
    o.handleSignals = false;
    o.requireTerminal = false;
    plat::InstallTerminal(o);
    if (!plat::Current().Start()) return 1;
    plat::Backend& b = plat::Current();
    b.SetCursorShape(0x20, 0);

    InitVideo();
    ResetMenu();
    SelectWholeScreen();
    ClearWindow();
    MainFrame(1);
    Menu.CurrentEntry = kEntryMisc;
    Menu.PulldownOpen = true;
    DrawMenuScreen();
    b.Present();
    size_t fullScreen = Drain();

    size_t sent = 0, least = 0;
    double totalUs = 0, worstUs = 0;
    Cell before[25][80];
    for (int i = 0; i < steps; ++i) {
        std::copy(&ScreenMemory[0][0], &ScreenMemory[0][0] + 2000, &before[0][0]);
        SendKey("\x1b[B");
        MenuTurn();  // draws, reads Down, moves the selection
        DrawMenuScreen();
        auto t0 = std::chrono::steady_clock::now();
        b.Present();
        auto t1 = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        totalUs += us;
        worstUs = std::max(worstUs, us);
        sent += Drain();
        least += LeastBytes(before, ScreenMemory);
    }
    b.Stop();
    double perStep = static_cast<double>(sent) / steps;
    double leastPerStep = static_cast<double>(least) / steps;
    std::printf("full screen present: %zu bytes\n", fullScreen);
    std::printf("selection step: %.1f bytes sent, %.1f bytes at the least, ratio %.2f (goal at most 2)\n", perStep,
                leastPerStep, perStep / leastPerStep);
    std::printf("one present: %.1f us on average, %.1f us at worst (%d steps)\n", totalUs / steps, worstUs, steps);
    return perStep <= 2 * leastPerStep ? 0 : 1;
}
