// The book picker and Change Book: what the picker lists, its scrolling, the
// paths of its entries, a round trip between two books with their Tag Lists,
// and the books that are refused (locked by another program, missing,
// damaged) while the current book stays open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "screen/shelf/shelf_fixture.h"
#include "shelf/book_list.h"
#include "shelf/change_book.h"
#include "shelf/transfer.h"
#include "support/other_program_lock.h"

using books_testing::BooksTest;
using testing_support::AttrAt;
using testing_support::RowText;

namespace {

std::vector<std::string> Titles(const std::vector<PickerEntry>& entries) {
    std::vector<std::string> t;
    for (const PickerEntry& e : entries) t.push_back(e.BookTitle);
    return t;
}

std::string tipsAskedFor;
void NoteTipsFile(const std::string& file) { tipsAskedFor = file; }

class ChangeBookTest : public BooksTest {
protected:
    // Runs Change Book over the script; the current plant it gives back.
    int32_t RunChangeBook() {
        try {
            return ChangeBook(-5);
        } catch (const plat::ScriptExhausted&) {
            ADD_FAILURE() << "Change Book waited for more keys\n" << testing_support::ScreenDump();
            return -6;
        }
    }
    // Shows the picker over the script and leaves it open when the script runs out.
    void OpenPicker(const std::vector<PickerEntry>& entries) {
        PickerEntry chosen;
        EXPECT_THROW(BookPicker(entries, chosen), plat::ScriptExhausted);
    }
    std::string PickerRow(int row) { return RowText(4 + row, 11, 40); }
};

TEST(FloppyDriveCount, OneMoreThanBitsSixAndSeven) {
    struct Case {
        uint8_t b;
        int count;
    } cases[] = {{0, 1}, {1, 1}, {63, 1}, {64, 2}, {65, 2}, {127, 2}, {128, 3}, {191, 3}, {192, 4}, {255, 4}};
    for (const Case& c : cases) EXPECT_EQ(FloppyDriveCountOf(c.b), c.count) << int(c.b);
}

TEST_F(ChangeBookTest, PickerListsBooksAndDrivesButNotTheCurrentBook) {
    MakeBook("ROSES", "Old Roses", 2);
    MakeBook("HERBS", "Kitchen Herbs", 5);
    Config.Books[9] = BookListEntry{255, "GONE", "Free Entry"};
    // One mapped diskette drive (or none): drive A: only.
    EXPECT_EQ(Titles(BuildBookList()), (std::vector<std::string>{"Old Roses", "Kitchen Herbs", "Floppy Drive A:"}));
    setenv("TENDRIL_DRIVE_A", dir.c_str(), 1);
    setenv("TENDRIL_DRIVE_B", dir.c_str(), 1);
    EXPECT_EQ(Titles(BuildBookList()),
              (std::vector<std::string>{"Old Roses", "Kitchen Herbs", "Floppy Drive A:", "Floppy Drive B:"}));
    // Drive B: mapped alone is still offered.
    unsetenv("TENDRIL_DRIVE_A");
    EXPECT_EQ(Titles(BuildBookList()),
              (std::vector<std::string>{"Old Roses", "Kitchen Herbs", "Floppy Drive A:", "Floppy Drive B:"}));
    setenv("TENDRIL_DRIVE_A", dir.c_str(), 1);

    // Another book current: the Main Book comes first, the current one is left out.
    CloseBook(1);
    BookSlot[1].Path = "C:\\ROSES\\";
    int32_t first = 0;
    OpenBook(1, first);
    std::vector<PickerEntry> list = BuildBookList();
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Main Book", "Kitchen Herbs", "Floppy Drive A:", "Floppy Drive B:"}));
    EXPECT_EQ(EntryPath(list[0]), "C:\\");
    EXPECT_EQ(EntryPath(list[1]), "C:\\HERBS\\");
    EXPECT_EQ(EntryPath(list[2]), "A:\\");
    EXPECT_EQ(EntryPath(list[3]), "B:\\");
}

TEST_F(ChangeBookTest, ListedDirectoryNamesThatLeadElsewhereHaveNoPath) {
    for (const char* name : {"..", "..\\X", "A:\\", "X\\Y", "", "TOOLONGNAME", "A*"}) {
        PickerEntry e{name, "Odd", PickerKind::Listed};
        EXPECT_EQ(EntryPath(e), "") << name;
    }
    EXPECT_EQ(EntryPath(PickerEntry{"t_123456", "Fine", PickerKind::Listed}), "C:\\T_123456\\");
}

TEST_F(ChangeBookTest, PickerOfTwentyBooksShowsSeventeenRowsAndScrolls) {
    std::vector<PickerEntry> entries;
    for (int i = 1; i <= 20; ++i) entries.push_back({"B" + std::to_string(i), "Book " + std::to_string(i), PickerKind::Listed});
    // Up on the first row with the first entry on top does nothing.
    Ext(books_testing::kScanUp);
    OpenPicker(entries);
    EXPECT_EQ(RowText(22, 9, 9), std::string(1, static_cast<char>(200))) << "frame bottom at row 22";
    EXPECT_EQ(PickerRow(1), "Book 1                        ");
    EXPECT_EQ(PickerRow(17), "Book 17                       ");
    EXPECT_EQ(AttrAt(11, 5), ColourSlot(kColourReport)) << "the cursor stays on the first row";
    EXPECT_EQ(AttrAt(11, 6), ColourSlot(kColourListWindow));

    // Down past the 17th row scrolls; the last entry ends on the bottom row.
    for (int i = 0; i < 25; ++i) Ext(books_testing::kScanDown);
    OpenPicker(entries);
    EXPECT_EQ(PickerRow(1), "Book 4                        ");
    EXPECT_EQ(PickerRow(17), "Book 20                       ");
    EXPECT_EQ(AttrAt(11, 21), ColourSlot(kColourReport));
}

TEST_F(ChangeBookTest, PickerOfAFewBooksWrapsAndTakesKeysAndClicks) {
    std::vector<PickerEntry> entries = {{"A1", "First", PickerKind::Listed},
                                        {"A2", "Second", PickerKind::Listed},
                                        {"A3", "Third", PickerKind::Listed}};
    PickerEntry chosen;
    // Up from the first row wraps to the last; Tab moves up again.
    Ext(books_testing::kScanUp);
    Key('\t');
    Enter();
    ASSERT_TRUE(BookPicker(entries, chosen));
    EXPECT_EQ(chosen.BookTitle, "Second");
    // Left moves down; a click on another row moves there, on the cursor row chooses.
    Ext(books_testing::kScanLeft);
    term->Wait(30);
    term->Click(12, 7);
    term->Wait(30);
    term->Click(12, 7);
    ASSERT_TRUE(BookPicker(entries, chosen));
    EXPECT_EQ(chosen.BookTitle, "Third");
    // A click outside is Escape: nothing chosen.
    term->Wait(30);
    term->Click(60, 20);
    EXPECT_FALSE(BookPicker(entries, chosen));
    EXPECT_EQ(chosen.BookTitle, "");
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(ChangeBookTest, RoundTripKeepsEachBooksTagList) {
    BookHooks.TipsOpened = &NoteTipsFile;
    int32_t rose = Add("Rose");
    int32_t tulip = Add("Tulip");
    Add("Aster");
    TagPlant(rose, "Rose");
    TagPlant(tulip, "Tulip");
    MakeBook("GARDEN2", "Second Garden", 1);

    Enter();
    Key('y');
    int32_t first = RunChangeBook();
    EXPECT_EQ(BookSlot[1].Path, "C:\\GARDEN2\\");
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Second Garden");
    EXPECT_EQ(tipsAskedFor, "GARDEN2\\TENDRIL.TIP");
    EXPECT_TRUE(TagListEmpty());
    EXPECT_EQ(first, EndOfChain) << "an empty book's first plant is the high sentinel's reference";
    EXPECT_TRUE(Shown(12, "Change book to \"Second Garden\" ?"));
    int32_t mint = Add("Mint");
    TagPlant(mint, "Mint");
    SearchList.On = true;

    // Back to the Main Book: listed first now.
    Enter();
    Key('y');
    first = RunChangeBook();
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    EXPECT_FALSE(SearchList.On);
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Main Book");
    EXPECT_EQ(TagList.Entries[0].RecordNumber, rose);
    EXPECT_EQ(TagList.Entries[1].RecordNumber, tulip);
    EXPECT_EQ(TaggedCount(), 2);
    PlantRecord p;
    ReadPlant(p, first);
    EXPECT_EQ(TrimTrailingBlanks(p.PlantName), "Aster");
    EXPECT_EQ(NamesIn("C:\\GARDEN2\\"), (std::vector<std::string>{"Mint"}));
}

// The home holds the configuration and the texts as well as the Main Book:
// the home lock the start-up takes is apart from the book locks, so leaving
// the Main Book never frees the home for a second Tendril, and the program
// itself still reaches the Main Book.
TEST_F(ChangeBookTest, TheHomeStaysLockedWhileAnotherBookIsCurrent) {
    int ownHome = -1;
    ASSERT_TRUE(plat::DosLockHome("C:\\", ownHome));  // as the start-up takes it
    auto homeFree = [] {
        int lock = -1;
        bool free = plat::DosLockHome("C:\\", lock);
        plat::DosUnlockDirectory(lock);
        return free;
    };
    MakeBook("GARDEN2", "Second Garden", 1);
    Enter();
    Key('y');
    RunChangeBook();
    ASSERT_EQ(BookSlot[1].Path, "C:\\GARDEN2\\");
    EXPECT_FALSE(homeFree()) << "the home was given free by the change of book";

    // A copy into the Main Book reaches it.
    int32_t mint = Add("Mint");
    TagPlant(mint, "Mint");
    Enter();      // Main Book
    Key('T');     // Tag List
    Enter();
    Key('C');     // Copy
    Key(' ');     // Transfer complete
    TransferPlants(mint);
    EXPECT_FALSE(Shown(9, "Requested book can not be found"));
    EXPECT_FALSE(homeFree());

    // Back to the Main Book: it opens, with the plant copied.
    Enter();
    Key('y');
    RunChangeBook();
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    EXPECT_FALSE(Shown(9, "Requested book can not be found"));
    EXPECT_EQ(PlantCount(), 1);
    EXPECT_FALSE(homeFree());
    // Another book's lock is given free when it is left.
    int lock = -1;
    EXPECT_TRUE(plat::DosLockDirectory("C:\\GARDEN2\\", lock));
    plat::DosUnlockDirectory(lock);
    plat::DosUnlockDirectory(ownHome);
}

TEST_F(ChangeBookTest, ATagListThatCannotBeWrittenIsNamedToTheUser) {
    int32_t rose = Add("Rose");
    TagPlant(rose, "Rose");
    MakeBook("GARDEN2", "Second Garden", 1);
    // Something that is no file stands where the Tag List file goes.
    std::filesystem::remove(dir + "/TENDRIL.TAG");
    std::filesystem::create_directories(dir + "/TENDRIL.TAG");
    Enter();
    Key('y');
    Key(' ');  // passes the error box
    RunChangeBook();
    EXPECT_TRUE(ShownAnywhere("Error writing to file C:\\TENDRIL.TAG"));
    EXPECT_EQ(BookSlot[1].Path, "C:\\GARDEN2\\") << "the change goes on";
}

TEST_F(ChangeBookTest, EscapeAndNoLeaveTheCurrentBook) {
    MakeBook("GARDEN2", "Second Garden", 1);
    Esc();
    EXPECT_EQ(RunChangeBook(), -5);
    Enter();
    Key('n');
    EXPECT_EQ(RunChangeBook(), -5);
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    // The lock taken for the book that was not opened is given back.
    int lock = -1;
    EXPECT_TRUE(plat::DosLockDirectory("C:\\GARDEN2\\", lock));
    plat::DosUnlockDirectory(lock);
}

TEST_F(ChangeBookTest, DisketteAnsweredNoAndBooksThatAreNotThereShowMessage33) {
    int32_t rose = Add("Rose");
    TagPlant(rose, "Rose");
    Config.Books[0] = BookListEntry{0, "NOWHERE", "Missing Book"};
    MakeBook("SHORT", "Short Book", 2);
    MakeBook("BROKEN", "Broken Book", 3);
    std::filesystem::resize_file(dir + "/SHORT/TENDRIL.DX2", 100);
    {
        // A category list of nothing but 0xFF bytes.
        std::ofstream f(dir + "/BROKEN/TENDRIL.DX1", std::ios::binary | std::ios::trunc);
        f << std::string(2000, '\xFF');
    }
    // The picker: Missing, Short, Broken, Floppy Drive A:.
    struct Case {
        int downs;
        const char* extra;
    } cases[] = {{0, ""}, {1, ""}, {2, ""}, {3, "n"}};
    for (const Case& c : cases) {
        recorder.snapshots.clear();
        for (int i = 0; i < c.downs; ++i) Ext(books_testing::kScanDown);
        Enter();
        for (const char* k = c.extra; *k; ++k) Key(*k);
        Key(' ');  // passes the message
        EXPECT_EQ(RunChangeBook(), -5) << c.downs;
        EXPECT_TRUE(Shown(9, "Requested book can not be found")) << c.downs;
        EXPECT_EQ(BookSlot[1].Path, "C:\\");
        EXPECT_TRUE(BookSlot[1].Open);
        EXPECT_EQ(TagList.Entries[0].RecordNumber, rose) << "the current book and its Tag List stay";
    }
    EXPECT_EQ(PlantCount(), 1);
}

TEST_F(ChangeBookTest, BookLockedByAnotherProgramIsRefusedBeforeItsFilesAreOpened) {
    MakeBook("OTHER", "Other Garden", 1);
    std::filesystem::remove(dir + "/OTHER/TENDRIL.TAG");
    testing_support::OtherProgramLock other;
    ASSERT_NO_FATAL_FAILURE(other.Take("C:\\OTHER\\"));

    Enter();
    Key(' ');
    EXPECT_EQ(RunChangeBook(), -5);
    EXPECT_TRUE(Shown(9, "Requested book can not be found"));
    EXPECT_FALSE(Shown(12, "Change book to"));
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    EXPECT_TRUE(BookSlot[1].Open);
    EXPECT_FALSE(std::filesystem::exists(dir + "/OTHER/TENDRIL.TAG")) << "no file of the locked book was touched";

    other.Release();
    // Once the other program has let go, the book opens.
    Enter();
    Key('y');
    RunChangeBook();
    EXPECT_EQ(BookSlot[1].Path, "C:\\OTHER\\");
}

TEST_F(ChangeBookTest, ADisketteBookIsReachedThroughItsDrive) {
    BookHooks.TipsOpened = &NoteTipsFile;
    std::string floppy = dir + "/floppy";
    std::filesystem::create_directories(floppy);
    setenv("TENDRIL_DRIVE_A", floppy.c_str(), 1);
    BookInfo info;
    info.BookTitle = "Diskette Book";
    CreateBookAt("A:\\", info);
    Enter();      // Floppy Drive A:, the only entry
    Key('y');     // the diskette is in the drive
    Key('y');     // change book
    RunChangeBook();
    EXPECT_TRUE(Shown(12, "Is the diskette in drive A: ?"));
    EXPECT_EQ(BookSlot[1].Path, "A:\\");
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Diskette Book");
    EXPECT_EQ(tipsAskedFor, "A:\\TENDRIL.TIP") << "its Tips & Hints are looked for on the diskette";
    // From the diskette the Main Book is offered, drive A: is not.
    EXPECT_EQ(Titles(BuildBookList()), (std::vector<std::string>{"Main Book"}));
}

}  // namespace
