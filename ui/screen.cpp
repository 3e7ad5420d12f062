// Screen output straight into screen memory, frames, the window stack and the
// fixed parts of the main screen.
#include "ui/screen.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "common/config.h"
#include "common/datetext.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"

namespace {

struct SlotValues {
    uint8_t colour;
    uint8_t mono;
};

// Attribute slots 1 to 35: colour value, monochrome value.
constexpr SlotValues kSlotValues[36] = {
    {0x00, 0x00},                                                          // unused
    {0x0E, 0x02}, {0x03, 0x02}, {0x0E, 0x02}, {0x30, 0x02}, {0x3E, 0x02},  // 1-5
    {0x0E, 0x0A}, {0x1F, 0x02}, {0x0E, 0x0A}, {0x1E, 0x1E}, {0x03, 0x02},  // 6-10
    {0x07, 0x0A}, {0x70, 0x1F}, {0x74, 0x1F}, {0x02, 0x02}, {0x05, 0x0A},  // 11-15
    {0x0F, 0x02}, {0x05, 0x02}, {0x07, 0x02}, {0x03, 0x0A}, {0x07, 0x02},  // 16-20
    {0x70, 0x0A}, {0x0E, 0x0A}, {0x70, 0x0A}, {0x30, 0x1F}, {0x70, 0x0A},  // 21-25
    {0x0E, 0x0A}, {0x07, 0x02}, {0x02, 0x0A}, {0x0E, 0x0A}, {0x4F, 0x0A},  // 26-30
    {0x0E, 0x0A}, {0x05, 0x02}, {0x0E, 0x1F}, {0x05, 0x0A}, {0x03, 0x02},  // 31-35
};

// Frame pieces in the order of FramePiece, each as (single, double).
constexpr uint8_t kFrameChars[10][2] = {
    {218, 201}, {191, 187}, {217, 188}, {192, 200}, {196, 205},
    {179, 186}, {194, 203}, {193, 202}, {195, 204}, {180, 185},
};

constexpr uint8_t kSingleLine = 196;
constexpr std::size_t kTitleMax = 50;

// ColourSlot reads the table filled here, so a switch affects later writes only; cells already on
// the screen keep their attribute.
void LoadColourValues(bool mono) {
    for (int slot = 0; slot < 36; ++slot)
        ColourTable[slot] = mono ? kSlotValues[slot].mono : kSlotValues[slot].colour;
}

// One pop-up's saved state. A push that found no memory keeps no screen copy
// (screen is empty): its pop then restores no screen.
struct ScreenWindow {
    std::unique_ptr<std::array<std::array<plat::Cell, plat::kColumns>, plat::kRows>> screen;
    // Relative to the window, so negative when the cursor lies left of or
    // above it (a frame selects its interior without moving the cursor).
    int cursorColumn = 1;
    int cursorRow = 1;
    WindowRect window;
    bool cursorVisible = false;
    std::string helpContext;
};

// The last element is the newest pop-up. savedScreens counts the elements that hold a screen copy,
// so the two must change together.
std::vector<ScreenWindow> windowStack;
int savedScreens = 0;

int cursorColumn = 1;  // absolute
int cursorRow = 1;
bool cursorVisible = false;

// Hides the pointer when it is visible and the write covers its cell; returns
// whether it did, so that the pointer can be put back afterwards.
bool HidePointerFor(bool covers) {
    if (!covers || !Mouse.MousePresent || Mouse.PointerHidden) return false;
    HidePointer();
    return true;
}

void RestorePointer(bool hidden) {
    if (hidden) ShowPointer();
}

bool PointerInRow(int row) { return Mouse.Row == row; }

// Stores the text into the cells from (column, row) on. Cells follow each other
// as in screen memory (past column 80 the next row); nothing outside it is written.
void StoreText(int column, int row, uint8_t attribute, const std::string& text) {
    // Zero-based cell number: column 80 of row 1 gives 79, and the next character, at 80, lands in
    // column 1 of row 2. Characters at a negative offset are skipped but still counted, so the
    // rest keep their places.
    long offset = static_cast<long>(row - 1) * plat::kColumns + (column - 1);
    for (char ch : text) {
        if (offset >= 0 && offset < plat::kRows * plat::kColumns) {
            plat::Cell& cell = plat::ScreenMemory[offset / plat::kColumns][offset % plat::kColumns];
            cell.ch = static_cast<uint8_t>(ch);
            cell.attr = attribute;
        }
        ++offset;
    }
}

void FillCells(int left, int top, int right, int bottom, uint8_t attribute) {
    for (int r = std::max(top, 1); r <= std::min(bottom, plat::kRows); ++r)
        for (int c = std::max(left, 1); c <= std::min(right, plat::kColumns); ++c)
            plat::ScreenMemory[r - 1][c - 1] = plat::Cell{' ', attribute};
}

// Without the test a negative count would turn into a huge size. DrawFrame passes -1 when x1
// equals x2.
std::string Repeat(uint8_t ch, int count) {
    return count > 0 ? std::string(static_cast<std::size_t>(count), static_cast<char>(ch))
                     : std::string();
}

// Pads with a single line character at both ends until at least 40 long.
std::string LineFramed(std::string text) {
    // Each turn adds two characters, so a short text ends up 40 or 41 long: 9 characters take 16
    // turns and become 41.
    const std::string line(1, static_cast<char>(kSingleLine));
    while (text.size() < 40) text = line + text + line;
    return text;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Loads the colour values during static initialisation, so the table is filled before InitVideo
// runs. ColourTable is defined further down but has no initialiser that would run later and
// overwrite them.
const bool colourTableReady = (LoadColourValues(false), true);

}  // namespace

uint8_t ColourTable[36];
WindowRect CurrentWindow;
uint8_t FillAttribute = 0;
std::string HelpContext;
int Columns = plat::kColumns;
uint16_t ScreenSegment = 0xB800;

uint8_t ColourSlot(ColourRole slot) { return slot >= 1 && slot <= 35 ? ColourTable[slot] : 0; }
uint8_t ColourValue(int slot) { return slot >= 1 && slot <= 35 ? kSlotValues[slot].colour : 0; }
uint8_t MonoValue(int slot) { return slot >= 1 && slot <= 35 ? kSlotValues[slot].mono : 0; }

// Any style other than 2 gives the single-line piece. piece indexes the table directly, so
// FramePiece and kFrameChars must keep the same order.
uint8_t FrameChar(FramePiece piece, int style) {
    return kFrameChars[piece][style == 2 ? 1 : 0];
}

void InitVideo() {
    (void)colourTableReady;
    Columns = plat::kColumns;
    int mode = plat::Current().VideoMode();
    // BIOS text modes 0 and 1 have 40 columns; 2 and 3 are their 80-column counterparts, which the
    // cell arithmetic here needs.
    if (mode == 0) mode = 2;
    if (mode == 1) mode = 3;
    plat::Current().SetVideoMode(mode);
    ScreenSegment = mode == 7 ? 0xB000 : 0xB800;
    // Needs ScreenSegment already set: mode 7 selects the monochrome values by itself, and the
    // start option selects them in the other modes too.
    LoadColourValues(StartOptions.Mono || ScreenSegment == 0xB000);
}

void SelectWholeScreen() { CurrentWindow = WindowRect{}; }

// Clamping comes before the cast to 8 bits, so a right edge of 300 becomes 80 instead of wrapping
// to 44. Each edge is clamped by itself; left and right are not put in order.
void SelectWindow(int left, int top, int right, int bottom) {
    CurrentWindow.left = static_cast<uint8_t>(Clamp(left, 1, plat::kColumns));
    CurrentWindow.top = static_cast<uint8_t>(Clamp(top, 1, plat::kRows));
    CurrentWindow.right = static_cast<uint8_t>(Clamp(right, 1, plat::kColumns));
    CurrentWindow.bottom = static_cast<uint8_t>(Clamp(bottom, 1, plat::kRows));
}

// Held to the screen, not to the window. With a window starting at column 10, column 5 goes to 14
// and column 0 to 9; PopWindow relies on this to put back a cursor that lay outside the window.
void GotoXY(int column, int row) {
    cursorColumn = Clamp(CurrentWindow.left + column - 1, 1, plat::kColumns);
    cursorRow = Clamp(CurrentWindow.top + row - 1, 1, plat::kRows);
    plat::Current().SetCursorPosition(cursorColumn, cursorRow);
}

int CursorColumnInWindow() { return cursorColumn - CurrentWindow.left + 1; }
int CursorRowInWindow() { return cursorRow - CurrentWindow.top + 1; }

void WriteAbsolute(int column, int row, uint8_t attribute, const std::string& text) {
    // Five characters at column 10 end at 14; the pointer is hidden when it stands in columns 10
    // to 15, one cell past the text.
    int last = column + static_cast<int>(text.size()) - 1;
    bool hidden = HidePointerFor(PointerInRow(row) && Mouse.Column >= column &&
                                 Mouse.Column <= last + 1);
    StoreText(column, row, attribute, text);
    RestorePointer(hidden);
}

// Shifts by the window's origin but does not clip at its right or bottom edge.
void WriteAt(int column, int row, uint8_t attribute, const std::string& text) {
    WriteAbsolute(column + CurrentWindow.left - 1, row + CurrentWindow.top - 1, attribute, text);
}

std::string NumberText(int32_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

void WriteNumberAt(int column, int row, uint8_t attribute, int32_t value, int width) {
    WriteAt(column, row, attribute, NumberText(value, width));
}

// The longest value, -2147483648, has 11 characters, so the field is exactly 12 wide and a shorter
// number overwrites all of a longer one.
void WriteNumberAbsolute(int column, int row, uint8_t attribute, int32_t value) {
    WriteAbsolute(column, row, attribute, NumberText(value, 12));
}

void ClearWindow() {
    bool hidden = HidePointerFor(true);
    FillCells(CurrentWindow.left, CurrentWindow.top, CurrentWindow.right, CurrentWindow.bottom,
              FillAttribute);
    RestorePointer(hidden);
}

void ClearWorkArea() {
    bool hidden = HidePointerFor(true);
    FillCells(1, 4, plat::kColumns, 22, 0);
    RestorePointer(hidden);
}

// Clears the whole box, border included, before drawing the border over it. The interior stays
// selected, so WriteAt and GotoXY then count from the first cell inside. FillAttribute ends at 0,
// whatever the caller had set.
void DrawFrame(const FrameSpec& f) {
    FillAttribute = f.attribute;
    SelectWindow(f.x1, f.y1, f.x2, f.y2);
    ClearWindow();
    FillAttribute = 0;
    SelectWholeScreen();

    const int s = f.style;
    const int inner = f.x2 - f.x1 - 1;
    WriteAbsolute(f.x1, f.y1, f.attribute, std::string(1, FrameChar(TopLeft, s)));
    WriteAbsolute(f.x2, f.y1, f.attribute, std::string(1, FrameChar(TopRight, s)));
    WriteAbsolute(f.x2, f.y2, f.attribute, std::string(1, FrameChar(BottomRight, s)));
    WriteAbsolute(f.x1, f.y2, f.attribute, std::string(1, FrameChar(BottomLeft, s)));
    WriteAbsolute(f.x1 + 1, f.y1, f.attribute, Repeat(FrameChar(Horizontal, s), inner));
    WriteAbsolute(f.x1 + 1, f.y2, f.attribute, Repeat(FrameChar(Horizontal, s), inner));
    const std::string vertical(1, static_cast<char>(FrameChar(Vertical, s)));
    for (int r = f.y1 + 1; r <= f.y2 - 1; ++r) {
        WriteAbsolute(f.x1, r, f.attribute, vertical);
        WriteAbsolute(f.x2, r, f.attribute, vertical);
    }
    // Drawn after the top line because it covers part of it. A title of n characters ends, with
    // its blanks, at column x1 + n + 4; x2 must lie beyond that to keep the right corner.
    if (!f.title.empty())
        WriteAbsolute(f.x1 + 3, f.y1, f.attribute, " " + f.title.substr(0, kTitleMax) + " ");
    SelectWindow(f.x1 + 1, f.y1 + 1, f.x2 - 1, f.y2 - 1);
}

// Adds an entry even when there is no memory for the screen, so each push pairs with one
// PopWindow. Without a copy the selected window and the cursor stay as they are.
void PushWindow(const std::string& helpKey) {
    std::string key = helpKey.substr(0, kHelpContextMax);
    // Hidden first, so that the screen copy is taken without the pointer in it.
    HidePointer();
    SearchListMark();

    ScreenWindow saved;
    saved.cursorColumn = CursorColumnInWindow();
    saved.cursorRow = CursorRowInWindow();
    saved.window = CurrentWindow;
    saved.cursorVisible = cursorVisible;
    saved.helpContext = HelpContext;
    if (EnsureMemory(kScreenWindowSize) && plat::Reserve(kScreenWindowSize)) {
        saved.screen = std::make_unique<std::array<std::array<plat::Cell, plat::kColumns>, plat::kRows>>();
        for (int r = 0; r < plat::kRows; ++r)
            for (int c = 0; c < plat::kColumns; ++c) (*saved.screen)[r][c] = plat::ScreenMemory[r][c];
        ++savedScreens;
        windowStack.push_back(std::move(saved));
        CursorOff();
        SelectWholeScreen();
    } else {
        // No room: the pop-up is drawn over the screen; its pop restores no screen.
        windowStack.push_back(std::move(saved));
        Beep(800);
    }
    ShowPointer();
    HelpContext = key;
}

// With an empty stack, only the Search List mark and the pointer are refreshed.
void PopWindow() {
    HidePointer();
    if (!windowStack.empty()) {
        ScreenWindow& top = windowStack.back();
        if (top.screen) {
            for (int r = 0; r < plat::kRows; ++r)
                for (int c = 0; c < plat::kColumns; ++c) plat::ScreenMemory[r][c] = (*top.screen)[r][c];
        }
        // The window comes back before the cursor, because the saved position is relative to it:
        // left 10 and column 5 give 14 again.
        CurrentWindow = top.window;
        GotoXY(top.cursorColumn, top.cursorRow);
        if (top.cursorVisible) CursorOn();
        HelpContext = top.helpContext;
        if (top.screen) {
            --savedScreens;
            plat::Release(kScreenWindowSize);
        }
        windowStack.pop_back();
    }
    // The restored copy shows the mark as it was at the push; the Search List may have changed
    // since.
    SearchListMark();
    ShowPointer();
}

int SavedScreenCount() { return savedScreens; }
int OpenWindowCount() { return static_cast<int>(windowStack.size()); }

void ResetWindowStack() {
    for (const ScreenWindow& w : windowStack)
        if (w.screen) plat::Release(kScreenWindowSize);
    windowStack.clear();
    savedScreens = 0;
}

// The free block must be larger than the request, not equal: 4024 bytes need at least 4025.
// Unloading happens only when it falls short and the hook is set, and the block is then measured
// again.
bool EnsureMemory(uint32_t bytes) {
    if (bytes >= plat::LargestFreeBlock() && UiHooks.UnloadOptionalTexts)
        UiHooks.UnloadOptionalTexts();
    return bytes < plat::LargestFreeBlock();
}

void CursorOn() {
    plat::Current().SetCursorShape(Config.CursorStart, Config.CursorEnd);
    cursorVisible = true;
}

// In the PC's cursor shape, bit 5 of the start line (0x20) turns the cursor off.
void CursorOff() {
    plat::Current().SetCursorShape(0x20, 0x20);
    cursorVisible = false;
}

bool CursorIsOn() { return cursorVisible; }

// Hides the pointer once for all the pieces, which StoreText then writes directly. The tees
// overwrite the horizontal lines, so they follow them. Rows 1, 23 and 25 are redrawn, which wipes
// the titles and the Search List mark; TitleBar and SearchListMark belong after this.
void MainFrame(int style) {
    const uint8_t a = ColourSlot(kColourFrame);
    auto put = [a](int c, int r, uint8_t ch) { StoreText(c, r, a, std::string(1, static_cast<char>(ch))); };
    bool hidden = HidePointerFor(true);
    SelectWholeScreen();
    StoreText(2, 1, a, Repeat(FrameChar(Horizontal, style), 78));
    StoreText(2, 3, a, Repeat(FrameChar(Horizontal, style), 78));
    put(1, 1, FrameChar(TopLeft, style));
    put(80, 1, FrameChar(TopRight, style));
    put(1, 3, FrameChar(BottomLeft, style));
    put(80, 3, FrameChar(BottomRight, style));
    put(1, 2, FrameChar(Vertical, style));
    put(80, 2, FrameChar(Vertical, style));
    for (int c : {11, 73}) {
        put(c, 1, FrameChar(TeeDown, style));
        put(c, 3, FrameChar(TeeUp, style));
        put(c, 2, FrameChar(Vertical, style));
    }
    StoreText(2, 23, a, Repeat(FrameChar(Horizontal, 1), 78));
    StoreText(2, 25, a, Repeat(FrameChar(Horizontal, 1), 78));
    put(1, 24, FrameChar(Vertical, 1));
    put(80, 24, FrameChar(Vertical, 1));
    put(1, 23, FrameChar(TopLeft, 1));
    put(80, 23, FrameChar(TopRight, 1));
    put(80, 25, FrameChar(BottomRight, 1));
    put(1, 25, FrameChar(BottomLeft, 1));
    RestorePointer(hidden);
}

void TitleBar(const std::string& productName) {
    bool hidden = HidePointerFor(PointerInRow(1) || PointerInRow(25));
    StoreText(21, 1, ColourSlot(kColourFrame), LineFramed(" " + productName + " "));
    std::string title = HookBookTitle();
    std::string bottom = LineFramed(title.empty() ? std::string() : " " + title + " ").substr(0, 76);
    // Centres around column 40: the longest text, 76 characters, runs from column 2 to 77, and the
    // 40 line characters of an empty title from 20 to 59.
    StoreText(40 - static_cast<int>(bottom.size()) / 2, 25, ColourSlot(kColourFrame), bottom);
    RestorePointer(hidden);
}

void HelpLine(const std::string& text) {
    std::string t = Config.HelpBox ? text.substr(0, 62) : DateText(true).substr(0, 62);
    // The cut to 62 keeps this count from going below zero. A text of 20 gets 21 blanks in front,
    // and resize adds 21 behind.
    std::string line(31 - t.size() / 2, ' ');
    line += t;
    line.resize(62, ' ');
    bool hidden = HidePointerFor(PointerInRow(24));
    StoreText(9, 24, ColourSlot(kColourHelpLine), line);
    RestorePointer(hidden);
    SearchListMark();
}

void SearchListMark() {
    bool hidden = HidePointerFor(PointerInRow(23));
    if (HookSearchListOn())
        StoreText(34, 23, ColourSlot(kColourMenu), " Search List ");
    else
        StoreText(34, 23, ColourSlot(kColourFrame), Repeat(kSingleLine, 15));
    RestorePointer(hidden);
}

// Changes the records only; screen cells, video mode and the platform's cursor stay. The colour
// values are loaded even after a monochrome start, until InitVideo chooses again.
void ResetScreenState() {
    ResetWindowStack();
    LoadColourValues(false);
    CurrentWindow = WindowRect{};
    FillAttribute = 0;
    HelpContext.clear();
    Columns = plat::kColumns;
    ScreenSegment = 0xB800;
    cursorColumn = 1;
    cursorRow = 1;
    cursorVisible = false;
}
