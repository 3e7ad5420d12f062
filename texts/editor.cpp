#include "texts/editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/globals.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/screen.h"

namespace {

constexpr ColourRole kTextSlot = kColourEditorText;
constexpr ColourRole kTitleSlot = kColourFieldLabel;
constexpr ColourRole kViewSlot = kColourTextPane;
constexpr ColourRole kMarkedSlot = kColourMarkedLine;
constexpr uint32_t kTextClickBeepMs = 30;
constexpr uint32_t kHeldWaitMs = 60;

const std::string kCommandsLabel = "[ F1 - Commands ]";

// ---- the buffer, column by column --------------------------------------

std::string& CurrentLineText(EditorBuffer& b) { return LineOf(b, CursorLine(b)); }

// Columns from..W-1 move one column right; the character in column W is lost.
void OpenColumn(std::string& line, int from) {
    for (int c = static_cast<int>(line.size()); c > from; --c) line[c - 1] = line[c - 2];
}

// The character in column c goes; the rest of the line moves left and the
// last column becomes blank.
void CloseColumn(std::string& line, int c) {
    line.erase(static_cast<size_t>(c - 1), 1);
    line.push_back(' ');
}

void MoveUp(EditorBuffer& b) {
    if (b.CursorRow > 1)
        --b.CursorRow;
    else if (b.TopLine > 0)
        --b.TopLine;
}

void MoveDown(EditorBuffer& b) {
    if (b.CursorRow < b.WindowHeight)
        ++b.CursorRow;
    else if (CursorLine(b) < b.LineCount)
        ++b.TopLine;
}

// Right: one column on, or past the last column onto a newly opened line.
EditorKeyResult MoveRight(EditorBuffer& b) {
    if (b.CursorColumn < b.LineWidth) {
        ++b.CursorColumn;
        return EditorKeyResult::Done;
    }
    if (CursorLine(b) >= b.LineCount) return EditorKeyResult::Done;  // last line: no room
    if (!LastLineFree(b)) return EditorKeyResult::Refused;
    b.CursorColumn = 1;
    if (b.CursorRow < b.WindowHeight)
        ++b.CursorRow;
    else
        ++b.TopLine;
    InsertLine(b, CursorLine(b));
    WrapWord(b);
    return EditorKeyResult::Done;
}

void MoveLeft(EditorBuffer& b) {
    if (b.CursorColumn > 1) {
        --b.CursorColumn;
    } else if (b.CursorRow > 1) {
        b.CursorColumn = b.LineWidth;
        --b.CursorRow;
    } else if (b.TopLine > 0) {
        b.CursorColumn = b.LineWidth;
        --b.TopLine;
    }
}

void PageUp(EditorBuffer& b) {
    b.TopLine = b.TopLine > b.WindowHeight ? b.TopLine - b.WindowHeight : 0;
}

void PageDown(EditorBuffer& b) {
    if (b.TopLine + 2 * b.WindowHeight < b.LineCount)
        b.TopLine += b.WindowHeight;
    else
        b.TopLine = b.LineCount - b.WindowHeight;
}

void GoToLineEnd(EditorBuffer& b) {
    const std::string& line = CurrentLineText(b);
    size_t last = line.find_last_not_of(' ');
    int column = last == std::string::npos ? b.LineWidth : static_cast<int>(last) + 2;
    b.CursorColumn = static_cast<uint8_t>(std::min<int>(column, b.LineWidth));
}

// Tab stops every five columns (5, 10, ... 45), then the last column.
void NextTabStop(EditorBuffer& b) {
    int c = b.CursorColumn;
    b.CursorColumn = static_cast<uint8_t>(c < 45 ? (c / 5 + 1) * 5 : b.LineWidth);
}

// To the first character of the word before the one the cursor is in.
void WordLeft(EditorBuffer& b) {
    const std::string& line = CurrentLineText(b);
    int c = b.CursorColumn;
    while (c > 1 && line[c - 1] != ' ') --c;
    while (c > 1 && line[c - 1] == ' ') --c;
    while (c > 1 && line[c - 1] != ' ') --c;
    if (line[c - 1] == ' ') ++c;  // a word that begins in column 1 keeps its first letter
    b.CursorColumn = static_cast<uint8_t>(std::min<int>(c, b.LineWidth));
}

// To the first character of the next word, at most the last column.
void WordRight(EditorBuffer& b) {
    const std::string& line = CurrentLineText(b);
    int c = b.CursorColumn;
    while (c < b.LineWidth && line[c - 1] != ' ') ++c;
    while (c < b.LineWidth && line[c - 1] == ' ') ++c;
    b.CursorColumn = static_cast<uint8_t>(c);
}

void Backspace(EditorBuffer& b) {
    if (b.CursorColumn > 1) {
        CloseColumn(CurrentLineText(b), b.CursorColumn - 1);
        --b.CursorColumn;
        return;
    }
    MoveUp(b);
    const std::string& line = CurrentLineText(b);
    size_t last = line.find_last_not_of(' ');
    int c = last == std::string::npos ? 1 : static_cast<int>(last) + 1;
    if (c != 1 && c != b.LineWidth) c += HasMonthLayout(b) ? 2 : 1;
    b.CursorColumn = static_cast<uint8_t>(std::min<int>(c, b.LineWidth));
}

void DeleteCharacter(EditorBuffer& b) {
    std::string& line = CurrentLineText(b);
    if (b.InsertMode)
        CloseColumn(line, b.CursorColumn);
    else
        line[b.CursorColumn - 1] = ' ';
}

// Deletes the rest of the word (or the blanks and the next word) and one
// character more, looking at columns up to W - 1.
void DeleteWord(EditorBuffer& b) {
    std::string& line = CurrentLineText(b);
    const int last = b.LineWidth - 1;
    int c = b.CursorColumn;
    while (c <= last && line[c - 1] == ' ') ++c;
    while (c <= last && line[c - 1] != ' ') ++c;
    for (int count = c - b.CursorColumn + 1; count > 0; --count) CloseColumn(line, b.CursorColumn);
}

EditorKeyResult NewLineBelow(EditorBuffer& b) {
    if (!LastLineFree(b)) return EditorKeyResult::Refused;
    b.CursorColumn = LineStartColumn(b);
    MoveDown(b);
    InsertLine(b, CursorLine(b));
    return EditorKeyResult::Done;
}

EditorKeyResult OpenLineHere(EditorBuffer& b) {
    if (!LastLineFree(b)) return EditorKeyResult::Refused;
    InsertLine(b, CursorLine(b));
    return EditorKeyResult::Done;
}

void ToggleMark(EditorBuffer& b) {
    const int line = CursorLine(b);
    b.MarkedLine = b.MarkedLine == line ? 0 : static_cast<uint8_t>(line);
}

// Puts text at the cursor line, inserted in insert mode, and marks it.
EditorKeyResult PutMarkedText(EditorBuffer& b, const std::string& text) {
    const int line = CursorLine(b);
    if (b.InsertMode && !InsertLine(b, line)) return EditorKeyResult::Refused;
    SetLine(b, line, text);
    b.MarkedLine = static_cast<uint8_t>(line);
    return EditorKeyResult::Done;
}

bool MarkUsable(const EditorBuffer& b) {
    return b.MarkedLine != 0 && b.MarkedLine != CursorLine(b) && b.MarkedLine <= b.LineCount;
}

EditorKeyResult CopyMarkedLine(EditorBuffer& b) {
    if (!MarkUsable(b)) return EditorKeyResult::Done;
    const std::string text = LineOf(b, b.MarkedLine);  // taken before a line is opened above it
    return PutMarkedText(b, text);
}

// Deleting the marked line first leaves the last line free, so the move
// never loses a line.
EditorKeyResult MoveMarkedLine(EditorBuffer& b) {
    if (!MarkUsable(b)) return EditorKeyResult::Done;
    const std::string text = LineOf(b, b.MarkedLine);
    DeleteLine(b, b.MarkedLine);
    return PutMarkedText(b, text);
}

EditorKeyResult TypeCharacter(EditorBuffer& b, char ch) {
    const bool opensLine = b.CursorColumn >= b.LineWidth && CursorLine(b) < b.LineCount;
    if (opensLine && !LastLineFree(b)) return EditorKeyResult::Refused;
    std::string& line = CurrentLineText(b);
    if (b.InsertMode) OpenColumn(line, b.CursorColumn);
    line[b.CursorColumn - 1] = ch;
    return MoveRight(b);
}

}  // namespace

// Keeps a cursor that a caller left out of range inside the buffer.
void KeepCursorInBuffer(EditorBuffer& b) {
    b.CursorColumn = std::clamp<uint8_t>(b.CursorColumn, 1, b.LineWidth);
    b.CursorRow = std::clamp<uint8_t>(b.CursorRow, 1, b.WindowHeight);
    b.TopLine = static_cast<uint8_t>(std::clamp<int>(b.TopLine, 0, std::max(0, b.LineCount - b.WindowHeight)));
    if (b.MarkedLine > b.LineCount) b.MarkedLine = 0;
}

// A word that cannot move onto the new line with room for the cursor after it
// (no blank on the previous line, or a word as long as the line) is broken at
// the last column instead: it stays where it is and the typing goes on at the
// start of the new line, so nothing typed is lost and no line is left blank.
void WrapWord(EditorBuffer& b) {
    const int line = CursorLine(b);
    if (line <= 1) return;
    std::string& previous = LineOf(b, line - 1);
    if (previous[b.LineWidth - 1] == ' ') return;
    const size_t blank = previous.find_last_of(' ');
    const int indent = HasMonthLayout(b) ? 5 : 0;
    const size_t start = blank == std::string::npos ? 0 : blank + 1;
    const std::string word = previous.substr(start);
    if (blank == std::string::npos || indent + static_cast<int>(word.size()) >= b.LineWidth) {
        b.CursorColumn = LineStartColumn(b);
        return;
    }
    previous = FitLine(previous.substr(0, start), b.LineWidth);
    const std::string moved = std::string(static_cast<size_t>(indent), ' ') + word;
    SetLine(b, line, moved);
    b.CursorColumn = static_cast<uint8_t>(moved.size() + 1);
}

EditorKeyResult ApplyEditorKey(EditorBuffer& b, KeyCode key) {
    if (!BufferAllocated(b)) return EditorKeyResult::Leave;
    if ((key >= 32 && key <= 123) || IsUpperHalfCharacter(key)) return TypeCharacter(b, static_cast<char>(key));
    switch (key) {
        case Key::Right: return MoveRight(b);
        case Key::Left: MoveLeft(b); break;
        case Key::Up: MoveUp(b); break;
        case Key::Down: MoveDown(b); break;
        case Key::PgUp: PageUp(b); break;
        case Key::PgDn: PageDown(b); break;
        case Key::Home: b.CursorColumn = LineStartColumn(b); break;
        case Key::End: GoToLineEnd(b); break;
        case Key::Tab: NextTabStop(b); break;
        case EditorKey::CtrlLeft: WordLeft(b); break;
        case EditorKey::CtrlRight: WordRight(b); break;
        case Key::Backspace: Backspace(b); break;
        case Key::Del: DeleteCharacter(b); break;
        case Key::Ins: b.InsertMode = !b.InsertMode; break;
        case Key::Enter: return NewLineBelow(b);
        case EditorKey::CtrlN: return OpenLineHere(b);
        case Key::CtrlY: DeleteLine(b, CursorLine(b)); break;
        case EditorKey::CtrlT: DeleteWord(b); break;
        case EditorKey::CtrlL: ToggleMark(b); break;
        case EditorKey::CtrlC: return CopyMarkedLine(b);
        case EditorKey::CtrlV: return MoveMarkedLine(b);
        case Key::Esc:
        case Key::F10: return EditorKeyResult::Leave;
        default: break;
    }
    return EditorKeyResult::Done;
}

// ---- the screen ----------------------------------------------------------

namespace {

struct FrameBox {
    int left, top, right, bottom;
};

FrameBox EditorFrameBox(const EditorBuffer& b) {
    return {b.WindowLeft - 2, b.WindowTop - 3, b.WindowLeft + b.LineWidth + 1,
            b.WindowTop + b.WindowHeight + 1};
}

std::string RightAligned3(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%3d", value);
    return text;
}

std::string StatusLine(const EditorBuffer& b) {
    return "  Line " + RightAligned3(CursorLine(b)) + "      Col" + RightAligned3(b.CursorColumn) +
           (b.InsertMode ? "       Insert    " : "       Overwrite ");
}

void DrawEditorText(const EditorBuffer& b) {
    WriteAbsolute(b.WindowLeft, b.WindowTop - 2, b.FrameAttribute, StatusLine(b));
    for (int r = 1; r <= b.WindowHeight; ++r) {
        const int line = b.TopLine + r;
        const uint8_t attr = ColourSlot(line == b.MarkedLine ? kMarkedSlot : kTextSlot);
        WriteAbsolute(b.WindowLeft, b.WindowTop + r - 1, attr, LineOf(b, line));
    }
}

void OpenHelpViewer() {
    if (UiHooks.ShowHelp) UiHooks.ShowHelp();
}

bool OnCommandsLabel(const EditorBuffer& b, int column, int row) {
    const int x = b.WindowLeft, y = b.WindowTop, w = b.LineWidth, h = b.WindowHeight;
    return row == y + h + 1 && column >= x + w - 17 && column <= x + w - 3;
}

// The editor's mouse rule: a report outside the text and its frame edges
// leaves, a click on the commands label opens Help, a click on the text beeps.
KeyCode EditorMouseKey(const EditorBuffer& b) {
    const int x = b.WindowLeft, y = b.WindowTop, w = b.LineWidth, h = b.WindowHeight;
    const int column = Mouse.Column, row = Mouse.Row;
    const bool inside = column >= x && column <= x + w && row >= y && row <= y + h + 1;
    if (!inside) return Key::Esc;
    if (OnCommandsLabel(b, column, row)) {
        OpenHelpViewer();
    } else if (column >= x + 1 && column <= x + w - 1 && row <= y + h) {
        Beep(kTextClickBeepMs);
    }
    return 0;
}

// The viewer's mouse rule, giving the key the report stands for (0: none).
KeyCode ViewerMouseKey(const EditorBuffer& b, KeyCode report) {
    const int x = b.WindowLeft, y = b.WindowTop, w = b.LineWidth, h = b.WindowHeight;
    const int column = Mouse.Column, row = Mouse.Row;
    if (OnCommandsLabel(b, column, row)) {
        OpenHelpViewer();
        return 0;
    }
    if (column >= x && column <= x + w && row >= y - 2 && row <= y + h) {
        // A held button repeats on every poll: the wait paces it to a line
        // every 60 ms. A click scrolls its one line at once.
        if (report == Key::Held) plat::DelayMs(kHeldWaitMs);
        return row < y + h / 2 ? Key::Up : Key::Down;
    }
    const bool inFrame = column >= x - 1 && column <= x + w + 1 && row >= y - 3 && row <= y + h + 1;
    if (!inFrame) return Key::Esc;
    if (report == Key::Held) plat::DelayMs(kHeldWaitMs);
    return 0;
}

}  // namespace

void EditorFrame(const EditorBuffer& b) {
    const FrameBox box = EditorFrameBox(b);
    SelectWholeScreen();
    DrawFrame(FrameSpec{static_cast<uint8_t>(box.left), static_cast<uint8_t>(box.top), static_cast<uint8_t>(box.right),
                        static_cast<uint8_t>(box.bottom), 1, b.FrameAttribute, ""});
    SelectWholeScreen();
    WriteAbsolute(box.left + 3, box.top, ColourSlot(kTitleSlot), b.Title);
    WriteAbsolute(box.right - 19, box.bottom, b.FrameAttribute, kCommandsLabel);
    SelectWindow(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    ClearWindow();
    SelectWindow(b.WindowLeft, b.WindowTop, b.WindowLeft + b.LineWidth - 1,
                 b.WindowTop + b.WindowHeight - 1);
}

void EditText(EditorBuffer& b) {
    if (!BufferAllocated(b)) return;
    KeepCursorInBuffer(b);
    PushWindow("Edit");
    CursorOff();
    const bool notePad = b.Title == " Note Pad ";
    if (notePad) Guards.NotePadOpen = true;
    HelpLine(b.EditHelpText);
    EditorFrame(b);
    CursorOn();
    for (;;) {
        GotoXY(b.CursorColumn, b.CursorRow);
        DrawEditorText(b);
        KeyCode key = ReadKey();
        if (key == Key::Click || key == Key::Held) key = EditorMouseKey(b);
        const EditorKeyResult result = ApplyEditorKey(b, key);
        if (result == EditorKeyResult::Leave) break;
        if (result == EditorKeyResult::Refused) RefusalBeep();
    }
    CursorOff();
    if (notePad) Guards.NotePadOpen = false;
    PopWindow();
}

void ViewText(EditorBuffer& b) {
    if (!BufferAllocated(b)) return;
    PushWindow(HasMonthLayout(b) ? "View_T" : "View_R");
    EditorFrame(b);
    const int page = b.WindowHeight + 1;
    const int used = LastUsedLine(b);
    const int length = std::max(used, page);
    HelpLine(used > page ? "Use cursor keys to scroll text.  Press F10 to close window"
                         : "Press F10 to close window");
    const uint8_t attr = ColourSlot(kViewSlot);
    int first = 1;
    for (;;) {
        const bool more = first + page - 1 < length;
        WriteAt(b.LineWidth - 10, b.WindowHeight + 1, attr, more ? " \xAE more \xAF " : " \xAE end \xAF ");
        for (int r = 0; r < page; ++r) WriteAt(1, r, attr, LineOf(b, first + r));
        KeyCode key = ReadKey();
        if (key == Key::Click || key == Key::Held) key = ViewerMouseKey(b, key);
        if (key == Key::Esc || key == Key::F10) break;
        if (key == Key::Up && first > 1) --first;
        if (key == Key::Down && first < length - page + 1) ++first;
        if (key == Key::PgDn) first = first + 2 * page < length ? first + page : length - page + 1;
        if (key == Key::PgUp) first = first > page ? first - page : 1;
    }
    PopWindow();
}
