// Index files: layout, searching and stepping, splits, borrows and merges.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/check.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "db/page_stack.h"
#include "support/db_fixture.h"

using namespace db;
using testing_support::EngineTest;

namespace {

// Checks index files against page contents worked out by hand. Most tests build a tree from
// numbered keys, zero-padded so that byte order is number order, then commit and decode the pages
// from the disk bytes; the pages read there are as of the last commit, so a commit has to come
// before DiskPage. Calls report through the global DbOk, which the next engine call may overwrite,
// so it is read at once. The damage tests close a good file, patch its bytes and use it again
// until the critical error screen appears.
std::string Key(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%05d", i);
    return buf;
}

// On disk a page is an item count byte, a 4-byte left child and up to 46 items. An item takes the
// key length plus 9 bytes: child at offset 4, length byte at 8, key from 9. Page 0 is the header:
// first free page at 0, free count at 4, root at 8, page size at 12.
class IndexTest : public EngineTest {
protected:
    void Create(int keyLength = 16, bool duplicates = false) {
        CreateIndexFile(x, "C:\\TEST.DX1", keyLength, duplicates);
        ASSERT_TRUE(DbOk);
    }
    void Insert(const std::string& k, int32_t d = 1) {
        // The engine takes the key by reference and may shorten it, so it gets a copy. DbOk is
        // left for the caller to read.
        std::string key = k;
        InsertKey(x, d, key);
    }
    // The reference RemoveKey writes back is lost here, since d is a copy; a test that needs it
    // calls RemoveKey itself.
    bool Remove(const std::string& k, int32_t d = 1) {
        std::string key = k;
        RemoveKey(x, d, key);
        return DbOk;
    }
    // The page on disk after a commit, as (item count, left child).
    std::vector<uint8_t> DiskPage(int32_t n) {
        // Page n must exist in the committed file, or the iterators run past its end.
        auto bytes = FileBytes("TEST.DX1");
        size_t size = x.unit;
        return std::vector<uint8_t>(bytes.begin() + n * size, bytes.begin() + (n + 1) * size);
    }
    static std::string DiskKey(const std::vector<uint8_t>& page, int keyLength, int i) {
        // Items count from 1: with key length 16 each takes 25 bytes, so item 1 starts at byte 5
        // and item 2 at 30.
        const uint8_t* item = page.data() + 5 + (i - 1) * (keyLength + 9);
        return std::string(reinterpret_cast<const char*>(item + 9), item[8]);
    }
    // The child of item i holds the keys above it; the keys below item 1 are under the page's left
    // child, at byte 1.
    static int32_t DiskChild(const std::vector<uint8_t>& page, int keyLength, int i) {
        return GetInt32(page.data() + 5 + (i - 1) * (keyLength + 9) + 4);
    }
    std::vector<std::string> WalkForward() {
        std::vector<std::string> keys;
        // Without this the walk would start after the entry the cursor stands on.
        ResetPosition(x);
        int32_t d = 0;
        std::string key;
        for (NextEntry(x, d, key); DbOk; NextEntry(x, d, key)) keys.push_back(key);
        return keys;
    }
    FileReport Check() {
        FileReport report;
        CheckOpenIndex(x, report);
        return report;
    }
    IndexFile x;
};

TEST_F(IndexTest, PageSizesAndTheFreshFile) {
    // 5 + 46 * 25 = 1155, and for key length 50, 5 + 46 * 59 = 2719.
    EXPECT_EQ(PageSize(16), 1155);
    EXPECT_EQ(PageSize(50), 2719);
    Create(16);
    EXPECT_EQ(FileBytes("TEST.DX1").size(), 1155u);  // the header is on disk at once
    CloseIndexFile(x);
    auto bytes = FileBytes("TEST.DX1");
    ASSERT_EQ(bytes.size(), 1155u);
    // -1 ends the free list, so there is no free page; a root of 0 means an empty tree.
    EXPECT_EQ(GetInt32(bytes.data()), -1);
    EXPECT_EQ(GetInt32(bytes.data() + 4), 0);
    EXPECT_EQ(GetInt32(bytes.data() + 8), 0);
    EXPECT_EQ(GetUint16(bytes.data() + 12), 1155);
    EXPECT_TRUE(std::all_of(bytes.begin() + 14, bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(IndexTest, IndexFileSizeIsNotLimitedTo16Bits) {
    Create(50);
    // The size is computed from this count, so no 30 pages need to be written: 30 * 2719 = 81570,
    // above the 65535 that 16 bits hold.
    x.RecordTotal = 30;
    EXPECT_EQ(IndexFileSize(x, 50), 81570);
    // Puts back the true count, the header alone, before the close uses the object again.
    x.RecordTotal = 1;
    CloseIndexFile(x);
}

TEST_F(IndexTest, EmptyIndexFindsNothing) {
    Create();
    int32_t d = 0;
    std::string key = "A";
    FindExactKey(x, d, key);
    EXPECT_FALSE(DbOk);
    NextEntry(x, d, key);
    EXPECT_FALSE(DbOk);
    PreviousEntry(x, d, key);
    EXPECT_FALSE(DbOk);
    EXPECT_EQ(x.PathDepth, 0);
    CloseIndexFile(x);
}

TEST_F(IndexTest, SteppingWrapsAroundAtBothEnds) {
    Create();
    Insert("B", 2);
    Insert("A", 1);
    Insert("C", 3);
    int32_t d = 0;
    std::string key;
    std::vector<std::string> seen;
    // Three entries, one failed step and one more that starts over make five.
    for (int i = 0; i < 5; ++i) {
        NextEntry(x, d, key);
        seen.push_back(DbOk ? key : "-");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "-", "A"}));
    // The cursor stands on A after the wrap, so without the reset the first backward step would
    // fail instead of giving C.
    ResetPosition(x);
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        PreviousEntry(x, d, key);
        seen.push_back(DbOk ? key : "-");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "A", "-", "C"}));
    CloseIndexFile(x);
}

TEST_F(IndexTest, FindsPositionTheCursor) {
    Create();
    Insert("A", 1);
    Insert("B", 2);
    Insert("C", 3);
    int32_t d = 0;
    std::string key = "BB";
    // BB is not stored; the search stops on the first entry above it.
    FindKeyAtLeast(x, d, key);
    ASSERT_TRUE(DbOk);
    EXPECT_EQ(key, "C");
    EXPECT_EQ(d, 3);
    key = "D";
    FindKeyAtLeast(x, d, key);
    EXPECT_FALSE(DbOk);
    EXPECT_EQ(x.PathDepth, 0);

    key = "B";
    FindExactKey(x, d, key);
    ASSERT_TRUE(DbOk);
    EXPECT_EQ(d, 2);
    NextEntry(x, d, key);
    EXPECT_EQ(key, "C");
    // NextEntry has moved the cursor and overwritten key, so both have to be set again.
    key = "B";
    FindExactKey(x, d, key);
    PreviousEntry(x, d, key);
    EXPECT_EQ(key, "A");

    key = "ABCDEFGHIJKLMNOPQRST";  // 20 characters into a 16-character index
    FindExactKey(x, d, key);
    // The caller's string is cut to 16 characters even though the search finds nothing.
    EXPECT_EQ(key, "ABCDEFGHIJKLMNOP");
    CloseIndexFile(x);
}

TEST_F(IndexTest, DuplicatesAreOrderedByDataReference) {
    Create(50, true);
    Insert("X", 9);
    Insert("X", 4);
    Insert("W", 20);
    int32_t d = 0;
    std::string key = "X";
    FindExactKey(x, d, key);
    EXPECT_FALSE(DbOk);  // the search key carries data reference 0
    FindKeyAtLeast(x, d, key);
    ASSERT_TRUE(DbOk);
    EXPECT_EQ(d, 4);
    NextEntry(x, d, key);
    ASSERT_TRUE(DbOk);
    EXPECT_EQ(key, "X");
    EXPECT_EQ(d, 9);
    // An exact repeat is refused; a new data reference is not.
    Insert("X", 9);
    EXPECT_FALSE(DbOk);
    Insert("X", 5);
    EXPECT_TRUE(DbOk);
    // The refused repeat of (X, 9) added nothing: W and the references 4, 5 and 9 of X make four
    // entries.
    EXPECT_EQ(WalkForward(), (std::vector<std::string>{"W", "X", "X", "X"}));
    CloseIndexFile(x);
}

TEST_F(IndexTest, KeysOrderAsUnsignedBytesAPrefixFirstAndRefsAsSigned) {
    struct Case {
        std::string a, b;
        int32_t refA, refB;
        bool duplicates;
        int order;
    } cases[] = {
        {"z", "\x82", 0, 0, false, -1},     // code page 437 letters above ASCII
        {"\x7f", "\x80", 0, 0, false, -1},
        {"AB", "ABC", 0, 0, false, -1},    // a prefix is the smaller
        {"", "A", 0, 0, false, -1},
        {"X", "X", 9, -5, false, 0},       // refs do not count without duplicates
        {"X", "X", -5, 9, true, -1},
        {"X", "X", INT32_MIN, INT32_MAX, true, -1},
        {"a", "B", 0, 0, false, 1},        // no case folding
    };
    for (const auto& c : cases) {
        // The row with INT32_MIN and INT32_MAX rules out comparing by subtraction, since that
        // difference does not fit in 32 bits.
        int got = CompareKeys(c.a, c.b, c.refA, c.refB, c.duplicates);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1; the swapped call
        // must give the opposite sign.
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " / " << c.b;
        got = CompareKeys(c.b, c.a, c.refB, c.refA, c.duplicates);
        EXPECT_EQ((got > 0) - (got < 0), -c.order) << c.b << " / " << c.a;
    }
    // The tree keeps the same order.
    Create(16, true);
    // As a signed byte 0x82 would be negative and sort before Z; as 130 it comes after z, which is
    // 122.
    Insert("\x82t\x82", 1);
    Insert("zz", 2);
    Insert("Z", 3);
    Insert("ZZ", 4);
    Insert("Z", -7);
    std::vector<std::pair<std::string, int32_t>> walk;
    int32_t d = 0;
    std::string key;
    for (NextEntry(x, d, key); DbOk; NextEntry(x, d, key)) walk.emplace_back(key, d);
    EXPECT_EQ(walk, (std::vector<std::pair<std::string, int32_t>>{
                        {"Z", -7}, {"Z", 3}, {"ZZ", 4}, {"zz", 2}, {"\x82t\x82", 1}}));
    CloseIndexFile(x);
}

TEST_F(IndexTest, UniqueIndexRefusesASecondKeyAndLeavesTheFileUnchanged) {
    Create();
    for (int i = 1; i <= 30; ++i) Insert(Key(i), i);
    CommitIndexFile(x);
    auto before = FileBytes("TEST.DX1");
    // The reference differs from the stored one, but without duplicates the key alone decides.
    Insert(Key(7), 99);
    EXPECT_FALSE(DbOk);
    EXPECT_FALSE(Remove("NOSUCHKEY"));
    // Neither refused call may leave a changed page behind, so this commit has to produce the same
    // bytes.
    CommitIndexFile(x);
    EXPECT_EQ(FileBytes("TEST.DX1"), before);
    // In a unique index the data reference does not matter for removal.
    int32_t d = 12345;
    std::string key = Key(7);
    RemoveKey(x, d, key);
    EXPECT_TRUE(DbOk);
    // The removal hands back the stored reference in place of the one passed in.
    EXPECT_EQ(d, 7);
    CloseIndexFile(x);
}

TEST_F(IndexTest, The47thInsertionSplitsTheLeaf) {
    Create(16);
    for (int i = 1; i <= 46; ++i) Insert(Key(i), i);
    CommitIndexFile(x);
    // The header and one leaf, which is now full.
    EXPECT_EQ(RecordCount(x), 2);
    EXPECT_EQ(DiskPage(1)[0], 46);
    Insert(Key(47), 47);
    CommitIndexFile(x);
    // Of 47 keys the lower 23 stay in page 1, the 24th moves up and the upper 23 go to the new
    // page 2. The root is allocated last, as page 3.
    EXPECT_EQ(RecordCount(x), 4);
    EXPECT_EQ(FileBytes("TEST.DX1").size(), 4u * 1155);
    auto header = DiskPage(0);
    EXPECT_EQ(GetInt32(header.data() + 8), 3);  // the new root
    auto root = DiskPage(3);
    EXPECT_EQ(root[0], 1);
    EXPECT_EQ(GetInt32(root.data() + 1), 1);
    EXPECT_EQ(DiskKey(root, 16, 1), Key(24));
    EXPECT_EQ(DiskChild(root, 16, 1), 2);
    auto left = DiskPage(1), right = DiskPage(2);
    EXPECT_EQ(left[0], 23);
    EXPECT_EQ(right[0], 23);
    EXPECT_EQ(DiskKey(left, 16, 1), Key(1));
    EXPECT_EQ(DiskKey(left, 16, 23), Key(23));
    EXPECT_EQ(DiskKey(right, 16, 1), Key(25));
    EXPECT_EQ(DiskKey(right, 16, 23), Key(47));
    // A left child of 0 marks a leaf.
    EXPECT_EQ(GetInt32(right.data() + 1), 0);
    CloseIndexFile(x);
}

TEST_F(IndexTest, SplitPlacesTheNewKeyWhereverItFalls) {
    // The carried item lands left of, at, or right of the middle.
    for (int newKey : {1, 47, 24, 30}) {
        ResetEngine();
        InitEngine();
        Create(16);
        int32_t d = 0;
        // The chosen key is held back and inserted as the 47th, so it is the one that causes the
        // split. The middle is the 24th of all 47 whichever key comes last: 1 lands left of it, 30
        // and 47 right, and 24 itself moves up.
        for (int i = 1; i <= 47; ++i)
            if (i != newKey) Insert(Key(i), i);
        Insert(Key(newKey), newKey);
        std::vector<std::string> expected;
        for (int i = 1; i <= 47; ++i) expected.push_back(Key(i));
        EXPECT_EQ(WalkForward(), expected) << newKey;
        std::string key = Key(24);
        FindExactKey(x, d, key);
        EXPECT_EQ(x.PathDepth, 1) << "the 24th key is the root's only item";
        auto report = Check();
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        EXPECT_EQ(report.depth, 2);
        CloseIndexFile(x);
    }
}

TEST_F(IndexTest, MergeFreesTheSiblingAndTheRootAndTheNextSplitReusesThem) {
    Create(16);
    for (int i = 1; i <= 47; ++i) Insert(Key(i), i);
    // Key 5 leaves 22 items, below the minimum of 23, and the sibling has none to spare. 22 + 1
    // separator + 23 = 46 fills one page exactly.
    EXPECT_TRUE(Remove(Key(5)));  // left leaf 22, right sibling 23: merge
    CommitIndexFile(x);
    auto header = DiskPage(0);
    EXPECT_EQ(GetInt32(header.data() + 8), 1);  // the merged leaf is the root
    EXPECT_EQ(GetInt32(header.data() + 0), 3);  // the root was freed last
    EXPECT_EQ(GetInt32(header.data() + 4), 2);
    // A free page holds the number of the next one in its first 4 bytes, so the list runs 3, then
    // 2.
    EXPECT_EQ(GetInt32(DiskPage(3).data()), 2);
    EXPECT_EQ(DiskPage(1)[0], 46);
    Insert(Key(5), 5);  // 47 again: split
    CommitIndexFile(x);
    header = DiskPage(0);
    // Both pages the split needed came from the free list, so the file did not grow.
    EXPECT_EQ(RecordCount(x), 4);
    EXPECT_EQ(GetInt32(header.data() + 0), -1);
    EXPECT_EQ(GetInt32(header.data() + 8), 2);  // the new page took 3, the new root 2
    EXPECT_EQ(DiskChild(DiskPage(2), 16, 1), 3);
    CloseIndexFile(x);
}

TEST_F(IndexTest, BorrowFromTheRightSiblingMovesHalfTheSurplus) {
    Create(16);
    for (int i = 1; i <= 54; ++i) Insert(Key(i), i);  // leaves of 23 and 30
    // The left leaf drops to 22 and (31 - 23) / 2 = 4 items come over. It gains the old separator
    // 24 and keys 25 to 27, 28 moves up to the root, and 26 items stay on each side.
    EXPECT_TRUE(Remove(Key(1)));
    CommitIndexFile(x);
    EXPECT_EQ(DiskPage(1)[0], 26);
    EXPECT_EQ(DiskPage(2)[0], 26);
    EXPECT_EQ(DiskKey(DiskPage(3), 16, 1), Key(28));
    CloseIndexFile(x);
}

TEST_F(IndexTest, TheLastChildBorrowsFromItsLeftSibling) {
    Create(16);
    for (int i = 1; i <= 47; ++i) Insert(Key(i * 10), i);  // 10..230 | 240 | 250..470
    for (int i = 11; i <= 15; ++i) Insert(Key(i), i);       // left leaf 28
    EXPECT_TRUE(Remove(Key(470)));                          // right leaf 22: (29 - 23) / 2 = 3 come over
    CommitIndexFile(x);
    auto root = DiskPage(3);
    // The right leaf gets the separator 240 and keys 220 and 230; 210 takes the separator's place,
    // and the left leaf keeps 25 items ending at 200.
    EXPECT_EQ(DiskKey(root, 16, 1), Key(210));
    auto left = DiskPage(1), right = DiskPage(2);
    EXPECT_EQ(left[0], 25);
    EXPECT_EQ(right[0], 25);
    EXPECT_EQ(DiskKey(left, 16, 25), Key(200));
    EXPECT_EQ(DiskKey(right, 16, 1), Key(220));
    EXPECT_EQ(DiskKey(right, 16, 3), Key(240));
    EXPECT_EQ(DiskKey(right, 16, 4), Key(250));
    CloseIndexFile(x);
}

TEST_F(IndexTest, TheLastChildMergesIntoItsLeftSibling) {
    Create(16);
    for (int i = 1; i <= 47; ++i) Insert(Key(i), i);  // 23 | 1 | 23
    // The right leaf has no sibling to its right, so it merges leftwards: 23 + 1 + 22 = 46.
    EXPECT_TRUE(Remove(Key(47)));
    CommitIndexFile(x);
    auto header = DiskPage(0);
    EXPECT_EQ(GetInt32(header.data() + 8), 1);   // the left leaf became the root
    EXPECT_EQ(GetInt32(header.data() + 0), 3);   // freed: the right leaf, then the root
    EXPECT_EQ(GetInt32(DiskPage(3).data()), 2);
    EXPECT_EQ(DiskPage(1)[0], 46);
    // The old separator comes down between the two halves, as item 24.
    EXPECT_EQ(DiskKey(DiskPage(1), 16, 24), Key(24));
    EXPECT_EQ(DiskKey(DiskPage(1), 16, 46), Key(46));
    CloseIndexFile(x);
}

TEST_F(IndexTest, RemovingAnInnerEntryTakesItsPredecessor) {
    Create(16);
    for (int i = 1; i <= 60; ++i) Insert(Key(i * 10), i);  // 10..230 | 240 | 250..600
    Insert(Key(11), 0);
    Insert(Key(12), 0);  // left leaf 25: it can give one up
    // An inner item separates two subtrees, so its place is filled by the greatest key below it,
    // 230.
    EXPECT_TRUE(Remove(Key(240)));
    CommitIndexFile(x);
    EXPECT_EQ(DiskKey(DiskPage(3), 16, 1), Key(230));
    // The replacement brings its key but not its child: the item must keep pointing to page 2, or
    // the right leaf would be cut off.
    EXPECT_EQ(DiskChild(DiskPage(3), 16, 1), 2);
    // 24 items is still above the minimum of 23, so nothing is borrowed.
    EXPECT_EQ(DiskPage(1)[0], 24);
    EXPECT_EQ(DiskPage(2)[0], 36);
    CloseIndexFile(x);
}

TEST_F(IndexTest, RemovingAnInnerEntryFromAMinimalLeafBorrowsAfterwards) {
    Create(16);
    for (int i = 1; i <= 60; ++i) Insert(Key(i), i);  // 1..23 | 24 | 25..60
    EXPECT_TRUE(Remove(Key(24)));  // 23 moves up, the left leaf borrows 7 through the root
    CommitIndexFile(x);
    // The left leaf is down to 22 and takes (37 - 23) / 2 = 7: key 23 from the root and 25 to 30.
    // Key 31 moves up, and 32 to 60 are the 29 that stay.
    EXPECT_EQ(DiskKey(DiskPage(3), 16, 1), Key(31));
    EXPECT_EQ(DiskPage(1)[0], 29);
    EXPECT_EQ(DiskPage(2)[0], 29);
    std::vector<std::string> expected;
    for (int i = 1; i <= 60; ++i)
        if (i != 24) expected.push_back(Key(i));
    EXPECT_EQ(WalkForward(), expected);
    CloseIndexFile(x);
}

TEST_F(IndexTest, RemovingTheOnlyEntryEmptiesTheTree) {
    Create(16);
    Insert("ONLY", 1);
    CommitIndexFile(x);
    EXPECT_EQ(GetInt32(DiskPage(0).data() + 8), 1);
    EXPECT_TRUE(Remove("ONLY"));
    // The root is cleared in memory at once; the disk shows it after the commit.
    EXPECT_EQ(x.TreeRoot, 0);
    CommitIndexFile(x);
    auto header = DiskPage(0);
    EXPECT_EQ(GetInt32(header.data() + 8), 0);
    // The only page of the tree is now the first free page.
    EXPECT_EQ(GetInt32(header.data() + 0), 1);
    EXPECT_EQ(WalkForward(), std::vector<std::string>{});
    CloseIndexFile(x);
}

TEST_F(IndexTest, AfterAChangeNextEntryStartsAtTheFirstEntry) {
    Create(16);
    for (int i = 1; i <= 10; ++i) Insert(Key(i), i);
    int32_t d = 0;
    std::string key = Key(5);
    FindExactKey(x, d, key);
    // Without the insertion the next step would give key 6. A change can move entries between
    // pages, so the cursor is dropped and stepping starts over.
    Insert(Key(11), 11);
    NextEntry(x, d, key);
    EXPECT_EQ(key, Key(1));
    key = Key(5);
    FindExactKey(x, d, key);
    Remove(Key(11));
    NextEntry(x, d, key);
    EXPECT_EQ(key, Key(1));
    CloseIndexFile(x);
}

TEST_F(IndexTest, PageMapKeepsTheLeastRecentlyUsedSlotFirst) {
    Create(16);
    for (int i = 1; i <= 2000; ++i) Insert(Key(i), i);  // far more than 24 pages
    CommitIndexFile(x);  // empties every slot of the file
    EXPECT_TRUE(std::all_of(std::begin(PageStack), std::end(PageStack), [](const PageSlot& s) { return !s.owner; }));
    // FetchPage reorders PageMap, so the order before the fetches has to be copied. The map lists
    // slot indexes from least to most recently used.
    uint16_t before[kPageSlots];
    std::memcpy(before, PageMap, sizeof before);
    // Fetching a page takes the least recently used slot and makes it the most recent.
    PageSlot* a = FetchPage(x, 5);
    EXPECT_EQ(a, &PageStack[before[0]]);
    EXPECT_EQ(PageMap[kPageSlots - 1], before[0]);
    EXPECT_EQ(PageMap[0], before[1]);
    PageSlot* b = FetchPage(x, 6);
    EXPECT_EQ(b, &PageStack[before[1]]);
    // Page 5 is still in its slot, so the same slot comes back; page 6's slot is then the second
    // most recent.
    EXPECT_EQ(FetchPage(x, 5), a);  // a hit moves it to the end again
    EXPECT_EQ(PageMap[kPageSlots - 1], before[0]);
    EXPECT_EQ(PageMap[kPageSlots - 2], before[1]);
    // 24 further pages push page 5 out; changed, it is written back and read
    // again unchanged.
    PutInt32(Item(a, 1), 777777);  // a changed data reference
    // The mark is what makes eviction keep the change; a clean page is simply dropped.
    MarkPageDirty(a);
    // The slot is about to be reused for another page, so the expected bytes are copied out first.
    std::vector<uint8_t> image(a->image, a->image + kPageImage);
    for (int32_t n = 30; n < 54; ++n) FetchPage(x, n);
    // a points to the slot, not to page 5, and after the fetches the slot holds something else.
    EXPECT_FALSE(a->owner == &x && a->pageNumber == 5);
    PageSlot* again = FetchPage(x, 5);
    EXPECT_EQ(ItemDataRef(Item(again, 1)), 777777);
    // Only the 5 leading bytes and the items in use are compared; bytes past the item count carry
    // no meaning.
    EXPECT_EQ(0, std::memcmp(again->image, image.data(), 5 + ItemCount(again) * kItemImage));
    CloseIndexFile(x);
}

TEST_F(IndexTest, AFourLevelTree) {
    Create(16);
    int n = 0;
    // Splits in ascending order leave 23 items, so 24 children, in each inner page behind. About
    // 1340 leaves then need about 55 parents, more than the 47 children one root can have, which
    // forces a fourth level.
    while (x.RecordTotal < 1400) {  // ascending keys leave pages half full
        ++n;
        Insert(Key(n), n);
    }
    auto report = Check();
    ASSERT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.depth, 4);
    EXPECT_EQ(report.entries, n);
    CloseIndexFile(x);
    // Closing and reopening makes the walk below read the tree from the file.
    OpenIndexFile(x, "C:\\TEST.DX1", 16, false);
    ASSERT_TRUE(DbOk);
    int32_t d = 0;
    std::string key;
    int count = 0;
    for (NextEntry(x, d, key); DbOk; NextEntry(x, d, key)) {
        ++count;
        ASSERT_EQ(key, Key(count));
    }
    EXPECT_EQ(count, n);
    for (int i = n; i >= 1; i -= 997) {
        key = Key(i);
        FindExactKey(x, d, key);
        ASSERT_TRUE(DbOk);
        EXPECT_EQ(d, i);
        // A key may lie in an inner page, so the path can be shorter than the tree is deep.
        EXPECT_EQ(x.PathDepth >= 1 && x.PathDepth <= 4, true);
    }
    // Removing each odd key causes merges and borrows throughout the tree. What stays is n / 2
    // rounded down: of 5 keys, 2 and 4.
    for (int i = 1; i <= n; i += 2) ASSERT_TRUE(Remove(Key(i), i)) << i;
    report = Check();
    ASSERT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.entries, n / 2);
    CloseIndexFile(x);
}

TEST_F(IndexTest, KeyLengthErrors) {
    // 50 is the longest key length allowed.
    ExpectCriticalError([&] { CreateIndexFile(x, "C:\\TEST.DX1", 51, false); }, 1002);
    term = &plat::InstallHeadless();
    Create(16);
    CloseIndexFile(x);
    // The file's header gives a page size of 1155, while key length 50 needs 2719.
    std::string screen = ExpectCriticalError([&] { OpenIndexFile(x, "C:\\TEST.DX1", 50, true); }, 1004);
    EXPECT_NE(screen.find("Unknown reason"), std::string::npos);
    OpenIndexFile(x, "C:\\MISSING.DX1", 16, false);
    // A missing file is an ordinary failure the caller can handle, not a critical error; 2 is the
    // DOS code for file not found.
    EXPECT_FALSE(DbOk);
    EXPECT_EQ(DbError, 2);
}

}  // namespace

namespace {

class DamagedIndexTest : public IndexTest {
protected:
    // A two-level tree: leaves 1 and 2 under root 3, key length 16.
    std::vector<uint8_t> GoodFile() {
        Create(16);
        for (int i = 1; i <= 47; ++i) Insert(Key(i), i);
        // The close commits, so the bytes read next are the whole tree: root 3 with key 24, and
        // leaves of 23 items.
        CloseIndexFile(x);
        return FileBytes("TEST.DX1");
    }
    static uint8_t* PageAt(std::vector<uint8_t>& file, int n) { return file.data() + n * 1155; }
    // The 1155 and 25 hold for key length 16 only. The pointer is valid as long as the vector is
    // not resized.
    static uint8_t* ItemAt(std::vector<uint8_t>& file, int n, int i) { return PageAt(file, n) + 5 + (i - 1) * 25; }

    // Opens the damaged file and walks it both ways, then inserts and removes;
    // returns the critical screen that ended it.
    std::string UseDamaged(const std::vector<uint8_t>& bytes, int16_t code = kDbDamagedFile) {
        WriteBytes("TEST.DX1", bytes);
        ResetEngine();
        InitEngine();
        term = &plat::InstallHeadless();
        std::string shown = ExpectCriticalError(
            [&] {
                OpenIndexFile(x, "C:\\TEST.DX1", 16, false);
                int32_t d = 0;
                std::string key;
                // 200 steps are more than four rounds of the 47 entries, so the walk passes each
                // end and wraps.
                for (int i = 0; i < 200; ++i) NextEntry(x, d, key);
                for (int i = 0; i < 200; ++i) PreviousEntry(x, d, key);
                // A bad free list does not show in a walk, only when a page is needed: these keys
                // all go to the right leaf, and the 24th of them splits it.
                for (int i = 100; i < 200; ++i) Insert(Key(i), i);
                for (int i = 1; i < 200; ++i) Remove(Key(i), i);
            },
            code);
        // The critical error leaves the calls above midway, so the file may still be open. The
        // handle is closed directly because CloseIndexFile would first commit the half-done
        // changes.
        if (x.file >= 0) plat::DosClose(x.file);
        x.file = -1;
        return shown;
    }
};

// A page reference past the end of the file is a read past the end: the
// read error, as for a record of a data file, not "Unknown reason".
TEST_F(DamagedIndexTest, PageReferencesPastTheEndAreReadErrors) {
    // The good file has pages 0 to 3, so 4 is the first number past the end.
    const auto good = GoodFile();
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"child past the end", [](std::vector<uint8_t>& f) { PutInt32(ItemAt(f, 3, 1) + 4, 4); }},
        {"left child past the end", [](std::vector<uint8_t>& f) { PutInt32(PageAt(f, 3) + 1, 400); }},
        {"root past the end", [](std::vector<uint8_t>& f) { PutInt32(PageAt(f, 0) + 8, 9); }},
        {"free page past the end", [](std::vector<uint8_t>& f) {
             PutInt32(PageAt(f, 0) + 0, 7);
             PutInt32(PageAt(f, 0) + 4, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so one fault cannot hide another.
        auto bad = good;
        c.damage(bad);
        std::string shown = UseDamaged(bad, kDbReadFailed);
        EXPECT_NE(shown.find("Get Recipe Record Error"), std::string::npos) << shown;
    }
}

TEST_F(DamagedIndexTest, BadValuesInPagesEndInTheCriticalErrorScreen) {
    const auto good = GoodFile();
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"47 items", [](std::vector<uint8_t>& f) { PageAt(f, 1)[0] = 47; }},
        {"key longer than the key length", [](std::vector<uint8_t>& f) { ItemAt(f, 2, 5)[8] = 17; }},
        {"no child in an inner page", [](std::vector<uint8_t>& f) { PutInt32(ItemAt(f, 3, 1) + 4, 0); }},
        {"child in a leaf", [](std::vector<uint8_t>& f) { PutInt32(ItemAt(f, 1, 3) + 4, 2); }},
        {"page its own child", [](std::vector<uint8_t>& f) { PutInt32(PageAt(f, 3) + 1, 3); }},
        {"root is the header", [](std::vector<uint8_t>& f) {
             // A root of 0 alone reads as an empty tree. The free list now starts at 0 instead of
             // -1, which names the header as the page to hand out.
             PutInt32(PageAt(f, 0) + 8, 0);
             PutInt32(PageAt(f, 0) + 0, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        c.damage(bad);
        UseDamaged(bad);
    }
}

TEST_F(DamagedIndexTest, PagesInACycleAreCaughtNotFollowedForEver) {
    auto bad = GoodFile();
    // Leaves 1 and 2 become inner pages pointing at each other.
    PutInt32(PageAt(bad, 1) + 1, 2);
    PutInt32(PageAt(bad, 2) + 1, 1);
    // Each item needs a child as well, since a page with only some children would be refused for
    // that. With all of them set, the cycle is the only fault and no descent reaches a leaf.
    for (int i = 1; i <= 23; ++i) {
        PutInt32(ItemAt(bad, 1, i) + 4, 2);
        PutInt32(ItemAt(bad, 2, i) + 4, 1);
    }
    UseDamaged(bad);
}

TEST_F(DamagedIndexTest, TheCheckerNamesEachFault) {
    auto bad = GoodFile();
    PageAt(bad, 2)[0] = 20;                        // an under-full leaf
    // Byte 14 of an item is the sixth character of its key, the last digit, so items 3 and 4 now
    // read K00004 and K00003.
    std::swap(ItemAt(bad, 1, 3)[14], ItemAt(bad, 1, 4)[14]);  // keys out of order
    HeaderValues header;
    FileReport report;
    ASSERT_TRUE(ReadHeaderValues(bad, 1155, header, report));
    // The checker works on the bytes alone here, with no index file open.
    CheckIndex(ImageSource(bad, 1155), header, 16, false, report);
    EXPECT_EQ(report.depth, 2);
    // 23 in the left leaf, 1 in the root and the 20 the damaged count still admits.
    EXPECT_EQ(report.entries, 44);
    bool underFull = false, order = false;
    for (const auto& f : report.faults) {
        // The flags are gathered over the whole list, so the order of the faults and any further
        // ones do not matter.
        underFull |= f.find("page 2: only 20 items") != std::string::npos;
        order |= f.find("page 1 item 4") != std::string::npos;
    }
    EXPECT_TRUE(underFull);
    EXPECT_TRUE(order);
}

}  // namespace
