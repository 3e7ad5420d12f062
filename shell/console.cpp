/*
 * Passes plain text on to the current platform's console and pads numbers for columns; a number
 * wider than its field is returned uncut.
 */
#include "shell/console.h"

#include "platform/platform.h"

void ConsoleText(const std::string& text) { plat::Current().ConsoleWrite(text); }

void ConsoleLine(const std::string& text) { plat::Current().ConsoleWrite(text + "\n"); }

std::string RightAligned(int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
    return digits;
}
