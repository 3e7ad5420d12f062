/*
 * Runs the book layer mostly against real files: creating, opening and closing a book, adding and
 * removing plants, walking names and categories, and keeping the Tag and Search Lists. The
 * BookTest fixture supplies a book open in slot 1, and the tests compare what the calls return
 * with the raw bytes, records and index entries behind them. Walks go through StepPlant, where 12
 * steps forward, 13 steps back and 14 looks up the name passed in. The walk position, the lists,
 * the settings and the hooks are state shared between calls, so the order of calls inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "book/mask.h"
#include "common/fill_char.h"
#include "shell/wiring.h"
#include "support/book_fixture.h"
#include "support/screen_loop.h"
#include "ui/hooks.h"

using testing_support::BookTest;

namespace {

// A file that can't be opened gives an empty vector, which is why callers assert the size before
// they index into the bytes.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every entry of an index in order, sentinels included.
std::vector<std::pair<std::string, int32_t>> Entries(db::IndexFile& index) {
    // The walk moves the index's own position, so a test that steps through plants afterwards has
    // to set the position again, as the LocatePlant calls do.
    std::vector<std::pair<std::string, int32_t>> all;
    db::ResetPosition(index);
    int32_t ref = 0;
    std::string key;
    // NextEntry reports the end through DbOk, which must be read before the entry is stored. The
    // guard keeps an index whose entries run in a circle from hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
        db::NextEntry(index, ref, key);
        if (!db::DbOk) break;
        all.emplace_back(key, ref);
    }
    return all;
}

// Reads one block of slot 1's text file by its record number. Following NextBlock from a plant's
// head block with this helper shows how a text was split.
TextBlock Block(int32_t n) {
    BlockImage image{};
    db::ReadRecord(BookSlot[1].Text, n, image.data());
    return TextBlockFromImage(image);
}

std::string Padded(const std::string& s, size_t w) {
    std::string p = s;
    p.resize(w, ' ');
    return p;
}

}  // namespace

TEST_F(BookTest, NewBookFiles) {
    // 484 bytes are two records of 242, the record size that SizeFigures also uses. One record
    // counts as live although the book has no plants.
    EXPECT_EQ(std::filesystem::file_size(HostFile("TENDRIL.DB1")), 484u);
    EXPECT_EQ(db::LiveRecords(BookSlot[1].Primary), 1);
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_EQ(first, EndOfChain);
    auto cats = Entries(BookSlot[1].Categories);
    // Fifty ready-made categories plus the two sentinels make 52. The sentinels carry 0 and
    // EndOfChain as references, and the loop below leaves them out because the entries between
    // them carry 1.
    ASSERT_EQ(cats.size(), 52u);
    EXPECT_EQ(cats.front().first, LowSentinel);
    EXPECT_EQ(cats.back().first, HighSentinel);
    auto names = Entries(BookSlot[1].Names);
    EXPECT_EQ(cats[1].first, Padded("african violets", 16));
    EXPECT_EQ(cats.front().second, 0);
    EXPECT_EQ(cats.back().second, EndOfChain);
    for (size_t i = 1; i + 1 < cats.size(); ++i) EXPECT_EQ(cats[i].second, 1) << cats[i].first;
    for (const char* word : {"bambo", "miniture", "wet weather", "perennial", "orchids"})
        EXPECT_TRUE(std::count(cats.begin(), cats.end(), std::make_pair(Padded(word, 16), int32_t{1})) == 1) << word;
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.front(), std::make_pair(LowSentinel, int32_t{0}));
    EXPECT_EQ(names[1].second, EndOfChain);
    std::vector<uint8_t> tag = FileBytes(HostFile("TENDRIL.TAG"));
    // Twenty slots of 55 bytes: a four-byte record number, a length byte of 47 and the name at
    // offsets 5 to 51. An empty slot has number 0 and a name of blanks.
    ASSERT_EQ(tag.size(), 1100u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(tag[i * 55] | tag[i * 55 + 1] | tag[i * 55 + 2] | tag[i * 55 + 3], 0);
        EXPECT_EQ(tag[i * 55 + 4], 47);
        EXPECT_EQ(tag[i * 55 + 5], ' ');
        EXPECT_EQ(tag[i * 55 + 51], ' ');
    }
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Test Book");
    EXPECT_FALSE(CategoryListEmpty());
}

TEST_F(BookTest, EmptyBookStepsGiveEmpty) {
    for (int d : {12, 13, 14}) {
        // The outputs start with values no empty book would give, so a step that leaves them
        // unwritten fails the test.
        int32_t r = 5;
        std::string name = "x";
        StepPlant(d, r, name);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(name, "EMPTY");
    }
}

TEST_F(BookTest, TwelveCharacterLineIsOneBlockOfFourteen) {
    int32_t r = Add("Basil", {"Water weekly"});
    PlantRecord p;
    const PlantTexts texts = ReadPlant(p, r);
    ASSERT_GT(p.ReferenceHead, 0);
    EXPECT_EQ(p.WorkTaskHead, 0);
    TextBlock head = Block(p.ReferenceHead);
    // Twelve characters, the carriage return that ends the line and the end mark 0x1A make
    // fourteen, which fit in the head block alone.
    EXPECT_EQ(head.Chunk, "Water weekly\r\x1a");
    EXPECT_EQ(head.NextBlock, EndOfChain);
    EXPECT_EQ(head.OwnerPlant, r);
    EXPECT_EQ(texts.Reference.Lines, std::vector<std::string>{Padded("Water weekly", 47)});
    EXPECT_TRUE(texts.WorkTask.Lines.empty());
    EXPECT_TRUE(texts.WorkTask.MonthLayout);
}

TEST_F(BookTest, HundredCharacterTextIsEmptyHeadAndTwoBlocks) {
    int32_t r = Add("Chive", {std::string(47, 'a'), std::string(47, 'b') + "   "}, {});
    PlantRecord p;
    ReadPlant(p, r);
    // 47 + CR + 47 + CR + end = 97: a head of 47 and one block; make it 100:
    TextBlock head = Block(p.ReferenceHead);
    // A text of 97 leaves 47 for the head and a full block of 50 after it. The part that doesn't
    // fill a block goes at the front, not at the end.
    EXPECT_EQ(head.Chunk.size(), 47u);
    int32_t r2 = Add("Dill", {std::string(47, 'c'), std::string(47, 'd') + "", "x"});
    // 47+1+47+1+1+1+1 = 99; one more character makes 100.
    int32_t r3 = Add("Fennel", {std::string(47, 'e'), std::string(47, 'f'), "xy"});
    const PlantTexts texts = ReadPlant(p, r3);
    TextBlock h3 = Block(p.ReferenceHead);
    // Lines of 47, 47 and 2 characters, three carriage returns and the end mark make exactly 100.
    // That fills two blocks of 50 and leaves nothing for the head, which still exists, empty, to
    // carry the link and the plant's reference to its text.
    EXPECT_EQ(h3.Chunk, "");
    TextBlock b2 = Block(h3.NextBlock);
    EXPECT_EQ(b2.Chunk.size(), 50u);
    TextBlock b3 = Block(b2.NextBlock);
    EXPECT_EQ(b3.Chunk.size(), 50u);
    EXPECT_EQ(b3.NextBlock, EndOfChain);
    ASSERT_EQ(texts.Reference.Lines.size(), 3u);
    EXPECT_EQ(texts.Reference.Lines[2], Padded("xy", 47));
    (void)r2;
}

TEST_F(BookTest, AllBlankBuffersStoreNoText) {
    int32_t r = Add("Empty texts");
    PlantRecord p;
    const PlantTexts texts = ReadPlant(p, r);
    // A head of 0 means that no text is stored, which differs from EndOfChain, the link in the
    // last block of a text that is. No block may be left in use for blank buffers.
    EXPECT_EQ(p.ReferenceHead, 0);
    EXPECT_EQ(p.WorkTaskHead, 0);
    EXPECT_TRUE(texts.Reference.Lines.empty());
    EXPECT_TRUE(texts.WorkTask.Lines.empty());
    EXPECT_EQ(db::LiveRecords(BookSlot[1].Text), 0);
}

TEST_F(BookTest, TextsAndFieldsRoundTrip) {
    // The blank line in the middle, the leading blanks and a line of the full 47 characters are
    // the cases that trimming or splitting could lose.
    std::vector<std::string> ref = {"Sow in spring.", "", "  Keep moist", std::string(47, 'z')};
    std::vector<std::string> wt = {"Jan: order seed", "Feb:", "Mar: sow indoors"};
    int32_t r = Add("tomato", ref, wt, {"Vegetable", "Annuals"});
    PlantRecord p;
    const PlantTexts texts = ReadPlant(p, r);
    EXPECT_EQ(p.PlantName, Padded("Tomato", 50)) << "stored at full width";
    EXPECT_EQ(p.Categories[0], Padded("vegetable", 16));
    EXPECT_EQ(texts.Reference, MakeText(ref, false));
    EXPECT_EQ(texts.WorkTask, MakeText(wt, true)) << "three lines stored, three read";
    // The name on disk is masked.
    RecordImage raw{};
    db::ReadRecord(BookSlot[1].Primary, r, raw.data());
    // Byte 5 of the record holds the name's length and the name starts at byte 6. The mask is
    // applied to the padded name, so the trailing blanks are masked too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&raw[6]), raw[5]), MaskString(Padded("Tomato", 50)));
}

TEST_F(BookTest, DuplicateNamesOrderedByRecordAndLocated) {
    int32_t a = Add("Rose");
    int32_t b = Add("Rose");
    auto names = Entries(BookSlot[1].Names);
    // Two plants and two sentinels. Equal names follow each other by record number, which makes
    // their order predictable.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[1].second, a);
    EXPECT_EQ(names[2].second, b);
    LocatePlant("Rose", b);
    int32_t r = 0;
    std::string name;
    StepPlant(13, r, name);
    EXPECT_EQ(r, a);
    StepPlant(12, r, name);
    EXPECT_EQ(r, b);
}

TEST_F(BookTest, LocatePlantStepsThroughEqualNamesToTheNumberAsked) {
    int32_t before = Add("Aster");
    int32_t roses[] = {Add("Rose"), Add("Rose"), Add("Rose")};
    int32_t after = Add("Tulip");
    const std::string rose = Padded("Rose", 50);  // names as stored
    for (int32_t wanted : roses) {
        LocatePlant(rose, wanted);
        int32_t r = 0;
        std::string name;
        // One step back and one forward returns to the entry LocatePlant stopped on, so the second
        // step reveals that position. For the first Rose the step back lands on Aster.
        StepPlant(13, r, name);
        StepPlant(12, r, name);
        EXPECT_EQ(r, wanted);
        EXPECT_EQ(name, rose);
    }
    // A number that none of them has: the position ends on the plant after
    // the last of them.
    LocatePlant(rose, 9999);
    int32_t r = 0;
    std::string name;
    // The position is on Tulip, the last plant, so the step forward wraps to Aster. The two steps
    // back then give Tulip and the third Rose.
    StepPlant(12, r, name);
    EXPECT_EQ(r, before) << "past the last plant the walk goes on at the first";
    StepPlant(13, r, name);
    EXPECT_EQ(r, after);
    StepPlant(13, r, name);
    EXPECT_EQ(r, roses[2]);
}

TEST_F(BookTest, WalksWrapAroundBothWays) {
    int32_t c = Add("Cosmos");
    int32_t a = Add("Aster");
    int32_t b = Add("Begonia");
    int32_t r = 0;
    std::string name;
    // The index order is Aster, Begonia, Cosmos, whatever the order in which they were added.
    FirstPlant(r, name);
    EXPECT_EQ(r, a);
    StepPlant(13, r, name);
    EXPECT_EQ(r, c) << "backward from the first is the last";
    StepPlant(12, r, name);
    EXPECT_EQ(r, a) << "forward from the last is the first";
    StepPlant(12, r, name);
    EXPECT_EQ(r, b);
    name = "Bz";
    // A lookup takes the first name at or after the one given: "Bz" falls between Begonia and
    // Cosmos and gives Cosmos.
    StepPlant(14, r, name);
    EXPECT_EQ(r, c);
    name = "Zz";
    StepPlant(14, r, name);
    EXPECT_EQ(r, a) << "locating past the last wraps to the first";
    EXPECT_EQ(PlantCount(), 3);
}

TEST_F(BookTest, CategoriesLowerCasedOnceAndKeptAfterLastPlant) {
    int32_t r1 = Add("Peony", {}, {}, {"Peonies", "Roses"});
    int32_t r2 = Add("Peony two", {}, {}, {"peonies"});
    auto cats = Entries(BookSlot[1].Categories);
    // Only one of the two categories of the first plant is new, so 52 entries become 53. The
    // second plant's "peonies" matches the lower-cased one already there and adds nothing.
    EXPECT_EQ(cats.size(), 53u);
    std::string c = "peo";
    FindCategory(c);
    EXPECT_EQ(c, Padded("peonies", 16));
    std::string next;
    StepCategory(next, 12, c);
    EXPECT_EQ(next, Padded("perennial", 16));
    RemovePlant(r1);
    RemovePlant(r2);
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_EQ(Entries(BookSlot[1].Categories).size(), 53u);
    EXPECT_EQ(db::LiveRecords(BookSlot[1].Text), 0);
}

TEST_F(BookTest, RemovePlantFreesTextsAndLeavesPositionPastFollower) {
    int32_t a = Add("Alpha", {"text"});
    int32_t b = Add("Beta", {"text", "more"});
    int32_t c = Add("Gamma");
    // Removing Beta leaves the position beyond Gamma, the plant that followed it. One step back
    // therefore shows Gamma, not Alpha.
    RemovePlant(b);
    int32_t r = 0;
    std::string name;
    StepPlant(13, r, name);
    EXPECT_EQ(r, c) << "stepping back once shows the plant that followed";
    EXPECT_EQ(PlantCount(), 2);
    int32_t d = Add("Delta", {"reuses"});
    EXPECT_EQ(d, b) << "record numbers of removed plants are reused";
    (void)a;
}

TEST_F(BookTest, RemovingARecordThatNamesNoPlantFreesNothing) {
    int32_t a = Add("Alpha", {"text"});
    int32_t b = Add("Beta", {"more text"});
    RemovePlant(a);
    int32_t freeBefore = BookSlot[1].Primary.FreeCount;
    int32_t blocksBefore = BookSlot[1].Text.FreeCount;
    // If the same record were freed twice, it could be handed out twice, and two plants would
    // share it. The two additions below would then get equal numbers.
    RemovePlant(a);  // a stale number: the plant is gone already
    EXPECT_EQ(BookSlot[1].Primary.FreeCount, freeBefore);
    EXPECT_EQ(BookSlot[1].Text.FreeCount, blocksBefore);
    EXPECT_EQ(PlantCount(), 1);
    int32_t c = Add("Gamma");
    int32_t d = Add("Delta");
    EXPECT_NE(c, d) << "one record for two plants";
    EXPECT_NE(c, b);
    EXPECT_NE(d, b);
    EXPECT_EQ(PlantCount(), 3);
}

TEST_F(BookTest, SearchListOnDrivesTheWalks) {
    int32_t a = Add("Aster");
    int32_t b = Add("Begonia");
    // The list is filled in the opposite order to the name index, so the steps below show that the
    // walk follows the list and not the index.
    ClearSearchList();
    (void)AddToSearchList(b, "Begonia");
    (void)AddToSearchList(a, "Aster");
    SearchList.On = true;
    EXPECT_EQ(PlantCount(), 2);
    int32_t r = 0;
    std::string name;
    FirstPlant(r, name);
    EXPECT_EQ(r, b);
    StepPlant(12, r, name);
    EXPECT_EQ(r, a);
    StepPlant(12, r, name);
    EXPECT_EQ(r, b);
    LocatePlant("Aster", a);
    // Positions in the list count from 1: Aster was added second.
    EXPECT_EQ(SearchList.Position, 2);
    RemoveFromSearchList(a);
    RemoveFromSearchList(b);
    // Both plants are still in the book. While the list is on, the count and the steps look only
    // at the list, so an empty list reads as an empty book.
    EXPECT_EQ(PlantCount(), 0);
    StepPlant(12, r, name);
    EXPECT_EQ(name, "EMPTY");
}

TEST_F(BookTest, TagListSavedOnCloseAndReadOnOpen) {
    int32_t a = Add("Aster");
    TagPlant(a, "Aster");
    CloseBook(1);
    EXPECT_TRUE(TagListEmpty());
    std::vector<uint8_t> tag = FileBytes(HostFile("TENDRIL.TAG"));
    ASSERT_EQ(tag.size(), 1100u);
    // The record number is stored lowest byte first, so one byte is enough to compare as long as
    // the number is below 256.
    EXPECT_EQ(tag[0], a);
    OpenBook(1, first);
    EXPECT_TRUE(IsTagged(a));
    EXPECT_EQ(first, a);
}

TEST_F(BookTest, TagsOfPlantsRemovedSinceTheLastSaveAreDroppedOnOpen) {
    int32_t a = Add("Alpha");
    int32_t b = Add("Beta");
    int32_t x = Add("Xeranthemum");
    int32_t d = Add("Dahlia");
    // Tags are entered in the order Alpha, Beta, Xeranthemum, Dahlia, and the slots that remain
    // after the open are expected to keep that order.
    for (int32_t r : {a, b, x, d}) TagPlant(r, r == a ? "Alpha" : r == b ? "Beta" : r == x ? "Xeranthemum" : "Dahlia");
    TagList.Entries[3].Name = Padded("Dahlia", 50);  // stored names carry their blanks
    SaveTagList();
    // Changes the Tag List file never saw: a removed plant, and its record
    // taken by another plant.
    RemovePlant(a);
    // Crocus takes over Alpha's record, so the number in the old tag is valid again but belongs to
    // another plant. A check of the number alone would tag Crocus.
    int32_t c = Add("Crocus");
    ASSERT_EQ(c, a);
    RemovePlant(x);
    CloseBook(1);
    std::vector<uint8_t> tag = FileBytes(HostFile("TENDRIL.TAG"));
    ASSERT_EQ(tag.size(), 1100u);
    OpenBook(1, first);
    EXPECT_EQ(first, b);
    EXPECT_EQ(TaggedCount(), 2);
    // Beta and Dahlia move up from the second and fourth slots to the first two, and the freed
    // slots go back to number 0 with 47 blanks.
    EXPECT_EQ(TagList.Entries[0].RecordNumber, b);
    EXPECT_EQ(TagList.Entries[1].RecordNumber, d);
    EXPECT_TRUE(TagList.Entries[2].RecordNumber == 0 && TagList.Entries[2].Name == std::string(47, ' '));
    int32_t r = 0;
    std::string name;
    StepPlant(13, r, name);
    StepPlant(12, r, name);
    EXPECT_EQ(name, Padded("Beta", 50)) << "the name index is still on the first plant";
}

TEST_F(BookTest, MissingTagFileStartsEmptyAndIsCreated) {
    TagPlant(3, "stale");
    CloseBook(1);
    std::filesystem::remove(HostFile("TENDRIL.TAG"));
    // Closing empties the list in memory, so it is filled once more here. The open must clear it
    // even though there is no file to read over it.
    TagPlant(3, "stale");
    OpenBook(1, first);
    EXPECT_TRUE(TagListEmpty());
    EXPECT_TRUE(std::filesystem::exists(HostFile("TENDRIL.TAG")));
    EXPECT_EQ(std::filesystem::file_size(HostFile("TENDRIL.TAG")), 0u);
}

TEST_F(BookTest, MissingIndexEndsWithCriticalFileError) {
    CloseBook(1);
    std::filesystem::remove(HostFile("TENDRIL.DX2"));
    EXPECT_THROW(testing_support::AsInTheScreenLoop([&] { OpenBook(1, first); }), plat::ProgramExited);
    EXPECT_NE(term->Console().find("Critical File Error #2"), std::string::npos);
    EXPECT_NE(term->Console().find("Can not open or find file: TENDRIL.DX2"), std::string::npos);
    // The failed open may have left the slot partly filled, so it is reset to a blank record.
    BookSlot[1] = BookSlotRecord{};
}

TEST_F(BookTest, LockedBookEndsWithOneLineWithoutTouchingFiles) {
    CloseBook(1);
    int other = -1;
    // The lock can be taken only after CloseBook, because an open book holds it itself.
    ASSERT_TRUE(plat::DosLockDirectory("C:\\", other));
    auto before = std::filesystem::last_write_time(HostFile("TENDRIL.TAG"));
    auto sizeBefore = std::filesystem::file_size(HostFile("TENDRIL.DB1"));
    // A book in use ends the program straight from OpenBook with a single line on the console. The
    // refusal has to come before any write, which the time of the Tag List file and the size of
    // the primary database check.
    EXPECT_THROW(OpenBook(1, first), plat::ProgramExited);
    EXPECT_EQ(term->Console(), BookInUseLine("C:\\") + "\n");
    EXPECT_FALSE(BookSlot[1].Open);
    EXPECT_EQ(std::filesystem::last_write_time(HostFile("TENDRIL.TAG")), before);
    EXPECT_EQ(std::filesystem::file_size(HostFile("TENDRIL.DB1")), sizeBefore);
    plat::DosUnlockDirectory(other);
}

TEST_F(BookTest, OpenBookHoldsTheDirectoryLock) {
    int other = -1;
    EXPECT_FALSE(plat::DosLockDirectory("C:\\", other));
    CloseBook(1);
    EXPECT_TRUE(plat::DosLockDirectory("C:\\", other));
    plat::DosUnlockDirectory(other);
}

TEST_F(BookTest, SizeFigures) {
    Add("Aster", {"some text"});
    BookSizeRecord f = BookSizeFigures();
    EXPECT_EQ(f.Plants, 1);
    // The data size counts records of 242 bytes in the primary database and 59 in the text
    // database. With one plant, the average per plant equals the total.
    EXPECT_EQ(f.DataBytes, db::RecordCount(BookSlot[1].Primary) * 242 + db::RecordCount(BookSlot[1].Text) * 59);
    EXPECT_EQ(f.TotalBytes, f.IndexBytes + f.DataBytes);
    EXPECT_EQ(f.AverageRecord, f.TotalBytes);
    EXPECT_GT(f.IndexBytes, 0);
}

TEST_F(BookTest, OutsideFirstCharacterNeverReachesTheIndex) {
    // One name starts below the printable characters and one category above ASCII. Keys must stay
    // between the sentinels, or a walk would not meet its ends where it expects them.
    int32_t r = Add(std::string("\x05Odd"), {}, {}, {std::string("\xC8high")});
    auto names = Entries(BookSlot[1].Names);
    EXPECT_EQ(names.back().first, HighSentinel);
    EXPECT_EQ(names[1].second, r);
    EXPECT_TRUE(KeyStartSortable(names[1].first));
    for (auto& c : Entries(BookSlot[1].Categories)) EXPECT_NE(static_cast<uint8_t>(c.first[0]), 0xC8);
}

TEST(NormalisePath, Cases) {
    // A single letter is taken as a drive and gets a colon and a backslash. Longer names are
    // upper-cased and get one closing backslash, never a second; "x1" is only upper-cased, and an
    // empty path stays empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"c", "C:\\"},         {"a:", "A:\\"},         {"c:\\roses", "C:\\ROSES\\"},
                 {"C:\\BOOK\\", "C:\\BOOK\\"}, {"", ""}, {"x1", "X1"}, {"books", "BOOKS\\"}};
    for (const Case& c : cases) {
        std::string p = c.in;
        NormalisePath(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

namespace {
// The hooks are set to plain functions, which can't hold state of their own, so the calls are
// recorded here and cleared when the test starts.
std::vector<std::string> tipsSeen;
int tipsClosed = 0;
void SeeTips(const std::string& file) { tipsSeen.push_back(file); }
void CloseTips() { ++tipsClosed; }
}  // namespace

TEST_F(BookTest, TipsFileHandedOnAtOpenUnlessSwitchedOff) {
    tipsSeen.clear();
    tipsClosed = 0;
    BookHooks.TipsOpened = SeeTips;
    BookHooks.TipsClosed = CloseTips;
    CloseBook(1);
    // The fixture opened the book before the hooks were set, so this close is the first event they
    // see.
    EXPECT_EQ(tipsClosed, 1);
    OpenBook(1, first);
    ASSERT_EQ(tipsSeen.size(), 1u);
    EXPECT_EQ(tipsSeen[0], "TENDRIL.TIP") << "the Main Book's tips are in the current directory";
    CloseBook(1);
    BookSettings.TipsOn = false;
    OpenBook(1, first);
    EXPECT_EQ(tipsSeen.size(), 1u) << "-TIP given: no tips";
    CloseBook(1);
    BookSettings.TipsOn = true;
    ASSERT_EQ(plat::DosMakeDirectory("C:\\ROSES"), plat::kDosOk);
    BookInfo roses;
    roses.DirectoryName = "ROSES";
    CreateBook(roses);
    // The path decides which book slot 1 opens, so it is set while the slot is closed and after
    // CreateBook has written the files.
    BookSlot[1].Path = "C:\\ROSES\\";
    OpenBook(1, first);
    ASSERT_EQ(tipsSeen.size(), 2u);
    EXPECT_EQ(tipsSeen[1], "ROSES\\TENDRIL.TIP");
    EXPECT_EQ(CurrentBookInfo.DirectoryName, "ROSES");
}

TEST_F(BookTest, UiHooksAnswerForTheBookAndLists) {
    // The hooks are global, so they are cleared before the test and again at its end to keep them
    // from reaching other tests.
    ResetUiHooks();
    InstallBookHooks();
    int32_t a = Add("Aster");
    EXPECT_EQ(UiHooks.PlantCount(), 1);
    EXPECT_TRUE(UiHooks.TagListEmpty());
    TagPlant(a, "Aster");
    EXPECT_FALSE(UiHooks.TagListEmpty());
    EXPECT_TRUE(UiHooks.SearchListEmpty());
    EXPECT_FALSE(UiHooks.SearchListOn());
    EXPECT_EQ(UiHooks.BookTitle(), "Test Book");
    EXPECT_EQ(UiHooks.BookData().DirectoryName, "TEST");
    CloseBook(1);
    EXPECT_EQ(UiHooks.PlantCount(), 0) << "no book open";
    ResetUiHooks();
}

TEST_F(BookTest, TransferSlotOnTheSameBookDoesNotLockItselfOut) {
    // A second request for the directory lock is refused even within one program, as
    // OpenBookHoldsTheDirectoryLock shows. Opening slot 2 on slot 1's path must allow for that and
    // not report the book as in use.
    BookSlot[2].Path = BookSlot[1].Path;
    int32_t r = 0;
    OpenBook(2, r);
    EXPECT_TRUE(BookSlot[2].Open);
    CloseBook(2);
}
