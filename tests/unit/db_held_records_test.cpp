// What the engine keeps in memory between commits (only the records written
// since the last commit), what the disk holds meanwhile (the file as last
// committed), and the journal that makes a commit of several records whole.
#include <filesystem>
#include <random>

#include "db/check.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "db/journal.h"
#include "db/page_stack.h"
#include "db/record_file.h"
#include "platform/byte_layout.h"
#include "support/db_fixture.h"
#include "support/ordinary_user.h"

using namespace db;
using testing_support::EngineTest;

namespace {

class HeldRecordsTest : public EngineTest {
protected:
    // Names in a shuffled order, so that inserts touch pages all over the tree.
    static std::vector<std::string> Names(int n, unsigned seed) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back("Plant name " + std::to_string(i * 7919 % 100003));
        std::shuffle(names.begin(), names.end(), std::mt19937(seed));
        return names;
    }
    static void Insert(IndexFile& x, const std::string& name, int32_t ref) {
        std::string key = name;
        InsertKey(x, ref, key);
        ASSERT_TRUE(DbOk);
    }
    static int SlotsOf(const IndexFile& x) {
        int n = 0;
        for (const PageSlot& s : PageStack) n += s.owner == &x;
        return n;
    }
};

TEST_F(HeldRecordsTest, BetweenCommitsOnlyWrittenPagesAreHeldAndTheDiskKeepsTheCommittedFile) {
    IndexFile x;
    CreateIndexFile(x, "C:\\NAMES.DX2", 50, true);
    std::vector<std::string> names = Names(3000, 1);
    for (int i = 0; i < 1500; ++i) Insert(x, names[i], i + 1);
    CommitIndexFile(x);
    EXPECT_EQ(HeldRecords(x), 0u) << "a commit leaves no page held";
    EXPECT_EQ(SlotsOf(x), 0) << "and none in the page stack";
    const auto committed = FileBytes("NAMES.DX2");
    ASSERT_GT(committed.size(), 40u * 2719) << "more pages than the page stack holds";

    // Reading every entry fetches every page: none of them is held.
    int32_t d = 0;
    std::string key;
    int entries = 0;
    for (NextEntry(x, d, key); DbOk; NextEntry(x, d, key)) ++entries;
    EXPECT_EQ(entries, 1500);
    EXPECT_EQ(HeldRecords(x), 0u) << "clean pages are read from disk, never held";

    for (int i = 1500; i < 1600; ++i) Insert(x, names[i], i + 1);
    size_t held = HeldRecords(x);
    EXPECT_GT(held, 0u) << "evicted dirty pages are held";
    EXPECT_LT(held, committed.size() / 2719) << "not a copy of the whole file";
    EXPECT_EQ(HeldBytes(x), held * 2719);
    EXPECT_EQ(FileBytes("NAMES.DX2"), committed) << "the disk holds the file as last committed";

    CommitIndexFile(x);
    EXPECT_EQ(HeldRecords(x), 0u);
    EXPECT_NE(FileBytes("NAMES.DX2"), committed);
    EXPECT_FALSE(std::filesystem::exists(dir / "NAMES.DX2.JNL")) << "the journal is gone after the commit";
    CloseIndexFile(x);
}

// The bytes of an index file of key length 50 that carry meaning: a free
// page's bytes past its link, and the item slots past a page's item count,
// hold whatever the work buffer or the reused slot held before.
std::vector<uint8_t> Meaningful(std::vector<uint8_t> file) {
    constexpr size_t kPage = 2719;
    std::vector<bool> isFree(file.size() / kPage, false);
    for (int32_t at = GetInt32(file.data()); at > 0 && static_cast<size_t>(at) < isFree.size() && !isFree[at];
         at = GetInt32(file.data() + at * kPage))
        isFree[at] = true;
    for (size_t n = 1; n < isFree.size(); ++n) {
        uint8_t* page = file.data() + n * kPage;
        size_t from = isFree[n] ? 4 : 5 + static_cast<size_t>(page[0]) * 59;
        std::fill(page + from, page + kPage, 0);
    }
    return file;
}

// When pages reach the disk (evicted and held, or at a commit) must not
// change what the disk holds after the last commit.
TEST_F(HeldRecordsTest, CommittingOftenOrOnceGivesTheSameBytes) {
    std::vector<std::string> names = Names(2500, 2);
    auto build = [&](const std::string& file, int commitEvery) {
        IndexFile x;
        CreateIndexFile(x, "C:\\" + file, 50, true);
        for (int i = 0; i < 2500; ++i) {
            Insert(x, names[i], i + 1);
            if (i % 3 == 2) {  // removals free pages, which later splits reuse
                std::string k = names[i - 1];
                int32_t ref = i;
                RemoveKey(x, ref, k);
                ASSERT_TRUE(DbOk);
            }
            if (commitEvery > 0 && i % commitEvery == 0) CommitIndexFile(x);
        }
        CloseIndexFile(x);
    };
    build("ONCE.DX2", 0);
    build("OFTEN.DX2", 25);
    build("SELDOM.DX2", 500);
    auto once = FileBytes("ONCE.DX2");
    ASSERT_EQ(FileBytes("OFTEN.DX2").size(), once.size());
    EXPECT_TRUE(Meaningful(FileBytes("OFTEN.DX2")) == Meaningful(once));
    EXPECT_TRUE(Meaningful(FileBytes("SELDOM.DX2")) == Meaningful(once));
}

TEST_F(HeldRecordsTest, DataFilesHoldTheirWritesUntilTheCommit) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB2", 59);
    std::vector<uint8_t> r(59, 7);
    int32_t n = 0;
    for (int i = 0; i < 10; ++i) AddRecord(f, n, r.data());
    EXPECT_EQ(FileBytes("DATA.DB2").size(), 59u) << "only the header, written at creation";
    EXPECT_EQ(HeldRecords(f), 10u);
    CommitRecordFile(f);
    EXPECT_EQ(HeldRecords(f), 0u);
    EXPECT_EQ(FileBytes("DATA.DB2").size(), 11u * 59);
    // A record reserved past the end and left unwritten below a written one
    // is a gap of zeros; one past the last written record does not exist.
    int32_t gap = 0, last = 0;
    ReserveRecord(f, gap);
    AddRecord(f, last, r.data());
    std::vector<uint8_t> read(59, 1);
    ReadRecord(f, gap, read.data());
    EXPECT_EQ(read, std::vector<uint8_t>(59, 0));
    CommitRecordFile(f);
    auto bytes = FileBytes("DATA.DB2");
    ASSERT_EQ(bytes.size(), 13u * 59);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 11 * 59, bytes.begin() + 12 * 59), std::vector<uint8_t>(59, 0));
    int32_t beyond = 0;
    ReserveRecord(f, beyond);
    ExpectCriticalError([&] { ReadRecord(f, beyond, read.data()); }, kDbReadFailed);
}

// A commit killed while it wrote the file in place left a complete journal:
// the next open completes the commit. A journal cut short is dropped.
TEST_F(HeldRecordsTest, OpenCompletesAJournalAndDropsOneCutShort) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB2", 59);
    std::vector<uint8_t> r(59, 1);
    int32_t n = 0;
    for (int i = 0; i < 5; ++i) AddRecord(f, n, r.data());
    CloseRecordFile(f);
    const auto before = FileBytes("DATA.DB2");

    std::vector<uint8_t> two(59, 2), six(59, 6);
    ASSERT_TRUE(WriteJournal("C:\\DATA.DB2", 59, {{6, six.data()}, {2, two.data()}}));
    const auto journal = FileBytes("DATA.DB2.JNL");
    auto cut = journal;
    cut.resize(cut.size() - 3);
    WriteBytes("DATA.DB2.JNL", cut);
    OpenRecordFile(f, "C:\\DATA.DB2", 59);
    EXPECT_FALSE(std::filesystem::exists(dir / "DATA.DB2.JNL"));
    EXPECT_EQ(RecordCount(f), 6);
    CloseRecordFile(f);
    EXPECT_EQ(FileBytes("DATA.DB2"), before) << "a journal cut short changes nothing";

    WriteBytes("DATA.DB2.JNL", journal);
    OpenRecordFile(f, "C:\\DATA.DB2", 59);
    EXPECT_FALSE(std::filesystem::exists(dir / "DATA.DB2.JNL"));
    EXPECT_EQ(RecordCount(f), 7) << "the journaled record past the end was written";
    std::vector<uint8_t> read(59);
    ReadRecord(f, 2, read.data());
    EXPECT_EQ(read, two);
    ReadRecord(f, 6, read.data());
    EXPECT_EQ(read, six);
    ReadRecord(f, 3, read.data());
    EXPECT_EQ(read, r);
    CloseRecordFile(f);

    // A file created anew has no commit to complete: a journal left beside
    // the old file of that name goes.
    ASSERT_TRUE(WriteJournal("C:\\DATA.DB2", 59, {{2, two.data()}}));
    CreateRecordFile(f, "C:\\DATA.DB2", 59);
    EXPECT_FALSE(std::filesystem::exists(dir / "DATA.DB2.JNL"));
    CloseRecordFile(f);

    // A journal whose checksum does not match its records is not used.
    WriteBytes("DATA.DB2", before);
    auto damaged = journal;
    damaged[20] ^= 1;
    WriteBytes("DATA.DB2.JNL", damaged);
    OpenRecordFile(f, "C:\\DATA.DB2", 59);
    EXPECT_EQ(RecordCount(f), 6);
    CloseRecordFile(f);
    EXPECT_EQ(FileBytes("DATA.DB2"), before);
}

// A single record changed in place needs no journal while it lies inside one
// 4096-byte block, where a write cannot stop halfway; one that crosses a
// block boundary can be left half written by a kill, and is journaled. The
// journal name is made a link to a file of the test's, so that the journal
// written and deleted by the commit stays readable there.
TEST_F(HeldRecordsTest, OneRecordChangedInPlaceAcrossABlockBoundaryIsJournaled) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        int32_t record;  // data record of 242 bytes changed alone; 0: the name index's page 1
        bool journaled;
    };
    const Case cases[] = {
        {"record 15 (bytes 3630 to 3871)", 15, false},
        {"record 16 (bytes 3872 to 4113)", 16, true},
        {"record 1 (bytes 242 to 483)", 1, false},
        {"index page 1 (bytes 2719 to 5437)", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.record ? "DATA.DB1" : "NAMES.DX2";
        RecordFile f;
        IndexFile x;
        std::vector<uint8_t> record(242, 3);
        if (c.record) {
            CreateRecordFile(f, "C:\\" + file, 242);
            int32_t n = 0;
            for (int i = 0; i < 20; ++i) AddRecord(f, n, record.data());
            CommitRecordFile(f);
        } else {
            CreateIndexFile(x, "C:\\" + file, 50, true);
            std::string key = "Apple";
            int32_t ref = 2;
            InsertKey(x, ref, key);
            CommitIndexFile(x);
        }
        std::ofstream(dir / "captured").close();
        fs::create_symlink(dir / "captured", dir / (file + ".JNL"));
        if (c.record) {
            record.assign(242, 9);
            WriteRecord(f, c.record, record.data());
            CommitRecordFile(f);
        } else {
            std::string key = "Banana";
            int32_t ref = 3;
            InsertKey(x, ref, key);
            CommitIndexFile(x);
        }
        const auto journal = FileBytes("captured");
        const size_t unit = c.record ? 242 : 2719;
        if (c.journaled) {
            ASSERT_EQ(journal.size(), 12 + 4 + unit + 16) << "a journal of the one record";
            EXPECT_EQ(GetInt32(journal.data() + 12), c.record ? c.record : 1);
            EXPECT_FALSE(fs::is_symlink(dir / (file + ".JNL"))) << "and deleted after the commit";
        } else {
            EXPECT_TRUE(journal.empty()) << "written in place without a journal";
        }
        if (c.record)
            CloseRecordFile(f);
        else
            CloseIndexFile(x);
        for (const std::string& name : {file, file + ".JNL", std::string("captured")}) fs::remove(dir / name);
    }
}

// In a directory that takes no new file but whose files may be written,
// a commit that would want a journal is written in place without one.
TEST_F(HeldRecordsTest, ACommitWithoutRoomForItsJournalIsWrittenInPlace) {
    IndexFile x;
    CreateIndexFile(x, "C:\\NAMES.DX2", 50, true);
    CloseIndexFile(x);
    namespace fs = std::filesystem;
    fs::permissions(dir / "NAMES.DX2", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> names = Names(400, 3);
    testing_support::ExpectAsOrdinaryUser(
        [&] {
            IndexFile y;
            OpenIndexFile(y, "C:\\NAMES.DX2", 50, true);
            for (int i = 0; i < 400; ++i) {  // splits: commits of several pages
                std::string key = names[i];
                int32_t ref = i + 1;
                InsertKey(y, ref, key);
                if (i % 50 == 49) CommitIndexFile(y);
            }
            CloseIndexFile(y);
            OpenIndexFile(y, "C:\\NAMES.DX2", 50, true);
            FileReport report;
            CheckOpenIndex(y, report);
            CloseIndexFile(y);
            return DbOk && report.faults.empty() && report.entries == 400 && !fs::exists(dir / "NAMES.DX2.JNL");
        },
        "the commits are written in place");
    fs::permissions(dir, fs::perms::owner_all);
}

}  // namespace
