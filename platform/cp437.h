// Code page 437, the PC character set of screen memory, and its forms on a
// terminal: Unicode (for UTF-8 terminals), the VT100 line-drawing set and the
// nearest plain ASCII (for terminals in other locales).
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The Unicode character shown for a code page 437 byte. Code 0 shows as a
// blank and 255 as a no-break space, as on the PC screen.
char32_t Cp437ToUnicode(uint8_t code);

// The code page 437 byte of a Unicode character, or -1 when it has none.
// Plain ASCII maps to itself; the glyphs of codes 1 to 31 and 127 are not
// taken back, as those codes are control characters on input.
int UnicodeToCp437(char32_t codePoint);

// The nearest printable ASCII character of a code page 437 byte.
char Cp437ToAscii(uint8_t code);

// The VT100 line-drawing character (the letter of the terminal's alternate
// character set, such as 'q' for a horizontal line) that draws a code page 437
// byte, or 0 when the set has no such glyph. Double lines become single ones.
char Cp437ToLineDrawing(uint8_t code);

void AppendUtf8(std::string& out, char32_t codePoint);

// Text for the console: every byte as its glyph in UTF-8, except the control
// characters a console acts on (bell, backspace, tab, line feed, carriage
// return), which pass through. With utf8 false the glyphs become ASCII.
std::string Cp437ToConsoleText(const std::string& cp437Text, bool utf8);

// Text in UTF-8, as a print queue or another program reads it: bytes above
// 127 as their glyphs, all others (control characters among them) unchanged.
std::string Cp437ToUtf8(const std::string& cp437Text);

}  // namespace plat
