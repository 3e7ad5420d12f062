// The terminal input decoder: bytes as a terminal sends them (characters,
// escape sequences of function and cursor keys, mouse reports) become the key
// pairs a PC BIOS gives, (scan code << 8) | character, and mouse events.
// A pure function over a byte buffer, so that every sequence can be tested.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace plat {

struct InputEvent {
    enum Kind : uint8_t { None, Key, MousePress, MouseRelease, MouseMove };
    Kind kind = None;
    uint16_t biosKey = 0;  // Key: (scan << 8) | character
    int column = 0;        // mouse: the cell of the pointer, 1-based
    int row = 0;
    // Press and release: 0 left, 1 middle, 2 right, -1 all (release).
    // Move: the button held while moving, -1 none.
    int button = 0;
};

struct DecodeResult {
    size_t used = 0;    // bytes taken from the front; 0 when more are needed
    InputEvent event;   // kind None: the bytes meant nothing to the program
};

struct DecoderOptions {
    // UTF-8 terminal: bytes from 80h on are UTF-8 characters, taken into code
    // page 437 where it has them. Otherwise a byte from 80h on is the
    // character highBytes gives it in the locale's 8-bit encoding, or, where
    // that is 0, a key with the meta bit: Alt with the key of its low seven bits.
    bool utf8 = true;
    std::array<char32_t, 128> highBytes{};
};

// Decodes the event at the front of the input. When the input is the start of
// a longer sequence, used is 0 unless complete says no more bytes will follow
// soon (the escape delay has passed): then the bytes are taken as they are, so
// that a lone Esc is the Esc key and ESC with a letter is Alt with the letter.
DecodeResult DecodeInput(std::string_view input, bool complete, const DecoderOptions& options);

// The characters of bytes 80h to FFh in an 8-bit encoding (a locale's
// CODESET, as iconv names it); 0 where the encoding has none there, gives a
// control character, or is not known.
std::array<char32_t, 128> HighBytesOfEncoding(const char* codeset);

// The BIOS pair of a character typed as text: its code page 437 byte, or
// kBiosNotInCodePage where the code page lacks it.
uint16_t BiosKeyOfCharacter(char32_t codePoint);

// The BIOS pair of an ASCII byte typed alone (control characters included).
uint16_t BiosKeyOfByte(uint8_t byte);
// The BIOS pair of Alt with an ASCII byte, 0 when the BIOS gives none.
uint16_t BiosKeyOfAlt(uint8_t byte);

}  // namespace plat
