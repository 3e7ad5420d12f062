/*
 * Checks the conversions of code page 437 bytes to Unicode, plain ASCII, line-drawing letters and
 * console text, and the way back from Unicode. The upper half is compared with the C library's
 * converter where one is installed; the other expectations are written out in tables. Loops over
 * whole code ranges test general rules, such as no repeated glyph, while the tables pin single
 * codes. The tests share no state and can run in any order.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

using namespace plat;

namespace {

// The C library's own code page 437 converter, as an independent reference.
std::string Reference(uint8_t code) {
    // An empty result means that there is no converter or that it refused the byte; the caller
    // uses this to decide whether to skip.
    iconv_t cd = iconv_open("UTF-8", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in[1] = {static_cast<char>(code)};
    char out[8] = {};
    // iconv moves the pointers it is given, so afterwards op stands just past the last byte
    // written and out..op is the converted text.
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    // Closed before the result is looked at, so the descriptor is released on failure too.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return {};
    return std::string(out, op);
}

std::string Utf8Of(char32_t cp) {
    std::string s;
    AppendUtf8(s, cp);
    return s;
}

}  // namespace

TEST(Cp437, UpperHalfMatchesTheLibraryConverter) {
    // One probe decides for the whole test: without a converter each reference would be empty and
    // all 128 comparisons would fail.
    if (Reference(0xB3).empty()) GTEST_SKIP() << "no CP437 converter installed";
    for (int code = 128; code < 256; ++code)
        EXPECT_EQ(Utf8Of(Cp437ToUnicode(static_cast<uint8_t>(code))), Reference(static_cast<uint8_t>(code)))
            << "code " << code;
}

TEST(Cp437, EveryCodeHasItsOwnGlyph) {
    std::set<char32_t> seen;
    // Code 0 is left out because it gives a blank, the same as code 32. Code 255 may stay, since
    // it gives the no-break space U+00A0.
    for (int code = 1; code < 256; ++code) {
        char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(code));
        EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " repeats U+" << std::hex << uint32_t(cp);
    }
    EXPECT_EQ(uint32_t(Cp437ToUnicode(0)), uint32_t(U' '));
}

// Codes below 32 and code 127 must give their screen glyphs, not control characters: 7 is a bullet
// here, not a bell.
TEST(Cp437, GlyphsOfTheControlCodesAndOthersTheProgramShows) {
    struct Case { uint8_t code; char32_t cp; };
    const Case cases[] = {{1, 0x263A}, {2, 0x263B}, {7, 0x2022}, {16, 0x25BA}, {17, 0x25C4},
                          {24, 0x2191}, {25, 0x2193}, {26, 0x2192}, {27, 0x2190}, {31, 0x25BC},
                          {127, 0x2302}, {174, 0x00AB}, {175, 0x00BB}, {250, 0x00B7}, {254, 0x25A0},
                          {255, 0x00A0}, {'A', 'A'}, {'~', '~'}};
    for (const Case& c : cases) EXPECT_EQ(uint32_t(Cp437ToUnicode(c.code)), uint32_t(c.cp)) << "code " << int(c.code);
}

TEST(Cp437, UnicodeComesBackToTheSameCode) {
    // The result has to be wider than a byte: 0 to 255 are codes, and -1 says that the character
    // has none.
    for (int code = 128; code < 256; ++code)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
    EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
    EXPECT_EQ(UnicodeToCp437(0x263A), -1);  // control-code glyphs are not typed
    EXPECT_EQ(UnicodeToCp437(0x4E00), -1);
}

TEST(Cp437, AsciiFallbackIsPrintableAndNear) {
    for (int code = 0; code < 256; ++code) {
        char c = Cp437ToAscii(static_cast<uint8_t>(code));
        // The range 32 to 126 holds for all 256 codes, so the fallback never sends a control
        // character or a byte with the high bit set.
        EXPECT_TRUE(c >= 32 && c < 127) << "code " << code;
    }
    struct Case { uint8_t code; char ascii; };
    const Case cases[] = {{0x84, 'a'}, {0x99, 'O'}, {0xA4, 'n'}, {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'},
                          {0xCD, '-'}, {0xDA, '+'}, {0xBC, '+'}, {0xC5, '+'}, {0xDB, '#'}, {0xFA, '.'},
                          {0xAE, '<'}, {0xAF, '>'}, {0x00, ' '}, {0xFF, ' '}, {'x', 'x'}};
    for (const Case& c : cases) EXPECT_EQ(Cp437ToAscii(c.code), c.ascii) << "code " << int(c.code);
}

// The letters are those of the DEC Special Graphics set of VT100 terminals, for example l for the
// upper left corner and q for the horizontal line. That set has single lines only, so the double
// corner 201 shares l with the single corner 218. A result of 0 means that there is no such form.
TEST(Cp437, FramesUseTheLineDrawingSet) {
    struct Case { uint8_t code; char letter; };
    const Case cases[] = {
        {218, 'l'}, {191, 'k'}, {217, 'j'}, {192, 'm'}, {196, 'q'}, {179, 'x'}, {194, 'w'}, {193, 'v'},
        {195, 't'}, {180, 'u'}, {197, 'n'}, {201, 'l'}, {187, 'k'}, {188, 'j'}, {200, 'm'}, {205, 'q'},
        {186, 'x'}, {203, 'w'}, {202, 'v'}, {204, 't'}, {185, 'u'}, {206, 'n'}, {213, 'l'}, {214, 'l'},
        {184, 'k'}, {183, 'k'}, {212, 'm'}, {211, 'm'}, {190, 'j'}, {189, 'j'}, {177, 'a'}, {219, '0'},
        {248, 'f'}, {241, 'g'}, {250, '~'}, {'A', 0}, {0x84, 0}, {220, 0}};
    for (const Case& c : cases) EXPECT_EQ(Cp437ToLineDrawing(c.code), c.letter) << "code " << int(c.code);
    // Every box-drawing code from 179 to 218 has a line-drawing form.
    for (int code = 179; code <= 218; ++code) EXPECT_NE(Cp437ToLineDrawing(static_cast<uint8_t>(code)), 0);
}

TEST(Cp437, ConsoleTextKeepsLineControlsAndConvertsGlyphs) {
    // Holds the line controls, bell and backspace, which must pass unchanged, then three codes
    // that must become glyphs. With true these come out as UTF-8, with false as ASCII: 0xC4
    // becomes U+2500 or "-".
    std::string in = "a\r\n\t\x07\x08\xC4\x01\xFA";
    EXPECT_EQ(Cp437ToConsoleText(in, true), "a\r\n\t\x07\x08\u2500\u263A\u00B7");
    EXPECT_EQ(Cp437ToConsoleText(in, false), "a\r\n\t\x07\x08-o.");
}
