// The plant screens on a book of 100,000 plants, through the terminal
// backend: Forward on the view page (a new plant read with its texts and
// drawn) and a scroll step of the plant list (the highlight on the last row,
// the 17 rows stepped on by one plant).
//
// For each key: the program time from the key read to the screen handed to
// the terminal, the time of that present, and the bytes sent against the
// least the changed cells need (for each run of changed cells in a row, the
// shorter of an absolute and a relative cursor move, an SGR with only the
// colours that change, and the UTF-8 bytes of the characters).
//
// The book is made with the book layer (AddPlant) on a memory file system
// when there is one, where a commit costs next to nothing.
// Usage: tendril-bench-plants [PLANTS] [STEPS]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "plants/plant_list.h"
#include "plants/view_page.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "support/scratch_book.h"
#include "texts/editor_buffer.h"
#include "ui/screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using Screen = std::vector<plat::Cell>;

double UsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

Screen Snapshot() {
    Screen s;
    for (auto& row : plat::ScreenMemory)
        for (auto& cell : row) s.push_back(cell);
    return s;
}

// The shortest SGR that takes the terminal from colours `from` to `to`
// (16-colour codes; from < 0: nothing known).
size_t SgrBytes(int from, int to) {
    auto fgCode = [](int a) { int f = a & 15; return std::to_string(f < 8 ? 30 + f : 90 + f - 8); };
    auto bgCode = [](int a) { return std::to_string(40 + ((a >> 4) & 7)); };
    std::string parts;
    if (from < 0 || (from & 15) != (to & 15)) parts += fgCode(to);
    if (from < 0 || ((from >> 4) & 7) != ((to >> 4) & 7)) parts += (parts.empty() ? "" : ";") + bgCode(to);
    return parts.empty() ? 0 : parts.size() + 3;
}

size_t LeastBytes(const Screen& before, const Screen& after) {
    size_t total = 0;
    int lastAttr = -1;
    int cursorRow = -1, cursorColumn = -1;
    for (int r = 0; r < plat::kRows; ++r) {
        for (int c = 0; c < plat::kColumns; ++c) {
            const plat::Cell& cell = after[static_cast<size_t>(r * plat::kColumns + c)];
            if (cell == before[static_cast<size_t>(r * plat::kColumns + c)]) continue;
            if (r != cursorRow || c != cursorColumn) {
                size_t cup = std::to_string(r + 1).size() + std::to_string(c + 1).size() + 4;
                size_t cuf = r == cursorRow && c > cursorColumn ? std::to_string(c - cursorColumn).size() + 3 : cup;
                total += std::min(cup, cuf);
            }
            if (cell.attr != lastAttr) total += SgrBytes(lastAttr, cell.attr);
            lastAttr = cell.attr;
            std::string glyph;
            plat::AppendUtf8(glyph, plat::Cp437ToUnicode(cell.ch));
            total += glyph.size();
            cursorRow = r;
            cursorColumn = c + 1;
        }
    }
    return total;
}

// Forwards every service to the terminal backend; hands the screen its next
// key only once the screen has been presented, and measures each key: the
// program time from the key to the present, the present, and the bytes.
class MeasuringBackend : public plat::Backend {
public:
    MeasuringBackend(plat::Backend& terminal, int outputFd) : real_(terminal), out_(outputFd) {}

    struct Step {
        std::string kind;
        double programUs, presentUs;
        long sent, least;
    };

    void Script(const std::string& kind, uint16_t key, int n) {
        for (int i = 0; i < n; ++i) keys_.push_back({kind, key});
    }
    const std::vector<Step>& Steps() const { return steps_; }

    bool Start() override { return real_.Start(); }
    void Stop() override { real_.Stop(); }
    int VideoMode() override { return real_.VideoMode(); }
    void SetVideoMode(int mode) override { real_.SetVideoMode(mode); }
    void SetCursorPosition(int column, int row) override { real_.SetCursorPosition(column, row); }
    void SetCursorShape(uint8_t s, uint8_t e) override { real_.SetCursorShape(s, e); }
    void Present() override {
        Clock::time_point t1 = Clock::now();
        const long before = OutputSize();
        real_.Present();
        Clock::time_point t2 = Clock::now();
        const long sent = OutputSize() - before;
        Screen now = Snapshot();
        if (!shown_.empty() && !pendingKind_.empty())
            steps_.push_back({pendingKind_, UsBetween(keyTime_, t1), UsBetween(t1, t2), sent,
                              static_cast<long>(LeastBytes(shown_, now))});
        pendingKind_.clear();
        shown_ = std::move(now);
        presented_ = true;
    }
    bool KeyAvailable() override { return presented_; }
    uint16_t ReadBiosKey() override {
        presented_ = false;
        if (keys_.empty()) return 0x011B;  // Esc: the screen closes
        auto [kind, key] = keys_.front();
        keys_.pop_front();
        pendingKind_ = kind;
        keyTime_ = Clock::now();
        return key;
    }
    uint8_t KeyboardFlags() override { return 0; }
    uint32_t TickCount() override { return real_.TickCount(); }
    void DelayMs(uint32_t) override { Present(); }
    void Idle() override { Present(); }
    bool MouseReset() override { return false; }
    plat::MouseDriverState MouseState() override { return {}; }
    void MouseSetPosition(int, int) override {}
    void MouseShowPointer(bool, uint8_t) override {}
    void Sound(unsigned) override {}
    void ConsoleWrite(const std::string& text) override { real_.ConsoleWrite(text); }
    void ConsoleColour(uint8_t attribute) override { real_.ConsoleColour(attribute); }
    plat::DosDateTime DateTime() override { return real_.DateTime(); }

private:
    long OutputSize() const {
        struct stat st {};
        return fstat(out_, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }

    plat::Backend& real_;
    int out_;
    std::deque<std::pair<std::string, uint16_t>> keys_;
    std::vector<Step> steps_;
    Screen shown_;
    std::string pendingKind_;
    Clock::time_point keyTime_;
    bool presented_ = false;
};

const char* const kGenera[] = {"Rosa", "Acer", "Salvia", "Thymus", "Iris", "Malus", "Prunus", "Allium",
                               "Lavandula", "Hosta", "Clematis", "Tulipa", "Quercus", "Ilex", "Phlox"};
const char* const kWords[] = {"Alba", "Rubra", "Nana", "Gold", "Giant", "Dwarf", "Early", "Late",
                              "Blue", "Scarlet", "Winter", "Summer", "Spring", "Mountain", "Creeping"};
const char* const kCategories[] = {"roses", "tree", "herbs", "perennial", "bulbs", "shrub", "fruit", "vines"};

void AddBenchPlants(int plants) {
    std::mt19937 rng(7);
    for (int i = 0; i < plants; ++i) {
        PlantRecord p;
        p.PlantName = std::string(kGenera[rng() % 15]) + " " + kWords[rng() % 15] + " " + std::to_string(i);
        p.Description = "A garden plant for the benchmark, number " + std::to_string(i);
        p.Zone = std::to_string(3 + rng() % 6) + "-" + std::to_string(7 + rng() % 4);
        p.Categories[0] = kCategories[rng() % 8];
        p.Categories[1] = kCategories[rng() % 8];
        for (std::string& l : NewReferenceBuffer.Lines) l = BlankLine;
        for (std::string& l : NewWorkTaskBuffer.Lines) l = BlankLine;
        int lines = 4 + static_cast<int>(rng() % 16);
        for (int k = 1; k <= lines; ++k)
            SetLine(NewReferenceBuffer, k, "Reference line " + std::to_string(k) + " of plant " + std::to_string(i));
        for (int m = 1; m <= 12; ++m)
            SetLine(NewWorkTaskBuffer, m, MonthLabels[static_cast<size_t>(m - 1)] + (rng() % 2 ? " prune and feed" : ""));
        AddPlant(1, p, NewReferenceBuffer, NewWorkTaskBuffer);
        if ((i + 1) % 20000 == 0) std::fprintf(stderr, "  %d plants\n", i + 1);
    }
}

struct Figures {
    long count = 0, sent = 0, least = 0;
    double programUs = 0, worstProgramUs = 0, presentUs = 0, worstTotalUs = 0;
};

Figures Sum(const std::vector<MeasuringBackend::Step>& steps, const std::string& kind) {
    Figures f;
    for (const auto& s : steps) {
        if (s.kind != kind) continue;
        ++f.count;
        f.sent += s.sent;
        f.least += s.least;
        f.programUs += s.programUs;
        f.presentUs += s.presentUs;
        f.worstProgramUs = std::max(f.worstProgramUs, s.programUs);
        f.worstTotalUs = std::max(f.worstTotalUs, s.programUs + s.presentUs);
    }
    return f;
}

bool Report(const char* what, const Figures& f) {
    if (f.count == 0 || f.least == 0) {
        std::printf("%s: nothing measured\n", what);
        return false;
    }
    double ratio = double(f.sent) / double(f.least);
    double program = f.programUs / double(f.count);
    std::printf("%s (%ld keys):\n", what, f.count);
    std::printf("  program time %.1f us on average, %.1f us at worst (goal under 1000 us)\n", program,
                f.worstProgramUs);
    std::printf("  present %.1f us on average; key to finished screen %.1f us on average, %.1f us at worst\n",
                f.presentUs / double(f.count), (f.programUs + f.presentUs) / double(f.count), f.worstTotalUs);
    std::printf("  %.1f bytes sent, %.1f at the least, ratio %.2f (goal at most 2)\n", double(f.sent) / double(f.count),
                double(f.least) / double(f.count), ratio);
    return program < 1000.0 && ratio <= 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int plants = argc > 1 ? std::max(20, std::atoi(argv[1])) : 100000;
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("tendril-bench-plants-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    plat::InstallConsoleBackend();
    testing_support::MakeScratchBook(dir.string(), "Benchmark Book");
    int32_t first = 0;
    OpenBook(1, first);
    auto made = Clock::now();
    AddBenchPlants(plants);
    std::printf("book of %d plants made in %.1f s\n", PlantCount(),
                std::chrono::duration<double>(Clock::now() - made).count());
    std::string firstName;
    FirstPlant(first, firstName);

    char path[] = "/tmp/tendril-bench-plants-XXXXXX";
    const int out = mkstemp(path);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) {
        std::perror("tendril-bench-plants");
        return 1;
    }
    unlink(path);
    setenv("LC_ALL", "C.UTF-8", 1);
    plat::TerminalOptions options;
    options.inputFd = in;
    options.outputFd = out;
    options.terminalType = "xterm-256color";
    options.fixedRows = plat::kRows;
    options.fixedColumns = plat::kColumns;
    options.handleSignals = false;
    options.requireTerminal = false;
    plat::InstallTerminal(options);
    plat::Backend& terminal = plat::Current();
    MeasuringBackend measuring(terminal, out);
    plat::Install(&measuring);
    if (!measuring.Start()) {
        std::fprintf(stderr, "tendril-bench-plants: the terminal backend did not start\n");
        return 1;
    }
    measuring.SetCursorShape(0x20, 0);
    Config.HelpBox = true;
    InitVideo();
    SelectWholeScreen();
    ClearWindow();
    MainFrame(1);

    const uint16_t kForwardKey = 0x2166;  // f
    measuring.Script("view Forward", kForwardKey, steps);
    int32_t shown = PlantViewPage(ViewPageMode::View, first);
    // The list opens with the highlight on row 9 of 17: eight keys take it to
    // the last row, and each key after that scrolls.
    measuring.Script("list warm-up", kForwardKey, 8);
    measuring.Script("list scroll", kForwardKey, steps);
    PlantList(shown);
    measuring.Stop();
    plat::Install(&terminal);

    bool ok = Report("View page, Forward", Sum(measuring.Steps(), "view Forward"));
    ok = Report("Plant list, scroll step", Sum(measuring.Steps(), "list scroll")) && ok;
    CloseBook(1);
    std::filesystem::remove_all(dir);
    return ok ? 0 : 2;
}
