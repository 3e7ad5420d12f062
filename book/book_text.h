// A plant's text as the book keeps it, apart from any editor buffer: its
// lines, and whether it has the month layout (a Work Task: lines 1 to 12 are
// the months, and a month the text holds no line for shows its label).
#pragma once

#include <string>
#include <vector>

#include "common/editor_buffer.h"

struct BookText {
    // The lines as the text store gives them back, each filled up with blanks
    // to 47 characters; at most 255. No lines: the plant has no such text.
    std::vector<std::string> Lines;
    bool MonthLayout = false;
    bool operator==(const BookText&) const = default;
};

struct PlantTexts {
    BookText Reference;
    BookText WorkTask{{}, true};
    bool operator==(const PlantTexts&) const = default;
};

// A text of these lines, each filled up with blanks or cut to 47 characters,
// lines past 255 left out.
BookText MakeText(const std::vector<std::string>& lines, bool monthLayout);
PlantTexts MakeTexts(const std::vector<std::string>& reference, const std::vector<std::string>& workTask);

// The lines up to the last that is not blank: what the store keeps of the
// text and the export writes; and how many they are.
std::vector<std::string> StoredLines(const BookText& text);
size_t StoredLineCount(const BookText& text);
// The lines a view of the text shows, up to the last that is not blank: a
// stored month-layout text shows the labels of the months it holds no line
// for. Empty for no text.
std::vector<std::string> ShownLines(const BookText& text);

// The text into an editor buffer, which is cleared first (a month-layout
// buffer shows its labels where the text shows nothing).
void CopyTextToBuffer(const BookText& text, EditorBuffer& buffer);
// The text an editor buffer holds: its lines up to the last that is not blank.
BookText TextOfBuffer(const EditorBuffer& buffer);
// The text to store after the buffer was shown the original: the original
// itself, byte for byte, while the buffer shows it unchanged; otherwise the
// buffer's text.
BookText EditedText(const BookText& original, const EditorBuffer& buffer);
