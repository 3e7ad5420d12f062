#include "texts/editor_text_format.h"

// The clear() after the move puts current_ back into a known empty state for the next line.
void EditorTextReader::EndLine() {
    current_.resize(kEditorLineWidth, ' ');
    lines_.push_back(std::move(current_));
    current_.clear();
    inLine_ = false;
    if (lines_.size() >= maxLines_) done_ = true;
}

// A full line that goes on is broken after its last blank (at the width where
// it has none) and the rest begins the next line. At the line limit the rest
// and the byte being read are given back: what follows begins with them.
void EditorTextReader::WrapLine() {
    const size_t blank = current_.rfind(' ');
    const size_t cut = blank == std::string::npos || blank == 0 ? current_.size() : blank + 1;
    std::string rest = current_.substr(cut);
    current_.resize(cut);
    EndLine();
    if (done_) {
        taken_ -= rest.size() + 1;
        return;
    }
    current_ = std::move(rest);
    inLine_ = true;
}

bool EditorTextReader::Feed(const uint8_t* bytes, size_t size) {
    if (lines_.size() >= maxLines_) done_ = true;
    for (size_t i = 0; i < size && !done_; ++i) {
        ++taken_;
        uint8_t b = bytes[i];
        bool skipLF = afterCR_ && b == '\n';
        afterCR_ = false;
        if (skipLF) continue;
        if (b == kCtrlZ) {
            done_ = true;
        } else if (b == '\r' || b == '\n') {
            afterCR_ = b == '\r';
            EndLine();
        } else {
            inLine_ = true;
            if (current_.size() == static_cast<size_t>(kEditorLineWidth)) WrapLine();
            if (!done_) current_ += static_cast<char>(b);
        }
    }
    return !done_;
}

// The lines are moved out, so a reader gives its result once; done_ makes a later Feed take
// nothing.
std::vector<std::string> EditorTextReader::Finish() {
    if (inLine_ && lines_.size() < maxLines_) EndLine();
    inLine_ = false;
    done_ = true;
    return std::move(lines_);
}

std::vector<std::string> EditorTextLines(const uint8_t* bytes, size_t size, size_t maxLines) {
    EditorTextReader reader(maxLines);
    reader.Feed(bytes, size);
    return reader.Finish();
}

std::string EditorTextImage(const std::vector<std::string>& lines, const std::string& keptText) {
    std::string image;
    image.reserve(lines.size() * (kEditorLineWidth + 2) + keptText.size() + 3);
    for (const std::string& line : lines) {
        image += line;
        image += "\r\n";
    }
    image += keptText;
    image += static_cast<char>(kCtrlZ);
    image += "\r\n";
    return image;
}
