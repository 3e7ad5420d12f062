// Screen tests of the entry form, the entry panes and the Quick Pick: a fresh
// book open in slot 1 (with its 50 default categories), the six editor
// buffers, a recording headless backend with a virtual clock, and the menu
// standing on Plants, New Plant.
#pragma once

#include <string>
#include <vector>

#include "book/book_files.h"
#include "db/index_file.h"
#include "plants/quick_pick.h"
#include "screen/ui_fixture.h"
#include "shell/menu.h"
#include "support/book_fixture.h"
#include "support/ui_records.h"
#include "ui/field_input.h"

namespace entry_testing {

constexpr uint32_t kStepMs = 10;
constexpr uint8_t kScanF1 = 59, kScanF10 = 68, kScanUp = 72, kScanLeft = 75, kScanRight = 77,
                  kScanDown = 80, kScanShiftTab = 15;
constexpr uint16_t kAltC = 0x2E00;

inline std::string Fills(size_t n) { return std::string(n, static_cast<char>(250)); }
inline std::string Shown(const std::string& text, size_t width) { return ToDisplayForm(text, static_cast<int>(width)); }

class EntryScreenTest : public testing_support::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        plat::Install(&recorder);
        term = &recorder;
        recorder.SetIdleLimitMs(10000);
        testing_support::ResetUiRecords();
        InitMouse();
        ResetMenu();
        ResetPaneState();
        Menu.CurrentEntry = kEntryPlants;
        Menu.PulldownOpen = true;
        Menu.CurrentItem[kEntryPlants] = 6;
        UiHooks.CategoryListEmpty = QuickPickListEmpty;
        UiHooks.QuickPick = QuickPick;
    }

    void Type(const std::string& text) {
        for (char c : text) recorder.Char(c, kStepMs);
    }
    void Press(uint16_t biosKey) { recorder.Key(biosKey, kStepMs); }
    void PressExtended(uint8_t scan, int times = 1) {
        for (int i = 0; i < times; ++i) recorder.Extended(scan, kStepMs);
    }
    void Esc() { recorder.Char(27, kStepMs); }
    void Enter() { recorder.Char(13, kStepMs); }
    void Tab(int times = 1) {
        for (int i = 0; i < times; ++i) recorder.Char(9, kStepMs);
    }

    // The book's category list holds exactly these categories (lower case).
    void KeepOnlyCategories(const std::vector<std::string>& categories) {
        db::IndexFile& list = BookSlot[1].Categories;
        for (const char* word : DefaultCategories) {
            std::string key = word;
            key.resize(16, ' ');
            int32_t ref = 1;
            db::RemoveKey(list, ref, key);
        }
        for (const std::string& c : categories) {
            std::string key = c;
            key.resize(16, ' ');
            int32_t ref = 1;
            db::InsertKey(list, ref, key);
        }
        db::CommitIndexFile(list);
    }

    // The first presented screen whose row holds the text at the column, or null.
    const ui_testing::Snapshot* FindShown(int row, int column, const std::string& text) const {
        return recorder.FindShown(row, column, text);
    }

    // Whether any presented screen held the text somewhere in the row.
    bool ShownInRow(int row, const std::string& text) const { return recorder.ShownInRow(row, text); }

    ui_testing::RecordingHeadless recorder;
};

}  // namespace entry_testing
