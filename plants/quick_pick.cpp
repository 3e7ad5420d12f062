#include "plants/quick_pick.h"

#include <array>

#include "book/book.h"
#include "platform/platform.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr int kMaxRows = 20;
constexpr int kFrameLeft = 51, kFrameTop = 2, kFrameRight = 71;
constexpr int kCategoryColumn = 53;
constexpr ColourRole kSlotHighlighted = kColourReport, kSlotRow = kColourListWindow, kSlotFrame = kColourPickList;
constexpr uint32_t kMousePauseMs = 60;

struct QuickPickState {
    std::array<std::string, kMaxRows + 1> Rows;  // [1..20]
    int Selected = 1;
    int Shown = 1;
};

// Row 1 is the first category at or after the search text (the first one of
// all when none is); each further row steps forward from the one above it,
// round the list as a ring.
void FillRows(QuickPickState& q, const std::string& searchText) {
    std::string category = searchText;
    FindCategory(category);
    q.Rows[1] = category;
    for (int i = 2; i <= kMaxRows; ++i) StepCategory(q.Rows[i], kStepForward, q.Rows[i - 1]);
}

// Fewer than 20 categories repeat row 1 within the rows; the list then shows
// each of them once.
int ShownRows(const QuickPickState& q) {
    for (int r = 2; r <= kMaxRows; ++r)
        if (q.Rows[r] == q.Rows[1]) return r - 1;
    return kMaxRows;
}

void ScrollDown(QuickPickState& q) {
    std::string last = q.Rows[kMaxRows];
    FindCategory(last);
    for (int i = 1; i < kMaxRows; ++i) q.Rows[i] = q.Rows[i + 1];
    StepCategory(q.Rows[kMaxRows], kStepForward, q.Rows[kMaxRows - 1]);
}

void ScrollUp(QuickPickState& q) {
    std::string first = q.Rows[1];
    FindCategory(first);
    for (int i = kMaxRows; i > 1; --i) q.Rows[i] = q.Rows[i - 1];
    StepCategory(q.Rows[1], kStepBackward, q.Rows[2]);
}

void MoveDown(QuickPickState& q) {
    if (q.Shown < kMaxRows) {
        q.Selected = q.Selected >= q.Shown ? 1 : q.Selected + 1;
    } else if (q.Selected < kMaxRows) {
        ++q.Selected;
    } else {
        ScrollDown(q);
    }
}

void MoveUp(QuickPickState& q) {
    if (q.Shown < kMaxRows) {
        q.Selected = q.Selected <= 1 ? q.Shown : q.Selected - 1;
    } else if (q.Selected > 1) {
        --q.Selected;
    } else {
        ScrollUp(q);
    }
}

// Each row is written at the full category width: a key stored shorter than
// 16 (as a book made elsewhere may hold them) must not leave the end of the
// row's previous category behind.
void DrawRows(const QuickPickState& q) {
    for (int i = 1; i <= q.Shown; ++i) {
        std::string shown = q.Rows[i].substr(0, kCategoryWidth);
        shown.resize(kCategoryWidth, ' ');
        WriteAbsolute(kCategoryColumn, i + 2, ColourSlot(i == q.Selected ? kSlotHighlighted : kSlotRow), shown);
    }
}

// A click or held button, turned into the key it stands for (0: a row was
// highlighted and nothing more happens).
KeyCode MouseKey(QuickPickState& q) {
    const int column = Mouse.Column, row = Mouse.Row;
    if (column <= kFrameLeft || column >= kFrameRight) return Key::Esc;
    KeyCode key = 0;
    const int bottom = q.Shown + 3;
    if (row <= kFrameTop)
        key = Key::Up;
    else if (row >= bottom)
        key = Key::Down;
    else if (row - 2 == q.Selected)
        key = Key::Enter;
    else
        q.Selected = row - 2;
    plat::DelayMs(kMousePauseMs);
    return key;
}

}  // namespace

bool QuickPickListEmpty() { return !BookSlot[1].Open || CategoryListEmpty(); }

std::string QuickPick(const std::string& fieldText) {
    QuickPickState q;
    FillRows(q, BlankCategory);
    q.Shown = ShownRows(q);
    PushWindow("Alt_C");
    DrawFrame(FrameSpec{kFrameLeft, kFrameTop, kFrameRight, static_cast<uint8_t>(q.Shown + 3), 2,
                        ColourSlot(kSlotFrame), "Quick Pick"});
    HelpLine("Up/Down Key to highlight selection, <CR> to accept");
    std::string result = fieldText;
    for (bool done = false; !done;) {
        DrawRows(q);
        KeyCode key = KeyUpper(ReadKey());
        if (key == Key::Click || key == Key::Held) key = MouseKey(q);
        if (key >= 'A' && key <= 'Z') {
            FillRows(q, std::string(1, static_cast<char>(key - 'A' + 'a')));
            continue;
        }
        switch (key) {
            case Key::Tab:
            case Key::Down:
            case Key::Left: MoveDown(q); break;
            case Key::ShiftTab:
            case Key::Up:
            case Key::Right: MoveUp(q); break;
            case Key::Enter:
                result = q.Rows[q.Selected];
                done = true;
                break;
            case Key::Esc: done = true; break;
            default: break;
        }
    }
    PopWindow();
    return result;
}
