// The plant screens on a book of 100,000 plants, through the terminal
// backend: Forward on the view page (a new plant read with its texts and
// drawn) and a scroll step of the plant list (the highlight on the last row,
// the 17 rows stepped on by one plant).
//
// For each key: the program time from the key read to the screen handed to
// the terminal, the time of that present, and the bytes sent against the
// least the changed cells need (LeastBytesModel below: the cheapest of the
// usual terminal sequences for each run of changed cells, scrolling
// included). A key for which fewer bytes went out than that least would mean
// the model misses a sequence; the report counts such keys.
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

// What the least bytes for a screen change are reckoned from: an xterm-like
// terminal with 16-colour SGR codes, cursor moves (CUP, CUF, CR, LF, the
// wrap after the last column), REP for a run of one character, ECH and EL for
// a run of blanks (erased in the current background), and a scroll region
// (DECSTBM with SU or SD) for rows that moved up or down by one. Unchanged
// cells may be written again where that is shorter than moving over them.
// Every changed cell is counted at the cheapest of these; the figure is the
// least any writer of these sequences could send for the change.
class LeastBytesModel {
public:
    // The terminal's colours stay from one change to the next.
    size_t Change(const Screen& before, const Screen& after) {
        size_t plain = Cells(before, after, attr_);
        int plainAttr = endAttr_;
        size_t best = plain;
        int bestAttr = plainAttr;
        int top = -1, bottom = -1;
        for (int r = 0; r < plat::kRows; ++r)
            if (!RowEqual(before, after, r, r)) {
                if (top < 0) top = r;
                bottom = r;
            }
        if (top >= 0 && bottom > top) {
            for (int shift : {1, -1}) {
                Screen moved = Scrolled(before, top, bottom, shift);
                // DECSTBM (which homes the cursor), SU or SD, and the region reset.
                size_t scroll = 4 + Digits(top + 1) + Digits(bottom + 1) + 3 + 3;
                size_t total = scroll + Cells(moved, after, attr_);
                if (total < best) {
                    best = total;
                    bestAttr = endAttr_;
                }
            }
        }
        attr_ = bestAttr;
        return best;
    }

private:
    static size_t Digits(int n) { return std::to_string(n).size(); }
    static const plat::Cell& At(const Screen& s, int r, int c) {
        return s[static_cast<size_t>(r * plat::kColumns + c)];
    }
    static bool RowEqual(const Screen& a, const Screen& b, int ra, int rb) {
        for (int c = 0; c < plat::kColumns; ++c)
            if (!(At(a, ra, c) == At(b, rb, c))) return false;
        return true;
    }
    // Rows top to bottom moved up (shift 1) or down (-1) by one; the row that
    // comes in is blank.
    Screen Scrolled(const Screen& before, int top, int bottom, int shift) const {
        Screen s = before;
        for (int r = top; r <= bottom; ++r) {
            int from = r + shift;
            for (int c = 0; c < plat::kColumns; ++c)
                s[static_cast<size_t>(r * plat::kColumns + c)] =
                    from >= top && from <= bottom ? At(before, from, c) : plat::Cell{' ', static_cast<uint8_t>(BlankAttr(attr_))};
        }
        return s;
    }
    static int BlankAttr(int attr) { return attr < 0 ? 0x07 : (attr & 0xF0) | 0x07; }
    static bool IsBlank(const plat::Cell& cell) {
        return cell.ch == ' ' || cell.ch == 0 || cell.ch == 255 || (cell.attr & 15) == ((cell.attr >> 4) & 15);
    }
    // A cell whose colours hide its character is sent as a blank.
    static size_t GlyphBytes(const plat::Cell& cell) {
        if (IsBlank(cell)) return 1;
        std::string glyph;
        plat::AppendUtf8(glyph, plat::Cp437ToUnicode(cell.ch));
        return glyph.size();
    }
    // The shortest SGR from colours `from` to `to` (from < 0: nothing known);
    // bit 7 is the bright background.
    static size_t SgrBytes(int from, int to) {
        if (from == to) return 0;
        auto fg = [](int a) { int f = a & 15; return f < 8 ? 30 + f : 90 + f - 8; };
        auto bg = [](int a) { int b = (a >> 4) & 7; return (a & 0x80) ? 100 + b : 40 + b; };
        std::string parts;
        if (from < 0 || fg(from) != fg(to)) parts += std::to_string(fg(to));
        if (from < 0 || bg(from) != bg(to)) parts += (parts.empty() ? "" : ";") + std::to_string(bg(to));
        return parts.empty() ? 0 : parts.size() + 3;
    }
    static size_t BackgroundSgrBytes(int to) { return 3 + std::to_string((to & 0x80) ? 100 : 40).size(); }
    // Blanks in one background look alike whatever their foreground.
    static bool SameBackground(int a, int b) { return a >= 0 && b >= 0 && ((a ^ b) & 0xF0) == 0; }

    // The least bytes that write the changed cells of `after` over `before`,
    // from colours `attr`; leaves the colours at the end in endAttr_.
    size_t Cells(const Screen& before, const Screen& after, int attr) {
        size_t total = 0;
        int cursorRow = -1, cursorColumn = -1;  // unknown at the start
        for (int r = 0; r < plat::kRows; ++r) {
            // The last changed cell of the row: no run needs to reach beyond it.
            int last = -1;
            for (int k = 0; k < plat::kColumns; ++k)
                if (!(At(before, r, k) == At(after, r, k))) last = k;
            int c = 0;
            while (c <= last) {
                if (At(before, r, c) == At(after, r, c)) {
                    ++c;
                    continue;
                }
                total += Move(after, cursorRow, cursorColumn, r, c, attr);
                cursorRow = r;
                const plat::Cell& cell = At(after, r, c);
                // Written: the cell, then the equal cells after it (changed or
                // not) as glyphs or with REP, up to the last changed one.
                int end = c + 1, reach = c + 1;
                while (end < plat::kColumns && At(after, r, end) == cell) {
                    ++end;
                    if (!(At(before, r, end - 1) == cell)) reach = end;
                }
                const int n = reach - c;
                const size_t glyph = GlyphBytes(cell);
                const size_t written = SgrBytes(attr, cell.attr) + glyph +
                                       (n > 1 ? std::min<size_t>((n - 1) * glyph, 3 + Digits(n - 1)) : 0);
                // Erased: ECH over the blanks of this background from here (the
                // cursor stays), or EL when they reach the row's end.
                size_t erased = SIZE_MAX;
                int erasedTo = c;
                if (IsBlank(cell)) {
                    int k = c;
                    while (k < plat::kColumns && IsBlank(At(after, r, k)) && SameBackground(At(after, r, k).attr, cell.attr))
                        ++k;
                    const size_t sgr = SameBackground(attr, cell.attr) ? 0 : BackgroundSgrBytes(cell.attr);
                    erasedTo = std::min(k, last + 1);
                    erased = sgr + (k == plat::kColumns ? 3 : 3 + Digits(erasedTo - c));
                }
                if (erased < written) {
                    total += erased;
                    if (!SameBackground(attr, cell.attr)) attr = cell.attr;
                    cursorColumn = c;
                    c = erasedTo;
                } else {
                    total += written;
                    attr = cell.attr;
                    c = reach;
                    cursorColumn = reach;
                }
            }
        }
        endAttr_ = attr;
        return total;
    }

    // The least bytes from the cursor to (r, c): CUP, HPA or VPA, a move along
    // the row, LF or CR LF to the next row, the wrap after the last column, or
    // the cells between written again in their colours.
    static size_t Move(const Screen& after, int fromRow, int fromColumn, int r, int c, int& attr) {
        if (fromRow == r && fromColumn == c) return 0;
        size_t best = 4 + Digits(r + 1) + Digits(c + 1);
        auto along = [&](int from) -> size_t {
            if (c == from) return 0;
            size_t hpa = 3 + Digits(c + 1);
            if (c < from) return std::min(hpa, from - c == 1 ? size_t{1} : 3 + Digits(from - c));
            return std::min(hpa, 3 + Digits(c - from));
        };
        if (fromRow >= 0 && fromRow != r && fromColumn == c) best = std::min(best, 3 + Digits(r + 1));  // VPA
        if (fromRow == r) best = std::min(best, along(fromColumn));
        if (fromRow == r - 1 && fromColumn >= 0) {
            if (fromColumn >= plat::kColumns) best = std::min(best, along(0));  // the wrap
            best = std::min(best, 1 + along(std::min(fromColumn, plat::kColumns - 1)));  // LF
            best = std::min(best, 2 + along(0));                                          // CR LF
        }
        if (fromRow == r && c > fromColumn && fromColumn >= 0) {
            size_t rewrite = 0;
            int a = attr;
            for (int k = fromColumn; k < c; ++k) {
                const plat::Cell& cell = At(after, r, k);
                rewrite += SgrBytes(a, cell.attr) + GlyphBytes(cell);
                a = cell.attr;
            }
            if (rewrite < best) {
                attr = a;
                return rewrite;
            }
        }
        return best;
    }

    int attr_ = -1;
    int endAttr_ = -1;
};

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
        // The model follows every change, so that it knows the colours left.
        const long least = shown_.empty() ? 0 : static_cast<long>(least_.Change(shown_, now));
        if (!shown_.empty() && !pendingKind_.empty())
            steps_.push_back({pendingKind_, UsBetween(keyTime_, t1), UsBetween(t1, t2), sent, least});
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
    LeastBytesModel least_;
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
    long count = 0, sent = 0, least = 0, belowLeast = 0;
    double programUs = 0, worstProgramUs = 0, presentUs = 0, worstTotalUs = 0;
};

Figures Sum(const std::vector<MeasuringBackend::Step>& steps, const std::string& kind) {
    Figures f;
    for (const auto& s : steps) {
        if (s.kind != kind) continue;
        ++f.count;
        f.sent += s.sent;
        f.least += s.least;
        if (s.sent < s.least) ++f.belowLeast;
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
    // A writer can never send less than the least: a key where it did shows
    // a sequence the model does not know, and the figure would flatter.
    if (f.belowLeast > 0)
        std::printf("  %ld keys sent fewer bytes than the model's least: the least is not sound\n", f.belowLeast);
    return program < 1000.0 && ratio <= 2.0 && f.belowLeast == 0;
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
