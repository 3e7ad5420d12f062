// The editor buffers: fixed texts of 255 lines of exactly 47 characters, with
// the window geometry, cursor and mode in which each is edited. Six buffers
// live for the whole run; their line arrays are reserved once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/months.h"

constexpr int kEditorLineWidth = 47;
constexpr int kEditorLineCount = 255;
constexpr uint32_t kEditorLineBytes = 48;  // length byte and 47 characters

// The line of 47 blanks; a line equal to it is blank.
inline const std::string BlankLine(kEditorLineWidth, ' ');

struct EditorBuffer {
    uint8_t CursorColumn = 1;    // 1 to LineWidth
    uint8_t CursorRow = 1;       // 1 to WindowHeight
    uint8_t TopLine = 0;         // lines scrolled off above the text area
    uint8_t WindowLeft = 1;      // screen column of the text area
    uint8_t WindowTop = 1;       // screen row of the text area
    uint8_t LineWidth = kEditorLineWidth;
    uint8_t WindowHeight = 1;
    uint8_t FrameAttribute = 0;
    uint8_t LineCount = kEditorLineCount;
    uint8_t MarkedLine = 0;      // 0: no line marked
    bool InsertMode = true;
    bool MonthLayout = false;    // a Work Task: the month labels, text from column 6
    std::string Title;           // at most 20 characters
    std::string TextFileName;    // at most 79 characters
    std::string EditHelpText;    // at most 79 characters
    // The line array: empty until AllocateBuffer, then LineCount lines, each
    // exactly LineWidth characters. Lines[0] is line 1.
    std::vector<std::string> Lines;
    // A text file longer than the buffer: its text past the lines the buffer
    // took, as the file held it, written back after them at each save.
    std::string KeptText;
};

// The six buffers of the run.
extern EditorBuffer NotePadBuffer;
extern EditorBuffer WorkListBuffer;
extern EditorBuffer ReferenceViewBuffer;
extern EditorBuffer WorkTaskViewBuffer;
extern EditorBuffer NewReferenceBuffer;
extern EditorBuffer NewWorkTaskBuffer;

// The fixed settings of one of the six buffers.
struct EditorBufferSetting {
    EditorBuffer* Buffer;
    const char* Title;
    uint8_t WindowLeft;
    uint8_t WindowTop;
    uint8_t WindowHeight;
    uint8_t FirstCursorColumn;
    const char* EditHelpText;
    const char* FileName;  // in HomePath
    bool MonthLayout;
};
extern const std::array<EditorBufferSetting, 6> EditorBufferTable;

// Fills in one buffer from its setting: geometry, first cursor column, row 1,
// top line 0, no mark, insert mode, layout, title, help text, and TextFileName as
// HomePath followed by the file name. Leaves the line array alone.
void FillInEditorBuffer(EditorBuffer& buffer, const EditorBufferSetting& setting,
                        uint8_t frameAttribute);
// The same for all six buffers (frameAttribute: ColourTable slot 17).
void FillInEditorBuffers(uint8_t frameAttribute);

// Reserves the line array (LineCount x 48 bytes of the memory account) and
// fills it with blank lines. False, with nothing reserved, when the largest
// free block is too small. A second call keeps the array.
bool AllocateBuffer(EditorBuffer& buffer);
bool BufferAllocated(const EditorBuffer& buffer);
// Gives the line array back to the memory account.
void ReleaseBuffer(EditorBuffer& buffer);

// Every line blank, cursor to line 1 (column 6 and the month labels in a
// month-layout buffer). The mark and the mode stay.
void ClearBuffer(EditorBuffer& buffer);
// The number of the last line that is not blank, 0 when all are blank.
uint8_t LastUsedLine(const EditorBuffer& buffer);
// Lines n to LineCount - 1 move one line down and line n becomes blank.
// Refused (false, nothing changed) when the last line holds text, which would
// have no room left; callers that open lines check LastLineFree first.
bool InsertLine(EditorBuffer& buffer, int n);
// Lines n + 1 to LineCount move one line up, the last becomes blank, and the
// cursor goes to column 1.
void DeleteLine(EditorBuffer& buffer, int n);
// True when a line can be opened without losing the text of the last line.
bool LastLineFree(const EditorBuffer& buffer);

// Whether the buffer has the month layout (text from column 6).
bool HasMonthLayout(const EditorBuffer& buffer);
// The column the month-layout buffers treat as the start of a line.
uint8_t LineStartColumn(const EditorBuffer& buffer);

// Line n (1-based) of an allocated buffer.
std::string& LineOf(EditorBuffer& buffer, int n);
const std::string& LineOf(const EditorBuffer& buffer, int n);
// Stores text as line n, filled up with blanks or cut to the line width.
void SetLine(EditorBuffer& buffer, int n, const std::string& text);
// text filled up with blanks and cut to exactly width characters.
std::string FitLine(const std::string& text, int width = kEditorLineWidth);
bool LineIsBlank(const std::string& line);

// The line number under the cursor: TopLine + CursorRow.
int CursorLine(const EditorBuffer& buffer);

// Releases every line array and puts the six buffers back to their unset state.
void ResetEditorBuffers();
