// Record files: the header record, the free chain, the engine's errors.
#include <cstring>

#include "db/engine.h"
#include "db/record_file.h"
#include "support/db_fixture.h"

using namespace db;
using testing_support::EngineTest;

namespace {

// Gives size bytes that all hold fill, so one comparison of whole vectors shows both which record
// came back and that no byte of it changed.
std::vector<uint8_t> Record(int size, uint8_t fill) { return std::vector<uint8_t>(size, fill); }

// Adds nothing to EngineTest. The name groups the tests, which use the engine's shared DbOk and
// DbError and the fixture's term and file helpers.
class RecordFileTest : public EngineTest {};

TEST_F(RecordFileTest, FreshFileIsOneHeaderRecord) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB1", 59);
    ASSERT_TRUE(DbOk);
    EXPECT_EQ(RecordCount(f), 1);
    EXPECT_EQ(LiveRecords(f), 0);
    CloseRecordFile(f);
    // The header takes a whole record, here 59 bytes. Its first four bytes are FirstFree, where -1
    // (four times 0xFF) stands for an empty chain. FreeCount at offset 4 is zero, and the record
    // size starts at offset 12. The rest must be zero too, so stray memory written to the file
    // would show here.
    std::vector<uint8_t> expected(59, 0);
    for (int i = 0; i < 4; ++i) expected[i] = 0xFF;
    expected[12] = 59;
    EXPECT_EQ(FileBytes("DATA.DB1"), expected);
}

TEST_F(RecordFileTest, AddReadWriteAndReopen) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB1", 242);
    int32_t n = 0;
    auto a = Record(242, 'a'), b = Record(242, 'b');
    AddRecord(f, n, a.data());
    EXPECT_EQ(n, 1);
    AddRecord(f, n, b.data());
    EXPECT_EQ(n, 2);
    CommitRecordFile(f);
    // Record 0 is the header, so two added records make three: 3 * 242 = 726 bytes.
    EXPECT_EQ(FileBytes("DATA.DB1").size(), 3u * 242);
    auto c = Record(242, 'c');
    WriteRecord(f, 1, c.data());
    CloseRecordFile(f);

    // The name is spelled in lower case on purpose: it must find the file created as DATA.DB1. The
    // record size is passed again and has to match the one in the header.
    OpenRecordFile(f, "C:\\data.db1", 242);
    ASSERT_TRUE(DbOk);
    EXPECT_EQ(RecordCount(f), 3);
    std::vector<uint8_t> got(242);
    ReadRecord(f, 1, got.data());
    EXPECT_EQ(got, c);
    // Record 2 was not written again, so it must still hold b. An offset wrong by one record in
    // WriteRecord would show here.
    ReadRecord(f, 2, got.data());
    EXPECT_EQ(got, b);
    CloseRecordFile(f);
}

TEST_F(RecordFileTest, FreedRecordsAreReusedLastFreedFirst) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB2", 59);
    int32_t n = 0;
    // On a fresh file the ten adds take the numbers 1 to 10, which makes 11 the next number at the
    // end of the file.
    for (int i = 1; i <= 10; ++i) {
        auto r = Record(59, static_cast<uint8_t>(i));
        AddRecord(f, n, r.data());
    }
    FreeRecord(f, 3);  // the chain already holds 3 when 5 and 9 are freed
    FreeRecord(f, 5);
    FreeRecord(f, 9);
    EXPECT_EQ(LiveRecords(f), 7);
    // The links and the header are read from the disk below, so the header has to be written
    // first.
    CommitRecordFile(f);
    // Record n starts at byte n * 59, and a free record keeps the number of the next free one in
    // its first four bytes. The chain is therefore 9 (byte 531), 5 (byte 295), 3 (byte 177), then
    // -1 for its end.
    auto bytes = FileBytes("DATA.DB2");
    EXPECT_EQ(GetInt32(bytes.data()), 9);                // FirstFree
    EXPECT_EQ(GetInt32(bytes.data() + 4), 3);            // FreeCount
    EXPECT_EQ(GetInt32(bytes.data() + 9 * 59), 5);       // record 9 links to 5
    EXPECT_EQ(GetInt32(bytes.data() + 5 * 59), 3);       // record 5 to the head before: 3
    EXPECT_EQ(GetInt32(bytes.data() + 3 * 59), -1);

    // Each call takes the head of the chain and moves FirstFree to the link stored there, so the
    // numbers come back as 9, 5, 3.
    ReserveRecord(f, n);
    EXPECT_EQ(n, 9);
    ReserveRecord(f, n);
    EXPECT_EQ(n, 5);
    ReserveRecord(f, n);
    EXPECT_EQ(n, 3);
    ReserveRecord(f, n);
    EXPECT_EQ(n, 11);  // chain empty: a new record at the end
    // Records 0 to 11, the header among them. Reusing 9, 5 and 3 did not lengthen the file.
    EXPECT_EQ(RecordCount(f), 12);
    CloseRecordFile(f);
}

TEST_F(RecordFileTest, LiveRecordsCountsNeitherHeaderNorFreeRecords) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB1", 14);
    ASSERT_TRUE(DbOk);
    auto r = Record(14, 1);
    int32_t n = 0;
    for (int i = 0; i < 3; ++i) AddRecord(f, n, r.data());
    FreeRecord(f, 2);
    // Four records less the header and the one free record leave two. RecordCount stays at 4,
    // because freeing does not shorten the file.
    EXPECT_EQ(LiveRecords(f), 2);
    EXPECT_EQ(RecordCount(f), 4);
    CloseRecordFile(f);
}

TEST_F(RecordFileTest, HeaderReachesTheDiskOnlyOnCommitOrClose) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB1", 20);
    auto r = Record(20, 7);
    int32_t n = 0;
    AddRecord(f, n, r.data());
    AddRecord(f, n, r.data());
    FreeRecord(f, 1);
    // Read without a commit: FreeRecord has changed the header in memory, while the disk still has
    // the -1 written at creation.
    auto bytes = FileBytes("DATA.DB1");
    EXPECT_EQ(GetInt32(bytes.data()), -1);  // stale header on disk
    CommitRecordFile(f);
    bytes = FileBytes("DATA.DB1");
    EXPECT_EQ(GetInt32(bytes.data()), 1);
    EXPECT_EQ(GetInt32(bytes.data() + 4), 1);
    CloseRecordFile(f);
}

TEST_F(RecordFileTest, OpeningAMissingFileReturnsTheSystemCodeAndShowsNothing) {
    RecordFile f;
    OpenRecordFile(f, "C:\\MISSING.DB1", 242);
    EXPECT_FALSE(DbOk);
    EXPECT_EQ(DbError, 2);
    EXPECT_EQ(term->Console(), "");
    // The directory does not exist. DbOk is false but DbError reads 0, so a caller cannot notice a
    // failed create by the code alone.
    CreateRecordFile(f, "C:\\NODIR\\NEW.DB1", 242);
    EXPECT_FALSE(DbOk);
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(term->Console(), "");
    // The code of a failed open lasts until the next read or write succeeds.
    RecordFile g;
    CreateRecordFile(g, "C:\\DATA.DB1", 20);
    std::vector<uint8_t> buffer(20);
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the braced list needs one. The file g holds just its header here, so
    // record 0 can be read and record 1 is written at the end.
    for (auto io : {+[](RecordFile& r, uint8_t* b) { ReadRecord(r, 0, b); },
                    +[](RecordFile& r, uint8_t* b) { WriteRecord(r, 1, b); }}) {
        // Fails again in each round, so that the 0 found afterwards comes from the read or write
        // under test and not from the round before.
        OpenRecordFile(f, "C:\\MISSING.DB1", 20);
        ASSERT_EQ(DbError, 2);
        io(g, buffer.data());
        EXPECT_EQ(DbError, 0);
    }
    CloseRecordFile(g);
}

TEST_F(RecordFileTest, RecordSizeLimits) {
    RecordFile f;
    // 242 and 14 are the largest and smallest sizes accepted. One byte more ends in code 1000, one
    // byte less in 1001.
    CreateRecordFile(f, "C:\\A.DB", 242);
    EXPECT_TRUE(DbOk);
    CloseRecordFile(f);
    CreateRecordFile(f, "C:\\B.DB", 14);
    EXPECT_TRUE(DbOk);
    CloseRecordFile(f);
    std::string screen = ExpectCriticalError([&] { CreateRecordFile(f, "C:\\C.DB", 243); }, 1000);
    EXPECT_NE(screen.find("Unknown reason"), std::string::npos);
    // A critical error stops the terminal, as CriticalErrorScreenText checks, so the next case
    // starts on a new one.
    term = &plat::InstallHeadless();
    ExpectCriticalError([&] { CreateRecordFile(f, "C:\\D.DB", 13); }, 1001);
}

TEST_F(RecordFileTest, CriticalErrorScreenText) {
    RecordFile f;
    CreateRecordFile(f, "C:\\DATA.DB1", 242);
    CloseRecordFile(f);
    // The screen is not cleared: the text goes on over what was shown.
    term->Start();
    term->SetVideoModeValue(7);
    // A marked cell: it must survive the error, which would fail if the engine cleared the screen
    // or set the video mode anew.
    plat::ScreenMemory[4][10] = plat::Cell{'Q', 0x1E};
    // The header says 242 and the caller says 59. The mismatch is a critical error, not a DbOk of
    // false as for a missing file.
    std::string screen = ExpectCriticalError([&] { OpenRecordFile(f, "C:\\DATA.DB1", 59); }, 1003);
    EXPECT_EQ(screen, "\n\n     Critical error has occured!\n\n     Unknown reason\n\n\n");
    EXPECT_EQ(plat::ScreenMemory[4][10], (plat::Cell{'Q', 0x1E}));
    EXPECT_EQ(term->VideoMode(), 7);
    EXPECT_FALSE(term->Started());

    term = &plat::InstallHeadless();
    OpenRecordFile(f, "C:\\DATA.DB1", 242);
    std::vector<uint8_t> buffer(242);
    // The file holds the header alone, so record 1 lies past its end.
    screen = ExpectCriticalError([&] { ReadRecord(f, 1, buffer.data()); }, 100);
    EXPECT_EQ(screen, "\n\n     Critical error has occured!\n\n     Get Recipe Record Error\n\n\n");
}

TEST_F(RecordFileTest, MessageTable) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {{2, "File not found"},        {5, "File access denied"},
                 {100, "Get Recipe Record Error"}, {101, "Disk write error"},
                 {103, "File not open"},       {204, "Invalid pointer operation"},
                 {1000, "Unknown reason"},     {1004, "Unknown reason"},
                 {1005, "Not enough memory for page stack"}, {7, "Unknown reason"}};
    // Codes 7, 1000 and 1004 share one text, so the screen cannot tell them apart. The code is
    // added to the message to show which case failed.
    for (const auto& c : cases) EXPECT_STREQ(DbErrorMessage(c.code), c.text) << c.code;
}

TEST_F(RecordFileTest, InitEngineNeedsMemoryForThePageStack) {
    ResetEngine();
    // The budget must be set before InitEngine, which takes its memory from it. With exactly
    // kEngineMemory nothing is left over; with one byte less, below, the engine stops with 1005.
    plat::SetMemoryBudget(kEngineMemory);
    InitEngine();
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(EngineFreeMemory, kEngineMemory);
    EXPECT_EQ(plat::LargestFreeBlock(), 0u);

    ResetEngine();
    plat::SetMemoryBudget(kEngineMemory - 1);
    std::string screen = ExpectCriticalError([] { InitEngine(); }, 1005);
    EXPECT_NE(screen.find("     Not enough memory for page stack"), std::string::npos);
}

TEST_F(RecordFileTest, DamagedHeadersAndChainsAreEngineErrors) {
    auto makeFile = [&] {
        RecordFile f;
        CreateRecordFile(f, "C:\\DATA.DB2", 59);
        auto r = Record(59, 0);
        int32_t n = 0;
        for (int i = 0; i < 5; ++i) AddRecord(f, n, r.data());
        // Records 1 to 5 exist, so 6 is the first number past the end. Freeing 2 and then 4 gives
        // the chain 4, 2, -1 and a FreeCount of 2, on which the damaged values below are built.
        FreeRecord(f, 2);
        FreeRecord(f, 4);
        // Closing writes the header, without which the bytes returned would show no free chain.
        CloseRecordFile(f);
        return FileBytes("DATA.DB2");
    };
    const auto good = makeFile();
    // A reference past the end of the file is a read past the end: the
    // read error of the file. Other values out of range are damage.
    struct Case {
        const char* what;
        // Byte position of the damaged number: 0 is FirstFree, 4 is FreeCount, 4 * 59 the link in
        // record 4 and 2 * 59 the link in record 2. Writing 4 into the last one makes the chain
        // run 4, 2, 4 and so on without an end.
        int offset;
        int32_t value;
        int16_t code;
        const char* message;
    } cases[] = {
        {"first free past the end", 0, 6, kDbReadFailed, "Get Recipe Record Error"},
        {"first free is the header", 0, 0, kDbDamagedFile, "Unknown reason"},
        {"first free negative", 0, -5, kDbDamagedFile, "Unknown reason"},
        {"negative free count", 4, -1, kDbDamagedFile, "Unknown reason"},
        {"free count above the chain", 4, 3, kDbDamagedFile, "Unknown reason"},
        {"free count below the chain", 4, 1, kDbDamagedFile, "Unknown reason"},
        {"link past the end", 4 * 59, 99, kDbReadFailed, "Get Recipe Record Error"},
        {"link to the header", 4 * 59, 0, kDbDamagedFile, "Unknown reason"},
        {"chain cycle", 2 * 59, 4, kDbDamagedFile, "Unknown reason"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the good bytes each time, so a case has one damaged value and no leftovers
        // of the case before.
        auto bad = good;
        PutInt32(bad.data() + c.offset, c.value);
        WriteBytes("DATA.DB2", bad);
        term = &plat::InstallHeadless();
        RecordFile f;
        std::string shown = ExpectCriticalError([&] { OpenRecordFile(f, "C:\\DATA.DB2", 59); }, c.code);
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        // The error can leave the file open. It is closed at the DOS layer, because
        // CloseRecordFile would write a header as well.
        if (f.file >= 0) plat::DosClose(f.file);
    }
    // The undamaged bytes must open, which shows that the errors above came from the changed
    // values. Six records less the header and two free ones leave three live.
    WriteBytes("DATA.DB2", good);
    RecordFile f;
    OpenRecordFile(f, "C:\\DATA.DB2", 59);
    EXPECT_TRUE(DbOk);
    EXPECT_EQ(LiveRecords(f), 3);
    // Record 0 is the header and must never enter the free chain.
    std::string screen = ExpectCriticalError([&] { FreeRecord(f, 0); }, kDbDamagedFile);
    EXPECT_NE(screen.find("Unknown reason"), std::string::npos);
}

}  // namespace
