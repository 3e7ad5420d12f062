/*
 * Builds books through the fixture, closes them and runs CheckBook over the files on disk: after
 * many changes, after a text block was altered, and with a file gone. The close comes first so
 * that the checker reads finished files. Each test then judges the report by its fault list, the
 * first one also by its counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "book/book_check.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

namespace {

std::vector<std::string> Lines(int id, int count) {
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) lines.push_back("Line " + std::to_string(k) + " of " + std::to_string(id));
    return lines;
}

}  // namespace

TEST_F(BookTest, CheckFindsNoFaultAfterManyChanges) {
    std::vector<int32_t> records;
    // 37 and 120 share no factor, so the numbers 0 to 119 each come up once, out of order: 0, 37,
    // 74, 111, 28.
    for (int id = 0; id < 120; ++id)
        records.push_back(Add("Plant " + std::to_string(id * 37 % 120), Lines(id, id % 9), Lines(id, id % 4),
                              {"Category " + std::to_string(id % 60)}));
    // Indices 0, 3 and so on to 117 go: 40 plants, which leaves the 80 expected below.
    for (size_t i = 0; i < records.size(); i += 3) RemovePlant(records[i]);
    CloseBook(1);
    BookCheckReport report = CheckBook("C:\\");
    for (const std::string& f : report.Faults) ADD_FAILURE() << f;
    EXPECT_EQ(report.Plants, 80);
    EXPECT_EQ(report.UnreachedRecords, 0);
    EXPECT_GT(report.TextBlocks, 0);
}

TEST_F(BookTest, CheckReportsADamagedTextChain) {
    int32_t r = Add("Damaged", Lines(1, 3));
    PlantRecord p;
    ReadPlant(p, r);
    CloseBook(1);
    {
        std::fstream f(HostFile("TENDRIL.DB2"), std::ios::in | std::ios::out | std::ios::binary);
        // A block record takes 59 bytes with its owner in the last four, so block 2 would be
        // patched at 2 * 59 + 55 = 173.
        f.seekp(static_cast<std::streamoff>(p.ReferenceHead) * 59 + 55);
        char owner[4] = {9, 0, 0, 0};  // another plant's number
        f.write(owner, 4);
    }
    BookCheckReport report = CheckBook("C:\\");
    ASSERT_EQ(report.Faults.size(), 1u);
    EXPECT_NE(report.Faults[0].find("owned by 9"), std::string::npos) << report.Faults[0];
}

TEST_F(BookTest, AFileThatCannotBeReadIsNamedWithTheReason) {
    Add("Kept", Lines(1, 2));
    CloseBook(1);
    std::remove(HostFile("TENDRIL.DB2").c_str());
    BookCheckReport report = CheckBook("C:\\");
    ASSERT_FALSE(report.Faults.empty());
    EXPECT_EQ(report.Faults[0], "TENDRIL.DB2: cannot be read: file not found");
}
