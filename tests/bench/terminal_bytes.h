// What the terminal benchmarks share: the terminal backend writing into a
// file whose growth counts the bytes it sends, the least bytes a change of
// the screen needs, and a backend in front of the terminal that hands the
// program one scripted key after each present and measures each key.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using Screen = std::vector<plat::Cell>;

inline double UsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

inline Screen Snapshot() {
    Screen s;
    for (auto& row : plat::ScreenMemory)
        for (auto& cell : row) s.push_back(cell);
    return s;
}

// The terminal backend as on an xterm-256color terminal of 80 x 25 in a
// UTF-8 locale, writing into an unlinked file: the file's size is the count
// of bytes sent.
class CountedTerminal {
public:
    // inputFd: where the terminal reads keys from (-1: nothing). False, with a
    // message naming the program, when the output file cannot be made.
    bool Install(const char* program, int inputFd = -1) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        out_ = mkstemp(path.data());
        const int in = inputFd >= 0 ? inputFd : open("/dev/null", O_RDONLY);
        if (out_ < 0 || in < 0) {
            std::perror(program);
            return false;
        }
        unlink(path.data());
        setenv("LC_ALL", "C.UTF-8", 1);
        plat::TerminalOptions options;
        options.inputFd = in;
        options.outputFd = out_;
        options.terminalType = "xterm-256color";
        options.fixedRows = plat::kRows;
        options.fixedColumns = plat::kColumns;
        options.handleSignals = false;
        options.requireTerminal = false;
        plat::InstallTerminal(options);
        backend_ = &plat::Current();
        return true;
    }
    plat::Backend& Backend() const { return *backend_; }
    // The bytes sent so far.
    long Sent() const {
        struct stat st {};
        return fstat(out_, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }
    // The bytes sent from an offset on.
    std::string SentFrom(long offset) const {
        std::string bytes(static_cast<size_t>(std::max(0L, Sent() - offset)), '\0');
        ssize_t n = pread(out_, bytes.data(), bytes.size(), offset);
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return bytes;
    }

private:
    int out_ = -1;
    plat::Backend* backend_ = nullptr;
};

// What the least bytes for a screen change are reckoned from: an xterm-like
// terminal with 16-colour SGR codes, cursor moves (CUP, CUF, CR, LF, the
// wrap after the last column), REP for a run of one character, ECH and EL for
// a run of blanks (erased in the current background), and a scroll region
// (DECSTBM with SU or SD) for rows that moved up or down by one. Unchanged
// cells may be written again where that is shorter than moving over them.
// Every changed cell is counted at the cheapest of these; the figure is the
// least any writer of these sequences could send for the change.
//
// A visible text cursor is counted too: the writer starts where the cursor
// was left by the change before and ends by moving it to where it stands.
struct CursorAt {
    int row = 0, column = 0;  // 0-based
};

class LeastBytesModel {
public:
    // The terminal's colours stay from one change to the next. `cursor`: the
    // text cursor after the change, when it is shown.
    size_t Change(const Screen& before, const Screen& after, std::optional<CursorAt> cursor = std::nullopt) {
        const int fromRow = cursor_ ? cursor_->row : -1, fromColumn = cursor_ ? cursor_->column : -1;
        size_t plain = Cells(before, after, attr_, fromRow, fromColumn);
        int plainAttr = endAttr_;
        if (cursor) plain += Move(after, endRow_, endColumn_, cursor->row, cursor->column, plainAttr);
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
                size_t total = scroll + Cells(moved, after, attr_, -1, -1);
                int totalAttr = endAttr_;
                if (cursor) total += Move(after, endRow_, endColumn_, cursor->row, cursor->column, totalAttr);
                if (total < best) {
                    best = total;
                    bestAttr = totalAttr;
                }
            }
        }
        attr_ = bestAttr;
        cursor_ = cursor;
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
    // from colours `attr` and the cursor at (cursorRow, cursorColumn), -1
    // when unknown; leaves the colours and the cursor at the end in endAttr_,
    // endRow_ and endColumn_.
    size_t Cells(const Screen& before, const Screen& after, int attr, int cursorRow, int cursorColumn) {
        size_t total = 0;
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
        endRow_ = cursorRow;
        endColumn_ = cursorColumn;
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
    int endRow_ = -1, endColumn_ = -1;
    std::optional<CursorAt> cursor_;
};

// Forwards every service to the terminal; hands the program its next key
// only once the screen has been presented, and measures each key: the
// program time from the key to the present, the present, the bytes sent and
// the least bytes (with the text cursor while it is shown).
class MeasuringBackend : public plat::Backend {
public:
    // closingKey: what every read gives once the script has run out.
    MeasuringBackend(const CountedTerminal& terminal, uint16_t closingKey)
        : terminal_(terminal), real_(terminal.Backend()), closingKey_(closingKey) {}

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
    void SetCursorPosition(int column, int row) override {
        cursorColumn_ = column;
        cursorRow_ = row;
        real_.SetCursorPosition(column, row);
    }
    void SetCursorShape(uint8_t s, uint8_t e) override {
        cursorStart_ = s;
        real_.SetCursorShape(s, e);
    }
    void Present() override {
        Clock::time_point t1 = Clock::now();
        const long before = terminal_.Sent();
        real_.Present();
        Clock::time_point t2 = Clock::now();
        const long sent = terminal_.Sent() - before;
        Screen now = Snapshot();
        std::optional<CursorAt> cursor;
        if ((cursorStart_ & 0x20) == 0 && cursorColumn_ >= 1 && cursorColumn_ <= plat::kColumns && cursorRow_ >= 1 &&
            cursorRow_ <= plat::kRows)
            cursor = CursorAt{cursorRow_ - 1, cursorColumn_ - 1};
        // The model follows every change, so that it knows the colours left.
        const long least = shown_.empty() ? 0 : static_cast<long>(least_.Change(shown_, now, cursor));
        if (!shown_.empty() && !pendingKind_.empty())
            steps_.push_back({pendingKind_, UsBetween(keyTime_, t1), UsBetween(t1, t2), sent, least});
        pendingKind_.clear();
        shown_ = std::move(now);
        presented_ = true;
    }
    bool KeyAvailable() override { return presented_; }
    uint16_t ReadBiosKey() override {
        presented_ = false;
        if (keys_.empty()) return closingKey_;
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
    const CountedTerminal& terminal_;
    plat::Backend& real_;
    uint16_t closingKey_;
    std::deque<std::pair<std::string, uint16_t>> keys_;
    std::vector<Step> steps_;
    Screen shown_;
    LeastBytesModel least_;
    std::string pendingKind_;
    Clock::time_point keyTime_;
    bool presented_ = false;
    uint8_t cursorStart_ = 6;  // the terminal starts with its cursor shown
    int cursorColumn_ = 1, cursorRow_ = 1;
};

}  // namespace bench
