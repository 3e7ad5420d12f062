// The display form of a one-line field: exactly as wide as the field, every
// blank shown as FillChar. The book converts its fields to and from it; the
// field input edits in it.
#pragma once

#include <string>

#include "common/fill_char.h"

// The widest field held in display form.
constexpr int kDisplayFormLimit = 50;

// Pads the text with blanks to width (at most 50), shows each blank as
// FillChar, and cuts it to width.
std::string ToDisplayForm(const std::string& text, int width);
// FillChars among the first 50 positions back to blanks; trailing blanks
// removed unless kept.
std::string FromDisplayForm(const std::string& text, bool keepTrailingBlanks);
