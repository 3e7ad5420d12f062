// A small program that exercises the terminal backend for the end-to-end tests:
// it draws known code page 437 characters and colours, shows every key as its
// BIOS pair and the mouse as the driver reports it, and ends on q (through the
// platform's exit), on e (straight through exit()) or aborts on ! (a fault).
//
// With TERM_PROBE_END_DIR set it has end work, as the program's save on a
// hangup: the work makes DIR/started, waits for DIR/go, then uses the screen,
// the keyboard, a delay and the speaker as a save's messages would, and adds
// one line to DIR/saved naming the key it read and whether all that returned
// at once.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/terminal.h"

namespace {

void Put(int column, int row, uint8_t attr, const std::string& text) {
    for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= plat::kColumns; ++i)
        plat::ScreenMemory[row - 1][column - 1 + i] = plat::Cell{static_cast<uint8_t>(text[i]), attr};
}

std::string Hex4(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

void DrawFixed() {
    Put(1, 1, 0x1F, " Terminal probe ");
    // Frames, a middle dot, guillemets, faces, shades and a block.
    const std::string glyphs = "\xDA\xC4\xC2\xBF\xB3\xC0\xD9\xC9\xCD\xBB\xBA\xC8\xBC\xFA\xAE\xAF\x01\x02\xB0\xB1\xB2\xDB\x84\xE1";
    Put(1, 2, 0x0E, glyphs);
    Put(1, 3, 0x4F, "white on red");
    Put(14, 3, 0x1E, "yellow on blue");
    Put(29, 3, 0x70, "black on grey");
    Put(1, 5, 0x07, "Keys:");
    Put(1, 8, 0x07, "Mouse:");
    // The last cell of the screen is written too.
    Put(80, 25, 0x02, "#");
}

std::string EndDir() {
    const char* dir = std::getenv("TERM_PROBE_END_DIR");
    return dir ? dir : "";
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void EndWork() {
    std::string dir = EndDir();
    std::ofstream(dir + "/started").put('\n');
    for (int i = 0; i < 1000 && !Exists(dir + "/go"); ++i) usleep(10 * 1000);
    auto start = std::chrono::steady_clock::now();
    plat::Backend& b = plat::Current();
    Put(1, 12, 0x70, "Saving");
    b.Idle();
    b.DelayMs(5000);
    bool available = b.KeyAvailable();
    uint16_t key = b.ReadBiosKey();
    b.Sound(440);
    b.Sound(0);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(dir + "/saved", std::ios::app)
        << "saved key " << Hex4(key) << (available ? " available" : " none") << (ms < 1000 ? " quick" : " waited")
        << "\n";
}

}  // namespace

int main() {
    plat::InstallTerminal();
    if (!EndDir().empty()) plat::SetEndWork(&EndWork);
    if (!plat::Current().Start()) return 1;
    plat::Backend& b = plat::Current();
    b.SetVideoMode(3);
    DrawFixed();
    bool mouse = b.MouseReset();
    b.MouseShowPointer(mouse, 0xFE);
    b.SetCursorPosition(10, 12);
    b.SetCursorShape(6, 7);
    std::string log;
    bool wasDown = false;
    int clicks = 0;
    uint32_t keysSeen = 0;
    for (;;) {
        b.Idle();
        while (b.KeyAvailable()) {
            uint16_t key = b.ReadBiosKey();
            ++keysSeen;
            if ((key & 0xFF) == 'q') {
                plat::ExitProgram(0);
            }
            if ((key & 0xFF) == '!') std::abort();
            if ((key & 0xFF) == 'e') std::exit(0);  // past the backend: the exit handler restores
            log += Hex4(key) + " ";
            if (log.size() > 75) log.erase(0, log.size() - 75);
            Put(1, 6, 0x07, log);
            Put(7, 5, 0x0B, "last " + Hex4(key) + " count " + std::to_string(keysSeen) + ".");
        }
        plat::MouseDriverState m = b.MouseState();
        if (wasDown && !m.down) ++clicks;
        wasDown = m.down;
        Put(8, 8, 0x07,
            (mouse ? "on" : "off") + std::string(" col ") + std::to_string(m.x / 8 + 1) + " row " +
                std::to_string(m.y / 8 + 1) + (m.down ? " down" : " up  ") + " clicks " + std::to_string(clicks) +
                "   ");
        Put(1, 9, 0x07, std::string("Alt ") + ((b.KeyboardFlags() & 0x08) ? "held" : "free"));
    }
}
