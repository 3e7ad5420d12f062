// The masking of stored strings. Every string field of a plant record, every
// text block chunk and the strings of the book header are stored masked. The
// same routine masks and unmasks: one character (the fifth, or the last of a
// shorter string) is kept as it is and chooses where in the table the others
// are masked from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// 305 values, used at positions 1 to 305 (MaskTable[0] is position 1). Fixed
// for good: books on disk depend on every value.
extern const std::array<uint8_t, 305> MaskTable;

// The masked (or unmasked) form of text; text longer than 50 is cut to 50.
std::string MaskString(const std::string& text);
// The same in place on n characters (n at most 50), without allocating.
void MaskBytes(char* text, size_t n);
