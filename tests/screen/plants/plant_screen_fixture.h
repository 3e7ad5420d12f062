// Plant screen tests: the recording headless screen over a book of its own in
// a temporary directory (drive C:), opened in slot 1 with the book's hooks, the
// editor buffers allocated, the mouse present, and the menu on the Plants
// pulldown so that the help topic numbers are the ones the menu gives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "lists/plant_lists.h"
#include "screen/ui_fixture.h"
#include "shell/menu.h"
#include "shell/wiring.h"
#include "support/book_fixture.h"
#include "texts/editor_buffer.h"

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
        plat::SetDriveC(dir);
        HomePath = "C:\\";
        ResetMenu();
        db::ResetEngine();
        db::InitEngine();
        ResetBookState();
        ResetEditorBuffers();
        FillInEditorBuffers(ColourSlot(17));
        for (EditorBuffer* b : {&NotePadBuffer, &WorkListBuffer, &ReferenceViewBuffer, &WorkTaskViewBuffer,
                                &NewReferenceBuffer, &NewWorkTaskBuffer})
            AllocateBuffer(*b);
        BookInfo info;
        info.BookTitle = "Plant Screens";
        info.DirectoryName = "PLANTS";
        CreateBookAt("C:\\", info);
        BookSlot[1].Path = "C:\\";
        int32_t first = 0;
        OpenBook(1, first);
        InstallBookHooks();
        Config.HelpBox = true;
        InitMouse();
        Menu.CurrentEntry = kEntryPlants;
        Menu.PulldownOpen = true;
    }
    void TearDown() override {
        if (BookSlot[1].Open) CloseBook(1);
        ResetBookState();
        ResetEditorBuffers();
        db::ResetEngine();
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
        SetLines(NewReferenceBuffer, reference);
        SetLines(NewWorkTaskBuffer, workTask);
        return AddPlant(1, p, NewReferenceBuffer, NewWorkTaskBuffer);
    }
    static void SetLines(EditorBuffer& b, const std::vector<std::string>& lines) {
        for (std::string& l : b.Lines) l = BlankLine;
        for (size_t i = 0; i < lines.size(); ++i) SetLine(b, static_cast<int>(i + 1), lines[i]);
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
    // Whether any presented screen showed the text on any row.
    bool Shown(const std::string& text) const {
        for (const ui_testing::Snapshot& s : recorder.snapshots)
            for (int row = 1; row <= plat::kRows; ++row)
                if (ui_testing::ScreenRowText(s.screen, row).find(text) != std::string::npos) return true;
        return false;
    }
    // Whether the screen shows the text on any row now.
    bool OnScreen(const std::string& text) const {
        for (int row = 1; row <= plat::kRows; ++row)
            if (Row(row).find(text) != std::string::npos) return true;
        return false;
    }

    std::string dir;
};

}  // namespace plant_testing
