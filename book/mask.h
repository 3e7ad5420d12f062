// The masking of stored strings. Every string field of a plant record, every
// text block chunk and the strings of the book header are stored masked. The
// same routine masks and unmasks: one character (the fifth, or the last of a
// shorter string) is kept as it is and chooses where in the table the others
// are masked from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// 305 values, used at positions 1 to 305 (MaskTable[0] is position 1). Fixed
// for good: books on disk depend on every value.
extern const std::array<uint8_t, 305> MaskTable;

// The masked (or unmasked) form of text; text longer than 50 is cut to 50.
std::string MaskString(const std::string& text);
// The masked (or unmasked) form of the n characters at in (n at most 50),
// written to out; in and out may be the same. Without allocating, eight
// characters at a time.
inline void MaskBytesTo(const char* in, char* out, size_t n) {
    if (n == 0) return;
    if (n > 50) n = 50;
    const size_t k = n < 5 ? n : 5;  // the kept position
    const char kept = in[k - 1];
    const uint8_t b = static_cast<uint8_t>(kept);
    const int base = (b == 13 || b == 248) ? 1 : (b + 256 - 24) % 256;
    // Every position, then the kept one back.
    const uint8_t* table = MaskTable.data() + base;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, t;
        std::memcpy(&x, in + i, 8);
        std::memcpy(&t, table + i, 8);
        x ^= t;
        std::memcpy(out + i, &x, 8);
    }
    for (; i < n; ++i) out[i] = static_cast<char>(static_cast<uint8_t>(in[i]) ^ table[i]);
    out[k - 1] = kept;
}
// The same in place.
inline void MaskBytes(char* text, size_t n) { MaskBytesTo(text, text, n); }
