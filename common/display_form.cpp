/*
 * Converts one-line fields between plain text and the fixed-width form in which FillChar marks
 * blanks.
 */
#include "common/display_form.h"

#include <algorithm>

std::string ToDisplayForm(const std::string& text, int width) {
    width = std::clamp(width, 0, kDisplayFormLimit);
    std::string shown = text;
    // Padded explicitly with blanks, because a plain resize would add NUL characters that the
    // replacement misses.
    if (static_cast<int>(shown.size()) < width) shown.resize(static_cast<size_t>(width), ' ');
    shown.resize(static_cast<size_t>(width));
    std::replace(shown.begin(), shown.end(), ' ', FillCharByte);
    return shown;
}

std::string FromDisplayForm(const std::string& text, bool keepTrailingBlanks) {
    std::string plain = text;
    const size_t limit = std::min<size_t>(plain.size(), kDisplayFormLimit);
    std::replace(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(limit), FillCharByte, ' ');
    // In an all-blank text npos + 1 wraps to 0, so everything is erased.
    if (!keepTrailingBlanks) plain.erase(plain.find_last_not_of(' ') + 1);
    return plain;
}
