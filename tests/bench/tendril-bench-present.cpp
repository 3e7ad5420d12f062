// Benchmark of presenting the screen: the terminal backend writes into a file
// (as to an xterm-256color terminal of 80 x 25) and the bytes are counted.
//
// The screen is the main screen with an open pulldown, drawn by the menu's own
// code; one step of the selection is the key Down sent through the terminal
// and taken by one turn of the menu loop (two items swap their attributes and
// the help line changes). The bytes sent for the step are set against the least
// the changed cells need (bench::LeastBytesModel: the cheapest of the usual
// terminal sequences for each run of changed cells, scrolling included).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/terminal_bytes.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "shell/menu.h"
#include "ui/screen.h"

namespace {

int gIn[2];

// What the backend sent from an offset on; with TENDRIL_BENCH_SHOW set,
// printed.
void Show(const bench::CountedTerminal& terminal, long from) {
    if (!std::getenv("TENDRIL_BENCH_SHOW")) return;
    for (char ch : terminal.SentFrom(from)) std::printf(ch == 27 ? "\\e" : "%c", ch);
    std::printf("\n");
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

}  // namespace

int main(int argc, char** argv) {
    int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (pipe(gIn) != 0) return 1;
    bench::CountedTerminal terminal;
    if (!terminal.Install("tendril-bench-present", gIn[0])) return 1;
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
    const long fullScreen = terminal.Sent();
    Show(terminal, 0);

    size_t sent = 0, least = 0;
    double totalUs = 0, worstUs = 0;
    bench::LeastBytesModel model;
    for (int i = 0; i < steps; ++i) {
        const bench::Screen before = bench::Snapshot();
        const long sentBefore = terminal.Sent();
        SendKey("\x1b[B");
        MenuTurn();  // draws, reads Down, moves the selection
        DrawMenuScreen();
        auto t0 = std::chrono::steady_clock::now();
        b.Present();
        auto t1 = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        totalUs += us;
        worstUs = std::max(worstUs, us);
        sent += static_cast<size_t>(terminal.Sent() - sentBefore);
        Show(terminal, sentBefore);
        least += model.Change(before, bench::Snapshot());
    }
    b.Stop();
    double perStep = static_cast<double>(sent) / steps;
    double leastPerStep = static_cast<double>(least) / steps;
    std::printf("full screen present: %ld bytes\n", fullScreen);
    std::printf("selection step: %.1f bytes sent, %.1f bytes at the least, ratio %.2f (goal at most 2)\n", perStep,
                leastPerStep, perStep / leastPerStep);
    std::printf("one present: %.1f us on average, %.1f us at worst (%d steps)\n", totalUs / steps, worstUs, steps);
    return perStep <= 2 * leastPerStep ? 0 : 1;
}
