/*
 * Converts code page 437 bytes to Unicode, plain ASCII or line-drawing letters by table lookup,
 * and Unicode back to bytes by searching the upper table. The tables cover only codes 0 to 31 and
 * 128 to 255, so each lookup handles printable ASCII and code 127 itself before it subtracts 128.
 * The two string functions build on these lookups and on AppendUtf8, and differ in how they treat
 * bytes below 128. Nothing here keeps state between calls.
 */
#include "platform/cp437.h"

namespace plat {

namespace {

// Unicode of codes 0 to 31 and 128 to 255; 32 to 126 are ASCII, 127 is U+2302.
constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Element i is code 128 + i, and the table is read in both directions. A changed value therefore
// alters input as well as output.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Nearest ASCII of codes 0 to 31 and 128 to 255 (127, a house, becomes '^').
constexpr char kLowAscii[33] = " oov***o#o#mfdd*><|!PS-|^v><L-^v";
// Sixteen codes to a line, in the order of kHigh. Code 196, the horizontal line, has index 68 and
// so is the fifth character of the fifth line, '-'.
constexpr char kHighAscii[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8oen"
    "=+><||/~o..vn2# ";

// Line-drawing letters of codes 176 to 223 (shades, lines, corners, tees, blocks).
constexpr char kBoxLineDrawing[49] =
    "haaxuuuk"   // 176-183: shades, vertical, tees left, corner top right
    "kuxkjjjk"   // 184-191
    "mvwtqnttmlvwtqnv"   // 192-207
    "vwwmmllnnjl0\0\0\0\0";  // 208-223: tees, corners, crosses, block; half blocks none

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
    if (code < 32) return kLow[code];
    if (code < 127) return code;
    if (code == 127) return 0x2302;
    return kHigh[code - 128];
}

int UnicodeToCp437(char32_t codePoint) {
    if (codePoint < 128) return static_cast<int>(codePoint);
    // For U+00E9 the match is at index 2, giving 130. A character outside ASCII and this table
    // runs through to -1.
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == codePoint) return 128 + i;
    return -1;
}

char Cp437ToAscii(uint8_t code) {
    if (code < 32) return kLowAscii[code];
    if (code < 127) return static_cast<char>(code);
    if (code == 127) return '^';
    return kHighAscii[code - 128];
}

char Cp437ToLineDrawing(uint8_t code) {
    // Codes 196 and 205, the single and the double horizontal line, have indexes 20 and 29 and
    // both give 'q'. The four half blocks at the end of the table hold 0, the same answer as for a
    // code without a glyph.
    if (code >= 176 && code <= 223) return kBoxLineDrawing[code - 176];
    switch (code) {
        case 4: return '`';                       // diamond
        case 7: case 249: case 250: return '~';   // bullets
        case 16: case 26: return '+';             // arrows right
        case 17: case 27: return ',';             // arrows left
        case 24: case 30: return '-';             // arrows up
        case 25: case 31: return '.';             // arrows down
        case 156: return '}';                     // pound sign
        case 227: return '{';                     // pi
        case 241: return 'g';                     // plus-minus
        case 242: return 'z';                     // greater or equal
        case 243: return 'y';                     // less or equal
        case 248: return 'f';                     // degree
        case 254: return '0';                     // small square as a block
        // Ordinary letters and digits end here too, so a caller must take 0 as a sign to use
        // another form, not as a character to send.
        default: return 0;
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2500 becomes the bytes E2 94 80: the top four bits, then two groups of six. The tables
        // hold 16-bit values, so their characters never need the four-byte form below.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp437ToConsoleText(const std::string& text, bool utf8) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes above 127 could turn negative and fail
        // the range tests and table lookups.
        uint8_t b = static_cast<uint8_t>(c);
        // Other control codes are drawn instead of sent. Code 27 becomes a left arrow, or '<' in
        // ASCII, so text cannot start a terminal escape sequence.
        bool consoleControl = b == 7 || b == 8 || b == 9 || b == 10 || b == 13;
        if (consoleControl || (b >= 32 && b < 127))
            out += c;
        else if (utf8)
            AppendUtf8(out, Cp437ToUnicode(b));
        else
            out += Cp437ToAscii(b);
    }
    return out;
}

std::string Cp437ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        uint8_t b = static_cast<uint8_t>(c);
        // Unlike the console form, this leaves codes 0 to 31 and 127 as they are, which is why it
        // reads kHigh directly and not through Cp437ToUnicode.
        if (b < 128)
            out += c;
        else
            AppendUtf8(out, kHigh[b - 128]);
    }
    return out;
}

}  // namespace plat
