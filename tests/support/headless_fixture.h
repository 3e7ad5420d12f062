// Shared set-up for screen tests: a fresh headless backend and readers of the
// 80 x 25 cells.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "ui/keys.h"

namespace testing_support {

// Characters of row r (1-based) from column c1 to c2, as stored (code page 437).
inline std::string RowText(int row, int c1 = 1, int c2 = plat::kColumns) {
    std::string s;
    for (int c = c1; c <= c2; ++c) s += static_cast<char>(plat::ScreenMemory[row - 1][c - 1].ch);
    return s;
}

inline uint8_t AttrAt(int column, int row) { return plat::ScreenMemory[row - 1][column - 1].attr; }
inline uint8_t CharAt(int column, int row) { return plat::ScreenMemory[row - 1][column - 1].ch; }

// The whole screen as 25 lines, for failure messages.
inline std::string ScreenDump() {
    std::string s;
    for (int r = 1; r <= plat::kRows; ++r) s += RowText(r) + "\n";
    return s;
}

// Scripts the key a KeyCode stands for: a character as its byte, an extended
// key as 0 and its scan code.
inline void ScriptKey(plat::HeadlessBackend& term, KeyCode key, uint32_t delayMs = 0) {
    if (IsCharacterKey(key))
        term.Char(static_cast<char>(key), delayMs);
    else
        term.Extended(ScanCodeOf(key), delayMs);
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { term = &plat::InstallHeadless(); }
    plat::HeadlessBackend* term = nullptr;
};

}  // namespace testing_support
