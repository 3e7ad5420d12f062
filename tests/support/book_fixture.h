// A fresh book in a temporary directory mapped as drive C:, opened in slot 1,
// with the six editor buffers allocated.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "db/book_log.h"
#include "db/check.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/dosfs.h"
#include "support/headless_fixture.h"
#include "support/scratch_book.h"

namespace testing_support {

// Drive C: mapped to the host directory as the home "C:\", and the engine,
// the book records and the editor buffers started clean.
inline void StartBookEngine(const std::string& dir) {
    plat::SetDriveC(dir);
    HomePath = "C:\\";
    db::ResetEngine();
    db::InitEngine();
    ResetBookState();
    ResetEditorBuffers();
}

// The six editor buffers filled in with the colours and allocated.
inline void AllocateEditorBuffers(uint8_t attribute) {
    FillInEditorBuffers(attribute);
    for (EditorBuffer* b : {&NotePadBuffer, &WorkListBuffer, &ReferenceViewBuffer, &WorkTaskViewBuffer,
                            &NewReferenceBuffer, &NewWorkTaskBuffer})
        AllocateBuffer(*b);
}

// A new empty book in C:\ as the book of slot 1, not yet opened.
inline void CreateSlotOneBook(const std::string& title, const std::string& directoryName) {
    BookInfo info;
    info.BookTitle = title;
    info.DirectoryName = directoryName;
    CreateBookAt("C:\\", info);
    BookSlot[1].Path = "C:\\";
}

// The whole commits the log beside the book in path holds (0 without a log).
inline int LoggedCommits(const std::string& path) {
    int units[db::kLogFiles];
    for (int i = 0; i < db::kLogFiles; ++i) units[i] = db::kBookFiles[i].unit;
    db::LogView view;
    db::ReadBookLog(db::BookLogName(path), units, view);
    int commits = view.commits;
    db::CloseLogView(view);
    return commits;
}

// Closes the open books and leaves the engine, the book records and the
// editor buffers clean.
inline void EndBookEngine() {
    if (BookSlot[1].Open) CloseBook(1);
    if (BookSlot[2].Open) CloseBook(2);
    ResetBookState();
    ResetEditorBuffers();
    db::ResetEngine();
}

class BookTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir = MakeTempDirectory("book");
        ASSERT_FALSE(dir.empty());
        ResetShellGlobals();
        StartBookEngine(dir);
        AllocateEditorBuffers(0x1F);
        CreateSlotOneBook("Test Book", "TEST");
        OpenBook(1, first);
    }
    void TearDown() override {
        EndBookEngine();
        std::filesystem::remove_all(dir);
    }
    // Adds a plant with the given name and optional text lines; returns its record number.
    int32_t Add(const std::string& name, const std::vector<std::string>& reference = {},
                const std::vector<std::string>& workTask = {}, const std::vector<std::string>& categories = {}) {
        PlantRecord p;
        p.PlantName = name;
        p.Description = "A plant called " + name;
        p.Zone = "5-9";
        for (size_t i = 0; i < categories.size() && i < 6; ++i) p.Categories[i] = categories[i];
        return AddPlant(1, p, MakeTexts(reference, workTask));
    }
    static void SetLines(EditorBuffer& b, const std::vector<std::string>& lines) { SetBufferLines(b, lines); }
    std::string HostFile(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    int32_t first = 0;
};

}  // namespace testing_support
