/*
 * Runs the edit loop of a one-line field and decides which field of the screen comes next.
 * FieldInput takes keys from ReadKey, changes the text in place and redraws it until
 * PaneState.Finished is set, by itself or by NextPane. The text keeps a length of exactly width
 * characters throughout, and the helpers index it on that basis. The pane record is shared:
 * SetUpPanes fills it for a screen first, and the fields then keep their cursor columns in it. The
 * path routines at the end stand apart from this.
 */
#include "ui/field_input.h"

#include <algorithm>

#include "common/fill_char.h"
#include "common/globals.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/screen.h"

PaneStateRecord PaneState;

namespace {

constexpr uint32_t kPaneBeepMs = 100;
constexpr int kCategoryWidth = 16;

// Help lines: [with pick key][several panes].
const char* const kFieldHelpLines[2][2] = {
    {"Use keyboard to make entry, press <CR> to accept",
     "Use keyboard to make entry, press ESC exit pane"},
    {"Press <Alt C> for Category listing, press <CR> to accept",
     "Press <Alt C> for Category listing, press ESC exit pane"},
};

// Gives a reference into PaneState, so the column a field leaves behind is there when it is
// entered again. Pane numbers outside 1 to Count share element 0, which keeps the index inside the
// array.
uint8_t& PaneCursor(int pane) {
    const bool known = pane >= 1 && pane <= PaneState.Count;
    return PaneState.CursorColumn[known ? pane : 0];
}

void DrawField(const std::string& field, int column, int row, int width, uint8_t cursor) {
    WriteAt(column, row, PaneState.FieldAttribute, field.substr(0, static_cast<size_t>(width)));
    GotoXY(column + cursor - 1, row);
}

// The last position (1-based) that does not hold the fill character, 0 if none.
int LastFilledPosition(const std::string& field, int width) {
    for (int p = width; p >= 1; --p)
        if (field[p - 1] != FillCharByte) return p;
    return 0;
}

// Removes the character at position p (1-based) and puts a fill character at
// position 'at' of the remaining text.
void RemoveAndFill(std::string& field, int p, int at) {
    // One out and one in keeps the length. With width 5 and a dot for the fill, ABCDE becomes
    // ACDE. for p = 2, at = 5 (Del), and A.BCD for p = 5, at = 2 (Ins).
    field.erase(static_cast<size_t>(p - 1), 1);
    field.insert(static_cast<size_t>(at - 1), 1, FillCharByte);
}

// The cursor one column after the text, at most in the last column. A field
// of fill characters only keeps its cursor, so what is typed next starts
// where it did, not behind a blank; a text of one character gets the cursor
// after it like any other.
void PutCursorAfterText(const std::string& field, int width, uint8_t& cursor) {
    const int last = LastFilledPosition(field, width);
    if (last == 0) return;
    // At width 10, a text ending at position 4 gives column 5; one ending at 10 gives 10.
    cursor = static_cast<uint8_t>(last < width ? last + 1 : width);
}

void PickCategory(std::string& field, int width, uint8_t& cursor) {
    // No book answering means no category list: empty, as the other list questions.
    if (!UiHooks.CategoryListEmpty || UiHooks.CategoryListEmpty()) {
        ShowMessage(kMsgCategoryListEmpty);
        return;
    }
    if (!UiHooks.QuickPick) return;
    CursorOff();
    HelpLine("Select Category from the list");
    const std::string picked = UiHooks.QuickPick(field);
    std::string shown = ToDisplayForm(picked, kCategoryWidth);
    // The max makes this pad and never cut; the cut to width follows below. Without the padding a
    // short category could leave the field with fewer than width characters.
    shown.resize(std::max<size_t>(shown.size(), static_cast<size_t>(width)), FillCharByte);
    field.replace(0, static_cast<size_t>(width), shown.substr(0, static_cast<size_t>(width)));
    PutCursorAfterText(field, width, cursor);
    CursorOn();
}

}  // namespace

void ResetPaneState() { PaneState = PaneStateRecord{}; }

void SetUpPanes(int count, uint8_t fieldAttribute) {
    PaneState.Count = static_cast<uint8_t>(std::clamp(count, 1, kMaxPanes));
    PaneState.FieldAttribute = fieldAttribute;
    PaneState.CursorColumn.fill(1);
    PaneState.Finished = false;
}

// With three panes, +1 from 3 gives 1 and -1 from 1 gives 3. A single-pane screen returns before
// Finished is set, so Tab, Up and Down leave the input running there.
int NextPane(int pane, int direction) {
    const int count = PaneState.Count;
    if (count <= 1) return pane;
    PaneState.Finished = true;
    int next = pane;
    if (pane >= 1 && pane <= count) {
        if (direction > 0)
            next = pane == count ? 1 : pane + 1;
        else
            next = pane == 1 ? count : pane - 1;
    }
    Beep(kPaneBeepMs);
    return next;
}

uint8_t FieldInput(std::string& field, int column, int row, int width, int pane, KeyCode pickKey) {
    width = std::clamp(width, 1, kMaxFieldWidth);
    field.resize(static_cast<size_t>(width), FillCharByte);  // display form is exactly W wide
    uint8_t& cursor = PaneCursor(pane);
    // The record starts out with zeros and may hold a column from a wider field. The column less 1
    // indexes the text below, so it must lie in 1 to width.
    cursor = static_cast<uint8_t>(std::clamp<int>(cursor, 1, width));
    const bool hasPick = pickKey == Key::AltC;
    const char* helpText = kFieldHelpLines[hasPick ? 1 : 0][PaneState.Count > 1 ? 1 : 0];
    uint8_t result = static_cast<uint8_t>(pane);

    DrawField(field, column, row, width, cursor);
    // The field before this one ended by setting the flag; left true, the loop would not run at
    // all.
    PaneState.Finished = false;
    CursorOn();
    PutCursorAfterText(field, width, cursor);
    DrawField(field, column, row, width, cursor);

    while (!PaneState.Finished) {
        HelpLine(helpText);
        KeyCode key = ReadKey();
        // Clicks in the two top corners do not arrive here: ReadKey has already turned them into
        // hot keys.
        if (key == Key::Click) key = Key::Esc;
        if (hasPick && key == Key::AltC) {
            PickCategory(field, width, cursor);
        } else if ((key >= 32 && key <= 126) || (IsUpperHalfCharacter(key) && key != FillChar)) {
            // Typing overwrites the character under the cursor and moves nothing along.
            field[cursor - 1] = key == ' ' ? FillCharByte : static_cast<char>(key);
            ++cursor;
        } else if (key == FillChar) {
            RefusalBeep();  // it stands for a blank here, so it cannot be typed as itself
        } else {
            switch (key) {
                case Key::Backspace:
                    if (cursor >= 2) {
                        RemoveAndFill(field, cursor - 1, width);
                        --cursor;
                    }
                    break;
                case Key::CtrlY:
                    field.replace(0, static_cast<size_t>(width), static_cast<size_t>(width), FillCharByte);
                    cursor = 1;
                    break;
                case Key::Enter:
                    // NextPane does not end the input of a single pane, so Enter has to do it
                    // here.
                    if (PaneState.Count == 1) {
                        result = kNextPaneEnter;
                        PaneState.Finished = true;
                    } else {
                        result = static_cast<uint8_t>(NextPane(pane, +1));
                    }
                    break;
                case Key::Tab:
                case Key::Down: result = static_cast<uint8_t>(NextPane(pane, +1)); break;
                case Key::Esc:
                case Key::F10:
                    result = kNextPaneEsc;
                    PaneState.Finished = true;
                    break;
                case Key::Up: result = static_cast<uint8_t>(NextPane(pane, -1)); break;
                case Key::Home: cursor = 1; break;
                case Key::End: {
                    const int last = LastFilledPosition(field, width);
                    // In a blank field End goes to the last column, unlike PutCursorAfterText,
                    // which leaves the cursor alone.
                    cursor = static_cast<uint8_t>(last == 0 ? width : std::clamp(last + 1, 1, width));
                    break;
                }
                case Key::Left:
                    if (cursor > 1)
                        --cursor;
                    else
                        result = static_cast<uint8_t>(NextPane(pane, -1));
                    break;
                case Key::Right:
                    if (cursor < width)
                        ++cursor;
                    else
                        result = static_cast<uint8_t>(NextPane(pane, +1));
                    break;
                case Key::Ins:
                    // Opens a gap at the cursor; the character in the last column is lost.
                    if (cursor < width) RemoveAndFill(field, width, cursor);
                    break;
                case Key::Del: RemoveAndFill(field, cursor, width); break;
                default: break;
            }
        }
        // A character typed in the last column moves the cursor past it: at width 16 it becomes
        // 17, goes back to 16, and the next pane follows. With a single pane the input stays, and
        // the next character overwrites column 16.
        if (cursor > width) {
            cursor = static_cast<uint8_t>(width);
            if (pane >= 1 && pane <= PaneState.Count) result = static_cast<uint8_t>(NextPane(pane, +1));
        }
        DrawField(field, column, row, width, cursor);
    }
    CursorOff();
    return result;
}

// Looks at the first character alone: c:\BOOKS gives 3, \BOOKS gives 0.
int DriveNumber(const std::string& path) {
    if (path.empty()) return 0;
    const char letter = path[0] >= 'a' && path[0] <= 'z' ? static_cast<char>(path[0] - 'a' + 'A') : path[0];
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;
}

void SplitFilePath(const std::string& path, std::string& fileName, std::string& directory) {
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) {
        fileName = path.substr(0, kMaxFieldWidth);
        directory = HomePath.substr(0, kMaxFieldWidth);
        return;
    }
    // C:\BOOKS\A.TXT splits into A.TXT and C:\BOOKS\, and a path ending in a backslash gives an
    // empty file name. The path must not be the same string as fileName, which is written before
    // the directory is taken from the path.
    fileName = path.substr(slash + 1, kMaxFieldWidth);
    directory = path.substr(0, std::min<size_t>(slash + 1, kMaxFieldWidth));
}
