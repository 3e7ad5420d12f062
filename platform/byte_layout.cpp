/*
 * Packs text into fixed-width fields and reads it back, cutting what does not fit.
 */
#include "platform/byte_layout.h"

#include <algorithm>

void PutString(uint8_t* at, size_t width, const std::string& text) {
    size_t n = std::min(width, text.size());
    at[0] = static_cast<uint8_t>(n);
    // Zeroing all width bytes first leaves no remains of longer text.
    std::fill(at + 1, at + 1 + width, 0);
    std::copy(text.begin(), text.begin() + n, at + 1);
}

std::string GetString(const uint8_t* at, size_t width) {
    size_t n = std::min<size_t>(at[0], width);
    return std::string(reinterpret_cast<const char*>(at + 1), n);
}
