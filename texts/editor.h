// The text editor and the read-only text viewer on an EditorBuffer.
#pragma once

#include <cstdint>

#include "common/editor_buffer.h"
#include "ui/keys.h"

// Key codes of the editor beyond the shared table.
namespace EditorKey {
constexpr KeyCode CtrlC = 3, CtrlL = 12, CtrlN = 14, CtrlT = 20, CtrlV = 22;
constexpr KeyCode CtrlLeft = ExtendedKey(0x73), CtrlRight = ExtendedKey(0x74);
}  // namespace EditorKey

// What one key did to the buffer.
enum class EditorKeyResult {
    Done,     // carried out (or had no meaning here and changed nothing)
    Refused,  // would open a line while the last line holds text: nothing changed
    Leave,    // Esc or F10: the editor closes
};

// Carries out one key of the editor's key table on the buffer (no screen).
EditorKeyResult ApplyEditorKey(EditorBuffer& buffer, KeyCode key);
// After the cursor has moved to column 1 of a line: moves the word that ends
// in the last column of the line above onto the cursor line. A word too long
// to move (no blank before it on its line, or as long as the line) stays, and
// the cursor goes to the start of the new line.
void WrapWord(EditorBuffer& buffer);
// Brings a cursor, scroll position or mark that lies outside the buffer back in.
void KeepCursorInBuffer(EditorBuffer& buffer);

// Draws the editor's frame on the whole screen and makes the text area the
// current window.
void EditorFrame(const EditorBuffer& buffer);
// Edits the buffer in place in its framed window until Esc or F10.
void EditText(EditorBuffer& buffer);
// Shows the buffer read-only, scrolling, until Esc or F10.
void ViewText(EditorBuffer& buffer);
