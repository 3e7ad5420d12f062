// The month-task rules and the compilation of the Work List: what a plant's
// Work Task text adds for a month, a full Work List, the plant sets, a stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book/plant_lists.h"
#include "book/text_chain.h"
#include "lists/work_list.h"
#include "support/book_fixture.h"

namespace {

// The mark is made a string so that the expected lines can be built with +.
const std::string kMark(1, kTaskMark);

// The caller owns the text. In a call such as *TextOf(...) it lives until the end of that full
// expression, long enough for the function called but not for a reference kept afterwards.
std::unique_ptr<ScannedText> TextOf(const std::vector<std::string>& lines) {
    auto t = std::make_unique<ScannedText>();
    t->Assign(lines);
    return t;
}

class WorkListTest : public testing_support::BookTest {
protected:
    void SetUp() override {
        // The base fixture is set up first. The plant lists and WorkListBuffer are shared by the
        // tests, so they are emptied here to keep one test's entries and lines out of the next.
        BookTest::SetUp();
        ResetPlantLists();
        ClearBuffer(WorkListBuffer);
    }
    // The Work List lines from..to, trailing blanks removed.
    std::vector<std::string> Lines(int from, int to) const {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n) out.push_back(TrimTrailingBlanks(LineOf(WorkListBuffer, n)));
        return out;
    }
    std::vector<std::string> Appended(const std::vector<std::string>& workTask, int month) {
        WorkListCursor c = WorkListEnd(WorkListBuffer);
        int start = c.Line;
        AppendPlantTask(c, *TextOf(workTask), "Iris", month);
        return Lines(start, c.Line - 1);
    }
};

TEST_F(WorkListTest, MonthTaskRules) {
    // The text after a month marker is taken from character 5 on, blank included: "Mar: Divide
    // clumps" gives the mark and " Divide clumps". By the same cut "Marigolds" loses "Mari" and
    // leaves "golds", with no blank after the mark. A follow-on line also loses its first four
    // characters.
    const std::vector<std::string> year = {"Jan:", "Feb: Order seed", "Mar: Divide clumps",
                                           "     after the last frost", "Apr: Feed", "May:"};
    struct Case {
        const char* what;
        std::vector<std::string> workTask;
        int month;
        std::vector<std::string> lines;
    } cases[] = {
        {"a March task with one follow-on line", year, 3,
         {"", "Iris", kMark + " Divide clumps", kMark + " after the last frost"}},
        {"a task without follow-on lines", year, 2, {"", "Iris", kMark + " Order seed"}},
        {"a month line with nothing after the marker", year, 1, {}},
        {"no line for the month", year, 7, {}},
        {"a month marker in lower case", {"mar: Divide clumps"}, 3, {}},
        {"a line starting with the abbreviation is the month line",
         {"Marigolds go in with it", "Mar: Divide clumps"}, 3, {"", "Iris", kMark + "golds go in with it"}},
        {"characters 5 to 9 blank: nothing, though more follows", {"Mar:      late text"}, 3, {}},
        {"the last block ends at the last non-blank line",
         {"Nov:", "Dec: Mulch", "     the beds", "", "     and the roses", "", ""}, 12,
         {"", "Iris", kMark + " Mulch", kMark + " the beds", kMark, kMark + " and the roses"}},
        {"a line indented by two blanks ends the task", {"Mar: Sow", "  peas", "     beans"}, 3,
         {"", "Iris", kMark + " Sow"}},
    };
    // In the December case the blank line between two follow-on lines stays as a bare mark, while
    // the two blank lines at the end are dropped. In the Marigolds case the first matching line
    // wins, and the real March line below it, not being indented, ends the task.
    for (const Case& c : cases) {
        ClearBuffer(WorkListBuffer);
        EXPECT_EQ(Appended(c.workTask, c.month), c.lines) << c.what;
    }
}

TEST_F(WorkListTest, AppendedLinesAreCutAndAFullWorkListOverwritesItsLastLine) {
    WorkListCursor c = WorkListEnd(WorkListBuffer);
    EXPECT_EQ(c.Line, 1);
    AppendWorkListLine(c, std::string(60, 'x'));
    // The line is compared untrimmed: 60 characters go in and 47 remain.
    EXPECT_EQ(LineOf(WorkListBuffer, 1), std::string(47, 'x'));

    // With 254 lines in use the cursor starts on 255, the last line, and every append from here on
    // replaces the one before.
    for (int n = 1; n <= 254; ++n) SetLine(WorkListBuffer, n, "line " + std::to_string(n));
    c = WorkListEnd(WorkListBuffer);
    EXPECT_EQ(c.Line, 255);
    AppendPlantTask(c, *TextOf({"Mar: Sow", "     peas", "     beans"}), "Pea", 3);
    // Every line went to 255; the follow-on lines need the cursor below it.
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 255)), kMark + " Sow");
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 254)), "line 254");
    // The heading comes with a blank line before it; both land on 255, and the heading, written
    // last, is what remains.
    AppendMonthHeading(c, 3);
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 255)), "Task for the month of March");

    // Even with 255 itself in use the end is reported as 255, so the next append would overwrite
    // "full".
    SetLine(WorkListBuffer, 255, "full");
    c = WorkListEnd(WorkListBuffer);
    EXPECT_EQ(c.Line, 255);
}

TEST_F(WorkListTest, MonthNamesAndAbbreviations) {
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(9), "September");
    EXPECT_EQ(MonthName(12), "December");
    EXPECT_EQ(MonthAbbreviation(5), "May");
    // Months count from 1; a number outside 1 to 12 gives empty text.
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthAbbreviation(13), "");
}

struct Watcher : CompileWatcher {
    std::vector<int> counts;
    std::vector<std::string> names;
    // The number of plants shown is never -1, so by default the compilation runs to its end. With
    // 2, GoOn refuses once two plants have been shown.
    int stopAfter = -1;
    void Showing(int count, const std::string& name) override {
        counts.push_back(count);
        names.push_back(TrimTrailingBlanks(name));
    }
    bool GoOn() override { return static_cast<int>(counts.size()) != stopAfter; }
};

class CompileTest : public WorkListTest {
protected:
    void SetUp() override {
        // The buffer and the lists are emptied before the plants are added. The record numbers
        // that Add returns are kept, because the tag and search list tests enter plants by them.
        WorkListTest::SetUp();
        aster = Add("Aster", {}, {"Jan:", "Feb:", "Mar: Stake", "Apr:"});
        basil = Add("Basil", {}, {"Jan:", "Feb:", "Mar: Sow indoors", "     under lights", "Apr:"});
        canna = Add("Canna");  // no Work Task text: the month markers only
        // A text shorter than twelve lines reads back with the markers of the
        // months after it, none blanked: April ends March's tasks.
        dahlia = Add("Dahlia", {}, {"Mar: Start tubers"});
    }
    int32_t aster = 0, basil = 0, canna = 0, dahlia = 0;
};

TEST_F(CompileTest, AllPlantsInNameOrderAfterTheHeading) {
    SetLine(WorkListBuffer, 1, "Old list");
    Watcher w;
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetAllPlants, 3, w));
    // Canna is shown and counted although it has no March task; it just adds no lines.
    EXPECT_EQ(w.counts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(w.names, (std::vector<std::string>{"Aster", "Basil", "Canna", "Dahlia"}));
    EXPECT_EQ(Lines(1, 16), (std::vector<std::string>{"Old list", "", "Task for the month of March", "", "Aster",
                                                      kMark + " Stake", "", "Basil", kMark + " Sow indoors",
                                                      kMark + " under lights", "", "Dahlia",
                                                      kMark + " Start tubers", "", "", ""}));
    // Compiling again appends the same tasks again.
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetAllPlants, 3, w));
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 25);
}

TEST_F(CompileTest, TheTagListSkipsItsEmptyEntriesAndTheCountJumps) {
    TagList.Entries[0] = PlantListEntry{dahlia, "Dahlia"};
    TagList.Entries[2] = PlantListEntry{aster, "Aster"};
    TagList.Entries[6] = PlantListEntry{canna, "Canna"};
    Watcher w;
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetTagList, 3, w));
    // The count is the position in the list, not the number of plants so far: entries 0, 2 and 6
    // are reported as 1, 3 and 7.
    EXPECT_EQ(w.counts, (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(w.names, (std::vector<std::string>{"Dahlia", "Aster", "Canna"}));
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 4)), "Dahlia");
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 7)), "Aster");
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 8);
}

TEST_F(CompileTest, TheSearchListInItsOrderAndAllPlantsFollowItWhileOn) {
    ClearSearchList();
    (void)AddToSearchList(basil, "Basil");
    (void)AddToSearchList(aster, "Aster");
    Watcher w;
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetSearchList, 3, w));
    // Basil was added first and comes first, against the order of names.
    EXPECT_EQ(w.names, (std::vector<std::string>{"Basil", "Aster"}));
    SearchList.On = true;
    // A new watcher is needed, since the first one still holds the names of the run before.
    Watcher all;
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetAllPlants, 3, all));
    EXPECT_EQ(all.names, (std::vector<std::string>{"Basil", "Aster"}));
}

// All Plants of an empty book is no plant at all, whatever the Search List
// (OFF) still holds.
TEST_F(CompileTest, AllPlantsOfAnEmptyBookCompilesOnlyTheHeading) {
    ClearSearchList();
    (void)AddToSearchList(aster, "Aster");
    // Aster is entered in the Search List before its record is removed, so the list is not empty
    // when the book is.
    for (int32_t r : {aster, basil, canna, dahlia}) RemovePlant(r);
    ASSERT_EQ(PlantCount(), 0);
    Watcher w;
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetAllPlants, 3, w));
    EXPECT_TRUE(w.counts.empty());
    // The two lines are the blank one and the heading. Having no plants still counts as a
    // completed run, hence the true above.
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 2);
}

TEST_F(CompileTest, AStoppedCompilationKeepsExactlyTheLinesAppended) {
    Watcher w;
    w.stopAfter = 2;
    EXPECT_FALSE(CompileWorkList(WorkListBuffer, kSetAllPlants, 3, w));
    EXPECT_EQ(w.counts, (std::vector<int>{1, 2}));
    // The stop takes effect between plants: Basil, the second one shown, is written in full before
    // Canna would be reached.
    EXPECT_EQ(LastUsedLine(WorkListBuffer), 9);  // heading, Aster's three lines, Basil's four
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 9)), kMark + " under lights");
}

TEST_F(CompileTest, AFullWorkListKeepsTheLastLineAppended) {
    for (int n = 1; n <= 250; ++n) SetLine(WorkListBuffer, n, "old " + std::to_string(n));
    Watcher w;
    // A full Work List does not stop the run: it still returns true, and all four plants are
    // shown.
    EXPECT_TRUE(CompileWorkList(WorkListBuffer, kSetAllPlants, 3, w));
    EXPECT_EQ(w.counts.size(), 4u);
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 251)), "");
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 252)), "Task for the month of March");
    // Aster's lines reach 253 to 255; from then on every line lands on 255,
    // and follow-on lines are left out there.
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 254)), "Aster");
    EXPECT_EQ(TrimTrailingBlanks(LineOf(WorkListBuffer, 255)), kMark + " Start tubers");
}

}  // namespace
