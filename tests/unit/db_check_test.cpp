// The integrity checker over the four engine files of a book.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "db/check.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "db/journal.h"
#include "db/record_file.h"
#include "support/db_fixture.h"

using namespace db;
using testing_support::EngineTest;

namespace {

constexpr int32_t kEnd = 0x7FFFFFFF;

class BookCheckTest : public EngineTest {
protected:
    // A small book: the header record, plants with texts, both indexes with
    // their sentinels; one plant removed so that both free chains are used.
    void MakeBook() {
        RecordFile db1, db2;
        IndexFile dx1, dx2;
        CreateRecordFile(db1, "C:\\TENDRIL.DB1", 242);
        CreateRecordFile(db2, "C:\\TENDRIL.DB2", 59);
        CreateIndexFile(dx1, "C:\\TENDRIL.DX1", 16, false);
        CreateIndexFile(dx2, "C:\\TENDRIL.DX2", 50, true);
        std::string low(1, '\x1f'), high(1, '\x7f');
        int32_t d = 0;
        InsertKey(dx2, d, low);
        InsertKey(dx1, d, low);
        d = kEnd;
        InsertKey(dx2, d, high);
        InsertKey(dx1, d, high);
        std::vector<uint8_t> record(242, 0);
        int32_t n = 0;
        AddRecord(db1, n, record.data());  // the book header, record 1
        for (int p = 0; p < 60; ++p) {
            AddRecord(db1, n, record.data());
            int32_t link = kEnd;
            for (int b = 0; b < p % 3; ++b) {  // a chain of 0 to 2 blocks
                std::vector<uint8_t> block(59, 0);
                PutInt32(block.data() + 51, link);
                PutInt32(block.data() + 55, n);
                AddRecord(db2, link, block.data());
            }
            PutInt32(record.data() + 230, link == kEnd ? 0 : link);
            WriteRecord(db1, n, record.data());
            PutInt32(record.data() + 230, 0);
            std::string name = "Plant " + std::to_string(p % 20);
            int32_t ref = n;
            InsertKey(dx2, ref, name);
        }
        // Remove plant record 7 with its text of two blocks, as the book does.
        std::vector<uint8_t> plant(242);
        ReadRecord(db1, 7, plant.data());
        for (int32_t b = GetInt32(plant.data() + 230); b != 0 && b != kEnd;) {
            std::vector<uint8_t> block(59);
            ReadRecord(db2, b, block.data());
            FreeRecord(db2, b);
            b = GetInt32(block.data() + 51);
        }
        std::string name = "Plant 5";
        int32_t ref = 7;
        RemoveKey(dx2, ref, name);
        ASSERT_TRUE(DbOk);
        FreeRecord(db1, 7);
        CloseRecordFile(db1);
        CloseRecordFile(db2);
        CloseIndexFile(dx1);
        CloseIndexFile(dx2);
    }
    void Check(FileReport (&reports)[4]) {
        std::vector<uint8_t> images[4];
        for (int i = 0; i < 4; ++i) images[i] = FileBytes(kBookFiles[i].name);
        CheckBook(images, reports);
    }
    static bool HasFault(const FileReport& r, const std::string& text) {
        for (const auto& f : r.faults)
            if (f.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BookCheckTest, ASoundBookHasNoFaults) {
    MakeBook();
    FileReport reports[4];
    Check(reports);
    for (const auto& r : reports) EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    EXPECT_EQ(reports[0].records, 62);
    EXPECT_EQ(reports[0].freeLength, 1);
    EXPECT_EQ(reports[1].freeLength, 2);
    EXPECT_EQ(reports[2].entries, 2);
    EXPECT_EQ(reports[3].entries, 61);
    EXPECT_EQ(reports[3].depth, 2);
}

TEST_F(BookCheckTest, FaultsAcrossFilesAreNamed) {
    MakeBook();
    // The free plant record 7 back in the name index; a text chain that loops.
    {
        IndexFile dx2;
        OpenIndexFile(dx2, "C:\\TENDRIL.DX2", 50, true);
        std::string name = "Plant 5";
        int32_t ref = 7;
        InsertKey(dx2, ref, name);
        CloseIndexFile(dx2);
    }
    auto db1 = FileBytes("TENDRIL.DB1");
    int32_t head = GetInt32(db1.data() + 4 * 242 + 230);  // plant record 4 has a chain of two blocks
    ASSERT_GT(head, 0);
    auto db2 = FileBytes("TENDRIL.DB2");
    int32_t second = GetInt32(db2.data() + head * 59 + 51);
    PutInt32(db2.data() + second * 59 + 51, head);
    WriteBytes("TENDRIL.DB2", db2);

    FileReport reports[4];
    Check(reports);
    EXPECT_TRUE(HasFault(reports[0], "record 7 is in use and on the free chain"));
    EXPECT_TRUE(HasFault(reports[1], "a second time"));
}

TEST_F(BookCheckTest, TheToolExitsNonZeroWithOneLinePerFault) {
    // The programs are built next to the tests' own directory.
    const char* binaries = std::getenv("TENDRIL_BINARY_DIR");
    std::filesystem::path tool = binaries ? std::filesystem::path(binaries) / "tendril-check"
                                          : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                                "tendril-check";
    ASSERT_TRUE(std::filesystem::exists(tool)) << "tendril-check is not built: " << tool;
    MakeBook();
    std::string out = (dir / "out.txt").string();
    int status = std::system((tool.string() + " " + dir.string() + " > " + out).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::filesystem::remove(dir / "TENDRIL.DX1");
    status = std::system((tool.string() + " " + dir.string() + " > " + out).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    auto text = FileBytes("out.txt");
    std::string s(text.begin(), text.end());
    EXPECT_NE(s.find("TENDRIL.DX1: FAULT cannot be opened (DOS error 2: file not found)"), std::string::npos) << s;
    EXPECT_NE(s.find("1 faults"), std::string::npos) << s;
}

}  // namespace

namespace {

class CheckToolTest : public BookCheckTest {
protected:
    // Runs tendril-check on the book; its exit code and what it printed.
    std::pair<int, std::string> RunTool() {
        const char* binaries = std::getenv("TENDRIL_BINARY_DIR");
        std::filesystem::path tool =
            binaries ? std::filesystem::path(binaries) / "tendril-check"
                     : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tendril-check";
        EXPECT_TRUE(std::filesystem::exists(tool)) << "tendril-check is not built: " << tool;
        std::string out = (dir.parent_path() / (dir.filename().string() + ".out")).string();
        int status = std::system((tool.string() + " '" + dir.string() + "' > '" + out + "'").c_str());
        std::ifstream in(out);
        std::string said((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(out);
        return {WEXITSTATUS(status), said};
    }
};

// An add cut short before its name entry: a plant record and a text block
// that nothing reaches. Named on lines of their own, and no fault.
TEST_F(CheckToolTest, AnInterruptedAddIsANoteNotAFault) {
    MakeBook();
    RecordFile db1, db2;
    OpenRecordFile(db1, "C:\\TENDRIL.DB1", 242);
    OpenRecordFile(db2, "C:\\TENDRIL.DB2", 59);
    std::vector<uint8_t> record(242, 0), block(59, 0);
    int32_t plant = 0, head = 0;
    ReserveRecord(db1, plant);  // the free record 7, taken off the chain
    WriteRecord(db1, plant, record.data());
    PutInt32(block.data() + 51, kEnd);
    AddRecord(db2, head, block.data());
    ReserveRecord(db2, head);  // a free block taken, never written
    CloseRecordFile(db1);
    CloseRecordFile(db2);
    auto [rc, said] = RunTool();
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("TENDRIL.DB1: 1 records neither in use nor free, left by an add or removal that was cut "
                        "short; Tendril reclaims them at its next open\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("TENDRIL.DB2: 2 records neither in use nor free"), std::string::npos) << said;
    EXPECT_EQ(said.find("FAULT"), std::string::npos) << said;
    EXPECT_NE(said.find("no faults"), std::string::npos) << said;
}

// Real faults stay faults, with the exit code 1, even beside unreached records.
TEST_F(CheckToolTest, RealFaultsStayFaults) {
    MakeBook();
    const auto db1 = FileBytes("TENDRIL.DB1"), db2 = FileBytes("TENDRIL.DB2"), dx2 = FileBytes("TENDRIL.DX2");
    struct Case {
        const char* what;
        const char* file;
        std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
        const char* fault;
    } cases[] = {
        {"a record in use and free", "TENDRIL.DB1",
         [](std::vector<uint8_t> f) {
             PutInt32(f.data() + 8 * 242, 7);  // plant record 8 put in front of the free record 7
             PutInt32(f.data(), 8);
             PutInt32(f.data() + 4, 2);
             return f;
         },
         "TENDRIL.DB1: FAULT record 8 is in use and on the free chain"},
        {"a broken free chain", "TENDRIL.DB2",
         [](std::vector<uint8_t> f) {
             PutInt32(f.data() + GetInt32(f.data()) * 59, 9999);
             return f;
         },
         "TENDRIL.DB2: FAULT free chain reference 9999 outside the file"},
        {"keys out of order", "TENDRIL.DX2",
         [](std::vector<uint8_t> f) {
             int32_t root = GetInt32(f.data() + 8);
             int32_t leaf = GetInt32(f.data() + root * 2719 + 1);
             f[leaf * 2719 + 5 + 2 * 59 + 9] = 'Z';  // item 3 of the first leaf now sorts after item 4
             return f;
         },
         "TENDRIL.DX2: FAULT page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("TENDRIL.DB1", db1);
        WriteBytes("TENDRIL.DB2", db2);
        WriteBytes("TENDRIL.DX2", dx2);
        WriteBytes(c.file, c.damage(FileBytes(c.file)));
        auto [rc, said] = RunTool();
        EXPECT_EQ(rc, 1) << said;
        EXPECT_NE(said.find(c.fault), std::string::npos) << said;
    }
}

// A complete journal that names a record no commit of the file can have
// written (far past its end, or below 0) is damage: the open refuses it with
// the engine's error, so the tool must call it a fault, not a commit that
// the open completes.
TEST_F(CheckToolTest, AJournalNamingARecordNoCommitWroteIsAFault) {
    MakeBook();
    const auto db2 = FileBytes("TENDRIL.DB2");
    const int32_t records = static_cast<int32_t>(db2.size() / 59);
    std::vector<uint8_t> block(59, 1);
    for (int32_t n : {records + 5, -3}) {
        SCOPED_TRACE("record " + std::to_string(n));
        ASSERT_TRUE(WriteJournal("C:\\TENDRIL.DB2", 59, {{n, block.data()}}));
        auto [rc, said] = RunTool();
        EXPECT_EQ(rc, 1) << said;
        EXPECT_NE(said.find("TENDRIL.DB2: FAULT a commit journal naming record " + std::to_string(n) +
                            ", which no commit of this file can have written"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Tendril completes it"), std::string::npos) << said;
        RecordFile text;
        ExpectCriticalError([&] { OpenRecordFile(text, "C:\\TENDRIL.DB2", 59); }, kDbDamagedFile);
        db::ResetEngine();
        db::InitEngine();
        EXPECT_EQ(FileBytes("TENDRIL.DB2"), db2) << "the journal is not applied";
    }
    // One record past the end is what a commit adding one record writes.
    ASSERT_TRUE(WriteJournal("C:\\TENDRIL.DB2", 59, {{records, block.data()}}));
    auto [rc, said] = RunTool();
    EXPECT_NE(said.find("TENDRIL.DB2: a commit was cut short after its journal of 1 records was complete"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("DB2: FAULT"), std::string::npos) << said;
}

// A kill can stop the write of new records at the end of a file halfway
// (a write stops between blocks of 4096 bytes, inside a record): the part of
// a record left at the end is a note, no fault, and the next open cuts it off.
TEST_F(CheckToolTest, ARecordCutShortAtTheEndIsANoteAndTheOpenDropsIt) {
    MakeBook();
    const auto db2 = FileBytes("TENDRIL.DB2"), dx2 = FileBytes("TENDRIL.DX2");
    auto longer = [](std::vector<uint8_t> f, size_t extra) {
        f.resize(f.size() + extra, 0x5A);
        return f;
    };
    WriteBytes("TENDRIL.DB2", longer(db2, 40));
    WriteBytes("TENDRIL.DX2", longer(dx2, 1000));
    auto [rc, said] = RunTool();
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("TENDRIL.DB2: the last 40 bytes are part of a record whose write was cut short; Tendril "
                        "drops them at its next open"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("TENDRIL.DX2: the last 1000 bytes are part of a record"), std::string::npos) << said;
    EXPECT_EQ(said.find("FAULT"), std::string::npos) << said;

    RecordFile text;
    IndexFile names;
    OpenRecordFile(text, "C:\\TENDRIL.DB2", 59);
    OpenIndexFile(names, "C:\\TENDRIL.DX2", 50, true);
    EXPECT_EQ(RecordCount(text), static_cast<int32_t>(db2.size() / 59));
    EXPECT_EQ(RecordCount(names), static_cast<int32_t>(dx2.size() / 2719));
    CloseRecordFile(text);
    CloseIndexFile(names);
    EXPECT_EQ(FileBytes("TENDRIL.DB2"), db2);
    EXPECT_EQ(FileBytes("TENDRIL.DX2"), dx2);
}

// A commit killed after its journal was complete: the tool checks the file
// as the next open will leave it, and says so; a journal cut short is left
// out, with a note.
TEST_F(CheckToolTest, AJournalLeftByACommitIsNamedAndApplied) {
    MakeBook();
    auto dx2 = FileBytes("TENDRIL.DX2");
    int32_t root = GetInt32(dx2.data() + 8);
    int32_t leaf = GetInt32(dx2.data() + root * 2719 + 1);
    std::vector<uint8_t> goodLeaf(dx2.begin() + leaf * 2719, dx2.begin() + (leaf + 1) * 2719);
    dx2[leaf * 2719 + 5 + 2 * 59 + 9] = 'Z';  // the commit was cut short while this page was written
    WriteBytes("TENDRIL.DX2", dx2);
    ASSERT_TRUE(WriteJournal("C:\\TENDRIL.DX2", 2719, {{leaf, goodLeaf.data()}}));
    auto [rc, said] = RunTool();
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("TENDRIL.DX2: a commit was cut short after its journal of 1 records was complete; Tendril "
                        "completes it at its next open"),
              std::string::npos)
        << said;
    EXPECT_EQ(FileBytes("TENDRIL.DX2"), dx2) << "the tool changes nothing";

    auto journal = FileBytes("TENDRIL.DX2.JNL");
    journal.resize(journal.size() - 1);
    WriteBytes("TENDRIL.DX2.JNL", journal);
    std::tie(rc, said) = RunTool();
    EXPECT_EQ(rc, 1) << said;
    EXPECT_NE(said.find("TENDRIL.DX2: an unfinished commit journal, which Tendril deletes at its next open"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("TENDRIL.DX2: FAULT page"), std::string::npos) << said;
}

}  // namespace
