// The book's write-ahead log: what a clean close leaves, what a reader sees
// while the book is open or after a crash, a torn last commit, and the open's
// refusal of a damaged book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book/book_repair.h"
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
