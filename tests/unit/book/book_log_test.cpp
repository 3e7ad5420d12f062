// The book's write-ahead log: what a clean close leaves, what a reader sees
// while the book is open or after a crash, a torn last commit, and the open's
// refusal of a damaged book.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "book/book_repair.h"
#include "db/check.h"
#include "platform/dosfs.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

namespace {

namespace fs = std::filesystem;

const char* const kBookFiles[] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> Lines(int id, int count) {
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) lines.push_back("Line " + std::to_string(k) + " of plant " + std::to_string(id));
    return lines;
}

class BookLogTest : public BookTest {};

}  // namespace

TEST_F(BookLogTest, AnOpenWithoutChangesLeavesTheFilesAndTheCloseRecordAsTheyWere) {
    Add("Aster", Lines(1, 3));
    CloseBook(1);
    std::string stamps[4];
    for (int i = 0; i < 4; ++i) ASSERT_EQ(plat::DosFileStamp(std::string("C:\\") + kBookFiles[i], stamps[i]), 0);
    std::string mark = Bytes(dir + "/.tendril-closed");
    EXPECT_FALSE(mark.empty());
    OpenBook(1, first);
    CloseBook(1);
    for (int i = 0; i < 4; ++i) {
        std::string now;
        plat::DosFileStamp(std::string("C:\\") + kBookFiles[i], now);
        EXPECT_EQ(now, stamps[i]) << kBookFiles[i];
    }
    EXPECT_EQ(Bytes(dir + "/.tendril-closed"), mark);
}

namespace {

// The four files of the book in dir, as they stand; in the index pages the
// item slots past the page's item count (what the page's buffer held
// before, no part of the index) are blanked.
std::vector<std::string> BookBytes(const std::string& dir) {
    std::vector<std::string> all;
    for (int i = 0; i < 4; ++i) {
        std::string bytes = Bytes(dir + "/" + kBookFiles[i]);
        const int keyLength = db::kBookFiles[i].keyLength, unit = db::kBookFiles[i].unit;
        for (size_t page = unit; keyLength > 0 && page + unit <= bytes.size(); page += unit) {
            const size_t used = 5 + static_cast<size_t>(static_cast<uint8_t>(bytes[page])) * (keyLength + 9);
            std::fill(bytes.begin() + static_cast<long>(page + std::min<size_t>(used, unit)),
                      bytes.begin() + static_cast<long>(page + unit), '\0');
        }
        all.push_back(bytes);
    }
    return all;
}

// Empty when a and b are the same bytes; else where they part.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first differing byte " +
           std::to_string(at);
}

}  // namespace

// One session of changes made twice: through the log, and with no log (each
// commit straight into the files, as in a directory that takes no new
// file). After the checkpoint in its middle and after the clean close the
// two books hold the same bytes; the log is then empty, and after the close
// it is gone.
TEST_F(BookLogTest, AfterACheckpointAndACleanCloseTheFilesHoldWhatDirectWritesLeave) {
    std::vector<std::string> atCheckpoint[2], atClose[2];
    int logAtCheckpoint = -1;
    // Both passes start from the same empty book (a new one has random filler).
    CloseBook(1);
    const std::vector<std::string> empty = BookBytes(dir);
    OpenBook(1, first);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "through the log" : "without a log");
        if (pass == 1) {
            CloseBook(1);
            for (int i = 0; i < 4; ++i) std::ofstream(HostFile(kBookFiles[i]), std::ios::binary) << empty[i];
            fs::remove(HostFile(".tendril-closed"));
            OpenBook(1, first);
            BookSlot[1].Log.unusable = true;
        }
        std::vector<int32_t> added;
        for (int id = 0; id < 40; ++id) added.push_back(Add("Plant " + std::to_string(id * 7 % 40), Lines(id, id % 9)));
        RemovePlant(added[5]);
        RemovePlant(added[17]);
        BeginPlantBatch(1);
        for (int id = 40; id < 60; ++id) Add("Batch " + std::to_string(id), Lines(id, 12), Lines(id, 3), {"roses"});
        EndPlantBatch(1);
        CheckpointBook(1);
        atCheckpoint[pass] = BookBytes(dir);
        if (pass == 0) logAtCheckpoint = testing_support::LoggedCommits("C:\\");
        Add("After The Checkpoint", Lines(99, 20));
        RemovePlant(added[30]);
        CloseBook(1);
        EXPECT_FALSE(fs::exists(HostFile("TENDRIL.WAL"))) << "a clean close leaves no log";
        atClose[pass] = BookBytes(dir);
        OpenBook(1, first);
    }
    EXPECT_EQ(logAtCheckpoint, 0) << "the checkpoint empties the log";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FirstDifference(atCheckpoint[0][i], atCheckpoint[1][i]), "") << kBookFiles[i] << " at the checkpoint";
        EXPECT_EQ(FirstDifference(atClose[0][i], atClose[1][i]), "") << kBookFiles[i] << " after the close";
    }
}

// The log is written with zeros ahead of its commits: they are no commit cut
// short. The first bytes of a commit over them are one, and left out.
TEST_F(BookLogTest, ZerosAheadOfTheCommitsAreNoTornCommitButAHalfWrittenOneIs) {
    Add("Aster", Lines(1, 3));
    const int units[db::kLogFiles] = {db::kBookFiles[0].unit, db::kBookFiles[1].unit, db::kBookFiles[2].unit,
                                      db::kBookFiles[3].unit};
    auto read = [&](int& commits, bool& torn) {
        db::LogView view;
        db::ReadBookLog(db::BookLogName("C:\\"), units, view);
        commits = view.commits;
        torn = view.tornTail;
        db::CloseLogView(view);
    };
    int commits = 0;
    bool torn = true;
    read(commits, torn);
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(torn);
    const int64_t end = BookSlot[1].Log.end;
    ASSERT_GT(static_cast<int64_t>(fs::file_size(HostFile("TENDRIL.WAL"))), end) << "no zeros ahead";
    {
        std::fstream log(HostFile("TENDRIL.WAL"), std::ios::in | std::ios::out | std::ios::binary);
        log.seekp(end);
        log.write("TDLC\x01\0\0\0\x10\0\0\0", 12);
    }
    read(commits, torn);
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(torn);
}
