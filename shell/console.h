// The plain text console of the start-up and the fatal screens: lines written
// at the cursor before the full-screen interface takes over.
#pragma once

#include <cstdint>
#include <string>

void ConsoleText(const std::string& text);   // no line end
void ConsoleLine(const std::string& text = "");
// A number right-aligned in a field of the given width.
std::string RightAligned(int64_t value, int width);
