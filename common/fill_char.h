// The character that stands for a blank position while a one-line field is
// edited at full width (code page 437 middle dot).
#pragma once

#include <cstdint>

constexpr uint8_t FillChar = 250;
constexpr char FillCharByte = static_cast<char>(FillChar);
