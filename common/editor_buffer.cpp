/*
 * Keeps the six editor buffers and works on their lines. FillInEditorBuffers copies the table's
 * settings into each buffer, AllocateBuffer sizes the line array from LineCount, and the line
 * functions work on that array until ReleaseBuffer empties it. An empty Lines vector is what marks
 * a buffer as unallocated. Line numbers passed in start at 1 while the vector starts at 0, and
 * text stored through SetLine or FitLine is kept at exactly the line width.
 */
#include "common/editor_buffer.h"

#include <algorithm>

#include <cstring>

#include "common/globals.h"
#include "platform/platform.h"

EditorBuffer NotePadBuffer;
EditorBuffer WorkListBuffer;
EditorBuffer ReferenceViewBuffer;
EditorBuffer WorkTaskViewBuffer;
EditorBuffer NewReferenceBuffer;
EditorBuffer NewWorkTaskBuffer;

// The two Reference buffers name the same file, as do the two Work Task buffers, so a file name
// alone does not identify a buffer.
const std::array<EditorBufferSetting, 6> EditorBufferTable = {{
    {&NotePadBuffer, " Note Pad ", 3, 4, 17, 1, "Edit NotePad     press F10 to exit", "TENDRIL.NPD", false},
    {&WorkListBuffer, " Work List ", 18, 4, 17, 6, "Edit Work List    press F10 to exit",
     "TENDRIL.WLT", false},
    {&ReferenceViewBuffer, " Reference ", 4, 7, 14, 1, "Alter Reference Text press F10 to exit",
     "TENDRIL.M01", false},
    {&WorkTaskViewBuffer, " Work Task ", 31, 7, 14, 6, "Alter Work List  press F10 to exit",
     "TENDRIL.M02", true},
    {&NewReferenceBuffer, " Reference ", 4, 7, 14, 1, "Enter Reference Text    press F10 to exit",
     "TENDRIL.M01", false},
    // Column 6 as in every month-layout buffer: in column 1 the first task
    // typed pushed "Jan:" aside and January lost its month line.
    {&NewWorkTaskBuffer, " Work Task ", 31, 7, 14, 6, "Enter Work List  press F10 to exit",
     "TENDRIL.M02", true},
}};

namespace {

uint32_t LineArrayBytes(const EditorBuffer& buffer) {
    return static_cast<uint32_t>(buffer.LineCount) * kEditorLineBytes;
}

}  // namespace

void FillInEditorBuffer(EditorBuffer& buffer, const EditorBufferSetting& setting,
                        uint8_t frameAttribute) {
    buffer.CursorColumn = setting.FirstCursorColumn;
    buffer.CursorRow = 1;
    buffer.TopLine = 0;
    buffer.WindowLeft = setting.WindowLeft;
    buffer.WindowTop = setting.WindowTop;
    buffer.LineWidth = kEditorLineWidth;
    buffer.WindowHeight = setting.WindowHeight;
    buffer.FrameAttribute = frameAttribute;
    buffer.LineCount = kEditorLineCount;
    buffer.MarkedLine = 0;
    buffer.InsertMode = true;
    buffer.MonthLayout = setting.MonthLayout;
    buffer.Title = setting.Title;
    // HomePath is read here, so it must be set before the buffers are filled in; a later change
    // does not reach these names.
    buffer.TextFileName = (HomePath + setting.FileName).substr(0, 79);
    buffer.EditHelpText = setting.EditHelpText;
}

void FillInEditorBuffers(uint8_t frameAttribute) {
    for (const EditorBufferSetting& setting : EditorBufferTable)
        FillInEditorBuffer(*setting.Buffer, setting, frameAttribute);
}

bool AllocateBuffer(EditorBuffer& buffer) {
    if (BufferAllocated(buffer)) return true;
    // Reserved before the vector grows, so a refusal leaves the buffer unallocated; 255 lines of
    // 48 bytes come to 12240.
    if (!plat::Reserve(LineArrayBytes(buffer))) return false;
    buffer.Lines.assign(buffer.LineCount, FitLine("", buffer.LineWidth));
    return true;
}

bool BufferAllocated(const EditorBuffer& buffer) { return !buffer.Lines.empty(); }

void ReleaseBuffer(EditorBuffer& buffer) {
    if (!BufferAllocated(buffer)) return;
    // Counts the lines held rather than LineCount, so a LineCount changed since allocation does
    // not unbalance the account.
    plat::Release(static_cast<uint32_t>(buffer.Lines.size()) * kEditorLineBytes);
    buffer.Lines.clear();
    buffer.Lines.shrink_to_fit();
}

bool HasMonthLayout(const EditorBuffer& buffer) { return buffer.MonthLayout; }

uint8_t LineStartColumn(const EditorBuffer& buffer) { return HasMonthLayout(buffer) ? 6 : 1; }

void ClearBuffer(EditorBuffer& buffer) {
    for (std::string& line : buffer.Lines) line.assign(static_cast<size_t>(buffer.LineWidth), ' ');
    buffer.CursorColumn = 1;
    buffer.CursorRow = 1;
    buffer.TopLine = 0;
    if (!HasMonthLayout(buffer)) return;
    buffer.CursorColumn = 6;
    // The size test skips an unallocated buffer, where LineOf would throw. "Jan:" fills columns 1
    // to 4 and column 5 stays blank, hence the cursor at 6.
    for (int m = 1; m <= 12 && m <= static_cast<int>(buffer.Lines.size()); ++m)
        SetLine(buffer, m, MonthLabels[m - 1]);
}

uint8_t LastUsedLine(const EditorBuffer& buffer) {
    for (int n = static_cast<int>(buffer.Lines.size()); n >= 1; --n)
        if (!LineIsBlank(buffer.Lines[n - 1])) return static_cast<uint8_t>(n);
    return 0;
}

// An unallocated buffer counts as free here, yet InsertLine still refuses it through its range
// check.
bool LastLineFree(const EditorBuffer& buffer) {
    return buffer.Lines.empty() || LineIsBlank(buffer.Lines.back());
}

bool InsertLine(EditorBuffer& buffer, int n) {
    const int count = static_cast<int>(buffer.Lines.size());
    if (n < 1 || n > count || !LastLineFree(buffer)) return false;
    for (int k = count - 1; k >= n; --k) buffer.Lines[k] = buffer.Lines[k - 1];
    buffer.Lines[n - 1] = FitLine("", buffer.LineWidth);
    return true;
}

void DeleteLine(EditorBuffer& buffer, int n) {
    const int count = static_cast<int>(buffer.Lines.size());
    if (n < 1 || n > count) return;
    // Runs top down, the reverse of InsertLine. For the last line the loop does nothing and the
    // line is just blanked.
    for (int k = n; k < count; ++k) buffer.Lines[k - 1] = buffer.Lines[k];
    buffer.Lines[count - 1] = FitLine("", buffer.LineWidth);
    buffer.CursorColumn = 1;
}

std::string& LineOf(EditorBuffer& buffer, int n) { return buffer.Lines.at(n - 1); }

const std::string& LineOf(const EditorBuffer& buffer, int n) { return buffer.Lines.at(n - 1); }

void SetLine(EditorBuffer& buffer, int n, const std::string& text) {
    // In place: the line keeps its storage (texts are loaded line by line).
    std::string& line = LineOf(buffer, n);
    const size_t width = static_cast<size_t>(buffer.LineWidth);
    // A line passed as its own new text needs no copy, only its width restored.
    if (&line != &text) line.assign(text, 0, width);
    line.resize(width, ' ');
}

std::string FitLine(const std::string& text, int width) {
    std::string line = text.substr(0, static_cast<size_t>(width));
    line.resize(static_cast<size_t>(width), ' ');
    return line;
}

bool LineIsBlank(const std::string& line) {
    // Eight characters at a time: LastUsedLine runs through mostly blank
    // buffers of 255 lines at every text stored.
    constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
    const char* p = line.data();
    size_t n = line.size(), i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        // Copied because the text need not be aligned for a 64-bit read. A 47-character line takes
        // five such steps and leaves seven characters to the loop below.
        std::memcpy(&word, p + i, 8);
        if (word != kEightBlanks) return false;
    }
    for (; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

int CursorLine(const EditorBuffer& buffer) { return buffer.TopLine + buffer.CursorRow; }

void ResetEditorBuffers() {
    for (const EditorBufferSetting& setting : EditorBufferTable) {
        // Must come before the assignment, which would drop the lines without returning their
        // bytes to the memory account.
        ReleaseBuffer(*setting.Buffer);
        *setting.Buffer = EditorBuffer{};
    }
}
