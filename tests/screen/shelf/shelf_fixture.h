// Screen tests of the book commands: a home of its own (drive C: mapped to a
// temporary directory) holding the Main Book, opened in slot 1, further books
// made on request in subdirectories and listed in the configuration, and the
// recording headless backend of the screen tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_check.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/dosfs.h"
#include "screen/ui_fixture.h"
#include "shell/wiring.h"
#include "support/book_fixture.h"
#include "ui/field_input.h"

namespace books_testing {

// Scan codes of the keys the tests press.
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanShiftTab = 15;

class BooksTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        recorder.SetIdleLimitMs(5000);  // Please Wait boxes stay 3 seconds
        dir = testing_support::MakeTempDirectory("books");
        ASSERT_FALSE(dir.empty());
        plat::SetDriveC(dir);
        HomePath = "C:\\";
        ResultPause = 0;
        db::ResetEngine();
        db::InitEngine();
        ResetBookState();
        ResetEditorBuffers();
        ResetPaneState();
        FillInEditorBuffers(0x1F);
        for (EditorBuffer* b : {&NotePadBuffer, &WorkListBuffer, &ReferenceViewBuffer, &WorkTaskViewBuffer,
                                &NewReferenceBuffer, &NewWorkTaskBuffer})
            AllocateBuffer(*b);
        for (BookListEntry& b : Config.Books) b = BookListEntry{};
        BookInfo info;
        info.BookTitle = "Main Book";
        CreateBookAt("C:\\", info);
        BookSlot[1].Path = "C:\\";
        BookSlot[2].Path = "C:\\";
        InstallBookHooks();
        InitMouse();
        int32_t first = 0;
        OpenBook(1, first);
        unsetenv("TENDRIL_DRIVE_A");
        unsetenv("TENDRIL_DRIVE_B");
    }
    void TearDown() override {
        if (BookSlot[1].Open) CloseBook(1);
        if (BookSlot[2].Open) CloseBook(2);
        ResetBookState();
        ResetEditorBuffers();
        db::ResetEngine();
        plat::SetDiskSpaceSource(nullptr);
        unsetenv("TENDRIL_DRIVE_A");
        unsetenv("TENDRIL_DRIVE_B");
        std::filesystem::remove_all(dir);
    }

    // A new empty book in the subdirectory, listed in entry `entry` of the
    // book list (0: not listed).
    void MakeBook(const std::string& directory, const std::string& title, int entry) {
        std::filesystem::create_directories(dir + "/" + directory);
        BookInfo info;
        info.BookTitle = title;
        info.DirectoryName = directory;
        CreateBookAt("C:\\" + directory + "\\", info);
        if (entry > 0) Config.Books[static_cast<size_t>(entry - 1)] = BookListEntry{0, directory, title};
    }

    // Adds a plant to the current book; returns its record number.
    int32_t Add(const std::string& name, const std::vector<std::string>& reference = {},
                const std::vector<std::string>& workTask = {}, const std::string& category = "") {
        PlantRecord p;
        p.PlantName = name;
        p.Description = "About " + name;
        p.Zone = "4-8";
        p.Categories[0] = category;
        return AddPlant(1, p, MakeTexts(reference, workTask));
    }
    static void SetLines(EditorBuffer& b, const std::vector<std::string>& lines) {
        for (std::string& l : b.Lines) l = BlankLine;
        for (size_t i = 0; i < lines.size(); ++i) SetLine(b, static_cast<int>(i + 1), lines[i]);
    }

    // The plant names of the book in path (trimmed, in name order), read with
    // the book opened in slot 1 for the moment; the current book is opened
    // again afterwards.
    std::vector<std::string> NamesIn(const std::string& path) {
        std::string current = BookSlot[1].Path;
        TagListRecord tags = TagList;
        SearchListRecord search = SearchList;
        SearchList.On = false;
        CloseBook(1);
        BookSlot[1].Path = path;
        int32_t r = 0;
        OpenBook(1, r);
        std::vector<std::string> names;
        std::string name;
        int32_t count = PlantCount();
        FirstPlant(r, name);
        for (int32_t i = 0; i < count; ++i) {
            names.push_back(TrimTrailingBlanks(name));
            StepPlant(kStepForward, r, name);
        }
        CloseBook(1);
        BookSlot[1].Path = current;
        OpenBook(1, r);
        TagList = tags;
        SearchList = search;
        return names;
    }

    static std::string TrimTrailingBlanks(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    // Each key comes a little after the program asks for input, so that the
    // screen it waits on is presented (and recorded) first.
    static constexpr uint32_t kKeyGapMs = 10;
    void Enter() { Key('\r'); }
    void Esc() { Key(27); }
    void Key(char c) {
        term->Wait(0);
        term->Char(c, kKeyGapMs);
    }
    void Ext(uint8_t scan) {
        term->Wait(0);
        term->Extended(scan, kKeyGapMs);
    }

    // Whether some presented screen showed the text anywhere in the row.
    bool Shown(int row, const std::string& text) const {
        for (const auto& snapshot : recorder.snapshots)
            if (ui_testing::ScreenRowText(snapshot.screen, row).find(text) != std::string::npos) return true;
        return false;
    }
    // Whether some presented screen showed the text anywhere.
    bool ShownAnywhere(const std::string& text) const {
        for (int row = 1; row <= 25; ++row)
            if (Shown(row, text)) return true;
        return false;
    }

    std::string dir;
};

}  // namespace books_testing
