/*
 * Moves a plant's text between plain lines, the stored form and an editor buffer. Lines are fitted
 * to the editor's width on the way in, and trailing blank lines are dropped when a text is stored,
 * shown or read back from a buffer. Month labels are added only to views, so StoredLines never
 * gains them.
 */
#include "book/book_text.h"

#include <algorithm>

namespace {

// Counts up to the last line in use, so blank lines in between stay: "a", "", "b", "" gives 3.
size_t LastUsed(const std::vector<std::string>& lines) {
    size_t n = lines.size();
    while (n > 0 && LineIsBlank(lines[n - 1])) --n;
    return n;
}

// The text's lines and, for a stored month-layout text, the labels of the
// months after its last line: every line a view buffer takes from the text.
std::vector<std::string> LinesOfView(const BookText& text) {
    std::vector<std::string> lines = text.Lines;
    // A text of 3 lines gets the labels of months 4 to 12. A blank line the text does hold stays
    // blank, and a text without lines gets no labels here.
    if (text.MonthLayout && !lines.empty())
        for (size_t m = lines.size() + 1; m <= static_cast<size_t>(kMonthCount); ++m)
            lines.push_back(FitLine(MonthLabels[m - 1]));
    return lines;
}

}  // namespace

BookText MakeText(const std::vector<std::string>& lines, bool monthLayout) {
    BookText text{{}, monthLayout};
    const size_t n = std::min(lines.size(), static_cast<size_t>(kEditorLineCount));
    text.Lines.reserve(n);
    for (size_t i = 0; i < n; ++i) text.Lines.push_back(FitLine(lines[i]));
    return text;
}

PlantTexts MakeTexts(const std::vector<std::string>& reference, const std::vector<std::string>& workTask) {
    return PlantTexts{MakeText(reference, false), MakeText(workTask, true)};
}

std::vector<std::string> StoredLines(const BookText& text) {
    return std::vector<std::string>(text.Lines.begin(), text.Lines.begin() + static_cast<long>(LastUsed(text.Lines)));
}

size_t StoredLineCount(const BookText& text) { return LastUsed(text.Lines); }

std::vector<std::string> ShownLines(const BookText& text) {
    std::vector<std::string> lines = LinesOfView(text);
    lines.resize(LastUsed(lines));
    return lines;
}

void CopyTextToBuffer(const BookText& text, EditorBuffer& buffer) {
    ClearBuffer(buffer);
    const std::vector<std::string> lines = LinesOfView(text);
    // The buffer may have fewer lines than the text; the surplus is not copied.
    const size_t n = std::min(lines.size(), buffer.Lines.size());
    for (size_t i = 0; i < n; ++i) SetLine(buffer, static_cast<int>(i + 1), lines[i]);
}

BookText TextOfBuffer(const EditorBuffer& buffer) {
    const int last = LastUsedLine(buffer);
    BookText text{{}, HasMonthLayout(buffer)};
    text.Lines.reserve(static_cast<size_t>(last));
    for (int n = 1; n <= last; ++n) text.Lines.push_back(FitLine(LineOf(buffer, n)));
    return text;
}

BookText EditedText(const BookText& original, const EditorBuffer& buffer) {
    // The comparison buffer takes the layout, width and line count of the edited one, as any
    // difference there would look like an edit.
    EditorBuffer shown;
    shown.MonthLayout = buffer.MonthLayout;
    shown.LineWidth = buffer.LineWidth;
    shown.Lines.assign(buffer.Lines.size(), FitLine("", buffer.LineWidth));
    CopyTextToBuffer(original, shown);
    // Returning the original keeps what a trip through the buffer would lose, such as its trailing
    // blank lines.
    return shown.Lines == buffer.Lines ? original : TextOfBuffer(buffer);
}
