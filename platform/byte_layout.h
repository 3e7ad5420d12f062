// Field helpers for the byte layouts of the files: little-endian integers and
// strings stored as a length byte followed by a fixed number of bytes. They
// touch no OS; they live here so that every layer can use them.
#pragma once

#include <cstdint>
#include <string>

inline int32_t GetInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
inline void PutInt32(uint8_t* p, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint16_t GetUint16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void PutUint16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A string of at most width characters, stored as a length byte and width
// bytes; the bytes after the text are zeros.
void PutString(uint8_t* at, size_t width, const std::string& text);
// The stored string, its length byte cut to width.
std::string GetString(const uint8_t* at, size_t width);
