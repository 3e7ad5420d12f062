// The checksum of the engine's logs: FNV-1a over 8-byte little-endian words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace db {

// FNV-1a over the bytes taken as 8-byte little-endian words (the last one
// zero-padded), whatever pieces they are added in: a journal of many
// megabytes is summed quickly.
static_assert(std::endian::native == std::endian::little, "words are read little-endian");

struct Checksum {
    uint64_t state = 1469598103934665603ull;
    uint64_t word = 0;
    int filled = 0;
    void Add(const uint8_t* p, size_t n) {
        for (; n > 0 && filled != 0; --n) Byte(*p++);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Mix(w);
        }
        for (; n > 0; --n) Byte(*p++);
    }
    uint64_t Value() const { return filled ? (state ^ word) * kPrime : state; }

private:
    static constexpr uint64_t kPrime = 1099511628211ull;
    void Mix(uint64_t w) { state = (state ^ w) * kPrime; }
    void Byte(uint8_t b) {
        word |= static_cast<uint64_t>(b) << (8 * filled);
        if (++filled == 8) {
            Mix(word);
            word = 0;
            filled = 0;
        }
    }
};

}  // namespace db
