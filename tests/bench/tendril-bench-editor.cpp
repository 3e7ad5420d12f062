// One keystroke in the text editor on the terminal backend: the bytes sent to
// the terminal for the key, against the least bytes the changed cells need
// (each changed cell's glyph in UTF-8, one cursor move per run of changed
// cells in a row, the shortest colour change where a run's attribute differs
// from the one in force, and a cursor move for the text cursor when it moved).
//
// The editor runs as in the program; a thin backend in front of the terminal
// hands it one key after each present, and the terminal writes to a file whose
// growth is the byte count. Usage: tendril-bench-editor [keystrokes per kind]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "texts/editor.h"
#include "texts/editor_buffer.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

using Screen = std::vector<plat::Cell>;

Screen Snapshot() {
    Screen s;
    for (auto& row : plat::ScreenMemory)
        for (auto& cell : row) s.push_back(cell);
    return s;
}

int DecimalDigits(int n) { return n >= 10 ? 2 : 1; }
int CursorMoveBytes(int row, int column) { return 4 + DecimalDigits(row) + DecimalDigits(column); }

// ESC [ fg ; bg m for a PC attribute: bright foregrounds are 90 to 97,
// bright backgrounds 100 to 107.
int ColourChangeBytes(uint8_t attr) { return 3 + 2 + 1 + ((attr & 0x80) ? 3 : 2); }

// The least bytes that make the terminal show 'now' where it showed 'before'.
long LeastBytes(const Screen& before, const Screen& now, int cursorMoves) {
    long bytes = 0;
    int inForce = 0x07;  // the terminal's attribute after each update
    for (int r = 0; r < plat::kRows; ++r) {
        bool inRun = false;
        for (int c = 0; c < plat::kColumns; ++c) {
            const plat::Cell& cell = now[r * plat::kColumns + c];
            if (cell == before[r * plat::kColumns + c]) {
                inRun = false;
                continue;
            }
            if (!inRun) bytes += CursorMoveBytes(r + 1, c + 1);
            inRun = true;
            if (cell.attr != inForce && cell.ch != ' ') {
                bytes += ColourChangeBytes(cell.attr);
                inForce = cell.attr;
            }
            std::string glyph;
            plat::AppendUtf8(glyph, plat::Cp437ToUnicode(cell.ch));
            bytes += static_cast<long>(glyph.size());
        }
    }
    return bytes + cursorMoves;
}

// Forwards every service to the terminal backend; gives the editor its next
// key only after the screen has been presented, and counts the bytes of each
// present.
class MeasuringBackend : public plat::Backend {
public:
    MeasuringBackend(plat::Backend& terminal, int outputFd) : real_(terminal), out_(outputFd) {}

    struct Step {
        std::string kind;
        long sent;
        long least;
    };

    void Script(const std::string& kind, const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) keys_.push_back({kind, k});
    }
    const std::vector<Step>& Steps() const { return steps_; }

    bool Start() override { return real_.Start(); }
    void Stop() override { real_.Stop(); }
    int VideoMode() override { return real_.VideoMode(); }
    void SetVideoMode(int mode) override { real_.SetVideoMode(mode); }
    void SetCursorPosition(int column, int row) override {
        cursorColumn_ = column;
        cursorRow_ = row;
        real_.SetCursorPosition(column, row);
    }
    void SetCursorShape(uint8_t s, uint8_t e) override { real_.SetCursorShape(s, e); }
    void Present() override {
        const long before = OutputSize();
        real_.Present();
        const long sent = OutputSize() - before;
        Screen now = Snapshot();
        const bool cursorMoved = cursorColumn_ != shownColumn_ || cursorRow_ != shownRow_;
        if (!shown_.empty() && !pendingKind_.empty()) {
            const long least = LeastBytes(shown_, now, cursorMoved ? CursorMoveBytes(cursorRow_, cursorColumn_) : 0);
            if (least > 0) steps_.push_back({pendingKind_, sent, least});
        }
        pendingKind_.clear();
        shown_ = now;
        shownColumn_ = cursorColumn_;
        shownRow_ = cursorRow_;
        presented_ = true;
    }
    bool KeyAvailable() override { return presented_; }
    uint16_t ReadBiosKey() override {
        presented_ = false;
        if (keys_.empty()) return 27;  // Esc: the editor closes
        auto [kind, key] = keys_.front();
        keys_.pop_front();
        pendingKind_ = kind;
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
    bool presented_ = false;
    int cursorColumn_ = 1, cursorRow_ = 1, shownColumn_ = 0, shownRow_ = 0;
};

void FillNotePad() {
    const char* words[] = {"Prune", "the", "roses", "back", "to", "an", "outward", "facing", "bud",
                           "and", "mulch", "well"};
    for (int n = 1; n <= 100; ++n) {
        std::string line;
        for (int w = 0; line.size() < 40; ++w) line += std::string(words[(n + w) % 12]) + " ";
        SetLine(NotePadBuffer, n, line);
    }
    NotePadBuffer.CursorColumn = 10;
    NotePadBuffer.CursorRow = 5;
}

std::vector<uint16_t> Repeat(uint16_t key, int n) { return std::vector<uint16_t>(static_cast<size_t>(n), key); }

}  // namespace

int main(int argc, char** argv) {
    const int perKind = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    char path[] = "/tmp/tendril-bench-editor-XXXXXX";
    const int out = mkstemp(path);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) {
        std::perror("tendril-bench-editor");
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
        std::fprintf(stderr, "tendril-bench-editor: the terminal backend did not start\n");
        return 1;
    }

    InitVideo();
    MainFrame(1);
    ResetEditorBuffers();
    FillInEditorBuffers(ColourSlot(17));
    AllocateBuffer(NotePadBuffer);
    FillNotePad();
    measuring.Script("letter typed (insert)", Repeat('e', perKind));
    measuring.Script("Right", Repeat(0x4D00, perKind));
    measuring.Script("Down", Repeat(0x5000, perKind));
    measuring.Script("Enter (opens a line)", Repeat(13, perKind));
    measuring.Script("Ctrl Y (deletes a line)", Repeat(25, perKind));
    EditText(NotePadBuffer);
    measuring.Stop();
    plat::Install(&terminal);

    struct Total {
        long sent = 0, least = 0, count = 0;
    };
    std::vector<std::pair<std::string, Total>> totals;
    Total all;
    for (const auto& step : measuring.Steps()) {
        if (totals.empty() || totals.back().first != step.kind) totals.push_back({step.kind, {}});
        Total& t = totals.back().second;
        t.sent += step.sent;
        t.least += step.least;
        ++t.count;
        all.sent += step.sent;
        all.least += step.least;
        ++all.count;
    }
    std::printf("%-26s %6s %12s %12s %7s\n", "keystroke", "count", "sent/key", "least/key", "ratio");
    for (const auto& [kind, t] : totals)
        std::printf("%-26s %6ld %12.1f %12.1f %7.2f\n", kind.c_str(), t.count,
                    double(t.sent) / t.count, double(t.least) / t.count, double(t.sent) / t.least);
    if (all.count == 0) {
        std::fprintf(stderr, "tendril-bench-editor: no keystroke was measured\n");
        return 1;
    }
    const double ratio = double(all.sent) / all.least;
    std::printf("%-26s %6ld %12.1f %12.1f %7.2f  (goal: at most 2.00)\n", "all", all.count,
                double(all.sent) / all.count, double(all.least) / all.count, ratio);
    return ratio <= 2.0 ? 0 : 2;
}
