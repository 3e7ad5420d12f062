// Screen-layer tests: a headless backend that also keeps every distinct screen
// it presented (so a test can see a box that is gone again by the time the
// routine returns), and clean screen, mouse, shell and hook records.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "support/headless_fixture.h"
#include "support/ui_records.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ui_testing {

using Screen = std::array<std::array<plat::Cell, plat::kColumns>, plat::kRows>;

inline Screen CurrentScreen() {
    Screen s;
    for (int r = 0; r < plat::kRows; ++r)
        for (int c = 0; c < plat::kColumns; ++c) s[r][c] = plat::ScreenMemory[r][c];
    return s;
}

inline std::string ScreenRowText(const Screen& s, int row, int c1 = 1, int c2 = plat::kColumns) {
    std::string t;
    for (int c = c1; c <= c2; ++c) t += static_cast<char>(s[row - 1][c - 1].ch);
    return t;
}

struct Snapshot {
    Screen screen;
    uint32_t atMs;
};

class RecordingHeadless : public plat::HeadlessBackend {
public:
    void Present() override {
        plat::HeadlessBackend::Present();
        Screen now = CurrentScreen();
        if (snapshots.empty() || snapshots.back().screen != now) snapshots.push_back({now, NowMs()});
    }

    // The presented screens whose row holds the text somewhere.
    int ScreensShowingInRow(int row, const std::string& text) const {
        int n = 0;
        for (const Snapshot& s : snapshots)
            if (ScreenRowText(s.screen, row).find(text) != std::string::npos) ++n;
        return n;
    }
    bool ShownInRow(int row, const std::string& text) const { return ScreensShowingInRow(row, text) > 0; }
    // Whether some presented screen held the text on any row.
    bool ShownAnywhere(const std::string& text) const {
        for (int row = 1; row <= plat::kRows; ++row)
            if (ShownInRow(row, text)) return true;
        return false;
    }
    // The first presented screen whose row holds the text at the column, or null.
    const Snapshot* FindShown(int row, int column, const std::string& text) const {
        for (const Snapshot& s : snapshots)
            if (ScreenRowText(s.screen, row, column, column + static_cast<int>(text.size()) - 1) == text) return &s;
        return nullptr;
    }

    std::vector<Snapshot> snapshots;
};

// Fills the screen with a pattern, so that a restore can be told from a clear.
inline void PaintPattern() {
    for (int r = 0; r < plat::kRows; ++r)
        for (int c = 0; c < plat::kColumns; ++c)
            plat::ScreenMemory[r][c] = plat::Cell{static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                                                  static_cast<uint8_t>((r + c) % 128)};
}

class UiTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::Install(&recorder);
        term = &recorder;
        ResetShellGlobals();
        testing_support::ResetUiRecords();
    }

    // The first presented screen whose row holds the text at the column, or null.
    const Snapshot* FindShown(int row, int column, const std::string& text) const {
        return recorder.FindShown(row, column, text);
    }

    RecordingHeadless recorder;
};

}  // namespace ui_testing
