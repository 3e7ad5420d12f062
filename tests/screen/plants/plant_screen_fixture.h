// Plant screen tests: the recording headless screen over a book of its own in
// a temporary directory (drive C:), opened in slot 1 with the book's hooks, the
// editor buffers allocated, the mouse present, and the menu on the Plants
// pulldown so that the help topic numbers are the ones the menu gives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/editor_buffer.h"
#include "db/engine.h"
#include "screen/ui_fixture.h"
#include "shell/menu.h"
#include "shell/wiring.h"
#include "support/book_fixture.h"

namespace plant_testing {

// Scan codes of the keys the tests press.
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanPgUp = 73,
                  kScanPgDn = 81, kScanShiftTab = 15;

class PlantScreenTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        recorder.snapshots.clear();
        recorder.SetIdleLimitMs(1000);
        dir = testing_support::MakeTempDirectory("plants");
        ASSERT_FALSE(dir.empty());
        ResetMenu();
        testing_support::StartBookEngine(dir);
        testing_support::AllocateEditorBuffers(ColourSlot(kColourEditorFrame));
        testing_support::CreateSlotOneBook("Plant Screens", "PLANTS");
        int32_t first = 0;
        OpenBook(1, first);
        InstallBookHooks();
        Config.HelpBox = true;
        InitMouse();
        Menu.CurrentEntry = kEntryPlants;
        Menu.PulldownOpen = true;
    }
    void TearDown() override {
        testing_support::EndBookEngine();
        ResetMenu();
        std::filesystem::remove_all(dir);
    }

    int32_t Add(const std::string& name, const std::vector<std::string>& reference = {},
                const std::vector<std::string>& workTask = {}, bool isProtected = false) {
        PlantRecord p;
        p.PlantName = name;
        p.Description = "About " + name;
        p.Zone = "4-8";
        p.Categories[0] = "perennial";
        p.Categories[4] = "border";
        p.Protected = isProtected;
        p.InfoByte1 = 7;
        p.InfoByte2 = 123;
        return AddPlant(1, p, MakeTexts(reference, workTask));
    }
    static void SetLines(EditorBuffer& b, const std::vector<std::string>& lines) {
        testing_support::SetBufferLines(b, lines);
    }
    // Plants named by the list, added in that order; their record numbers.
    std::vector<int32_t> AddAll(const std::vector<std::string>& names) {
        std::vector<int32_t> records;
        for (const std::string& n : names) records.push_back(Add(n));
        return records;
    }

    // Runs a screen on the script. True when it returned; false when it was
    // still waiting for a key as the script ran out (its screen is on show).
    bool Run(const std::function<void()>& screen) {
        try {
            screen();
            return true;
        } catch (const plat::ScriptExhausted&) {
            return false;
        }
    }

    void Key(char c) { term->Char(c, 10); }
    void Keys(const std::string& text) {
        for (char c : text) term->Char(c, 10);
    }
    void Scan(uint8_t scan) { term->Extended(scan, 10); }
    // A click a little after whatever came before, so that two clicks in a
    // row are two presses.
    void ClickAt(int column, int row) {
        term->Wait(60);
        term->Click(column, row);
    }

    std::string Row(int row, int c1 = 1, int c2 = 80) const { return testing_support::RowText(row, c1, c2); }

    // Each piece of a frame drawn in the line style at its cell, in the colours.
    struct PieceAt {
        int column, row;
        FramePiece piece;
    };
    static void ExpectFramePieces(std::initializer_list<PieceAt> pieces, int style, uint8_t attribute) {
        for (const PieceAt& p : pieces) {
            EXPECT_EQ(testing_support::CharAt(p.column, p.row), FrameChar(p.piece, style)) << p.column << "," << p.row;
            EXPECT_EQ(testing_support::AttrAt(p.column, p.row), attribute) << p.column << "," << p.row;
        }
    }
    // Whether any presented screen showed the text on any row.
    bool Shown(const std::string& text) const { return recorder.ShownAnywhere(text); }
    // Whether the screen shows the text on any row now.
    bool OnScreen(const std::string& text) const {
        for (int row = 1; row <= plat::kRows; ++row)
            if (Row(row).find(text) != std::string::npos) return true;
        return false;
    }

    std::string dir;
};

}  // namespace plant_testing
