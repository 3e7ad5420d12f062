// Screen tests over a book: the fresh book open in slot 1 of BookTest, a
// recording headless backend in place of the plain one, and the screen-layer
// records in their start-up state.
#pragma once

#include <string>

#include "screen/ui_fixture.h"
#include "support/book_fixture.h"
#include "support/ui_records.h"

namespace ui_testing {

class BookScreenTest : public testing_support::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        plat::Install(&recorder);
        term = &recorder;
        testing_support::ResetUiRecords();
    }

    // The first presented screen whose row holds the text at the column, or null.
    const Snapshot* FindShown(int row, int column, const std::string& text) const {
        return recorder.FindShown(row, column, text);
    }
    // Whether any presented screen showed the text somewhere.
    bool ShownAnywhere(const std::string& text) const { return recorder.ShownAnywhere(text); }
    // Whether any presented screen held the text somewhere in the row.
    bool ShownInRow(int row, const std::string& text) const { return recorder.ShownInRow(row, text); }

    RecordingHeadless recorder;
};

}  // namespace ui_testing
