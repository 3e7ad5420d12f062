// A plant's text as a value: the lines a view shows of it (the month labels a
// short Work Task leaves, none blanked), its copy into an editor buffer, and
// the text a save keeps: the original while the buffer shows it unchanged.
#include <gtest/gtest.h>

#include "book/book_text.h"

namespace {

// Expected lines go through the same FitLine as the code under test, so the cases can be written
// without their padding.
std::vector<std::string> Fitted(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) out.push_back(FitLine(l));
    return out;
}

// Months count from 1 while the array starts at 0. Labels(4) gives the nine labels from April on.
std::vector<std::string> Labels(int from) {
    std::vector<std::string> out;
    for (int m = from; m <= kMonthCount; ++m) out.push_back(FitLine(MonthLabels[static_cast<size_t>(m - 1)]));
    return out;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Starts with blank lines in both layouts, without month labels, so labels found later were put
// there by the copy.
struct Buffer {
    explicit Buffer(bool months) {
        b.MonthLayout = months;
        b.Lines.assign(kEditorLineCount, BlankLine);
    }
    // Cuts the buffer after its last used line, so that blank lines at the end don't count in a
    // comparison.
    std::vector<std::string> Used() const {
        return std::vector<std::string>(b.Lines.begin(), b.Lines.begin() + LastUsedLine(b));
    }
    EditorBuffer b;
};

}  // namespace

// Stored lines take the first places whatever they say, and labels fill up to twelve: three stored
// lines are followed by the labels from April on. Thirteen lines get no label, and an empty Work
// Task shows nothing at all.
TEST(BookText, ShownLinesFillTheMonthsAfterAShortWorkTask) {
    struct Case {
        const char* what;
        BookText text;
        std::vector<std::string> shown;
    } cases[] = {
        {"three month lines", MakeText({"Jan: order", "Feb:", "Mar: sow"}, true),
         Joined(Fitted({"Jan: order", "Feb:", "Mar: sow"}), Labels(4))},
        {"a blank stored line stays blank", MakeText({"Jan: order", ""}, true),
         Joined(Fitted({"Jan: order", ""}), Labels(3))},
        {"lines that are no month lines", MakeText({"prune", "water"}, true),
         Joined(Fitted({"prune", "water"}), Labels(3))},
        {"thirteen lines", MakeText(Joined(Labels(1), {"     more"}), true), Joined(Labels(1), Fitted({"     more"}))},
        {"no Work Task", MakeText({}, true), {}},
        {"a Reference without its blank last lines", MakeText({"one", "", "two", "", ""}, false),
         Fitted({"one", "", "two"})},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownLines(c.text), c.shown) << c.what;
}

TEST(BookText, CopiedIntoABufferAsShown) {
    Buffer work(true);
    CopyTextToBuffer(MakeText({"Jan: order", "Feb:", "Mar: sow"}, true), work.b);
    EXPECT_EQ(work.Used(), Joined(Fitted({"Jan: order", "Feb:", "Mar: sow"}), Labels(4)));
    EXPECT_EQ(work.b.CursorColumn, 6) << "the cursor after the January label";
    // Uses the same buffer again, so the earlier lines must be replaced. A view shows nothing for
    // an empty Work Task, but the editor gets twelve labels to write after.
    CopyTextToBuffer(MakeText({}, true), work.b);
    EXPECT_EQ(work.Used(), Labels(1)) << "no Work Task: the twelve labels of a cleared buffer";

    Buffer reference(false);
    CopyTextToBuffer(MakeText({"Water weekly"}, false), reference.b);
    EXPECT_EQ(reference.Used(), Fitted({"Water weekly"}));
}

TEST(BookText, ASaveKeepsTheOriginalUntilTheBufferChanges) {
    const BookText shortTask = MakeText({"Jan: order", "Feb:", "Mar: sow"}, true);
    const BookText none = MakeText({}, true);
    for (const BookText* original : {&shortTask, &none}) {
        Buffer work(true);
        CopyTextToBuffer(*original, work.b);
        EXPECT_EQ(EditedText(*original, work.b), *original) << "unchanged: the text as read, no labels added";
        SetLine(work.b, 5, "May: feed");
        const BookText edited = EditedText(*original, work.b);
        ASSERT_EQ(edited.Lines.size(), 12u) << "changed: what the buffer holds";
        EXPECT_EQ(edited.Lines[4], FitLine("May: feed"));
        EXPECT_TRUE(edited.MonthLayout);
    }
}
