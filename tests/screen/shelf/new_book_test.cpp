// New Book: the directory name, the header, the book list entry, the titles
// refused, message 12, and a full book list.
#include <gtest/gtest.h>

#include <regex>

#include "book/book_check.h"
#include "screen/shelf/shelf_fixture.h"
#include "shelf/book_list.h"
#include "shelf/change_book.h"

using books_testing::BooksTest;

namespace {

// A source of random numbers that gives the same value at each call, so the directory name drawn
// for a new book is known beforehand.
uint32_t fixedRandom = 0;
uint32_t FixedRandom() { return fixedRandom; }

// BookNameRandom is a global function pointer that some tests replace. The fixture keeps the
// original and puts it back after each test, so the other tests draw their names as usual.
class NewBookTest : public BooksTest {
protected:
    void TearDown() override {
        BookNameRandom = savedRandom;
        BooksTest::TearDown();
    }
    // Too few queued keys become a test failure with the screen shown, and the checks that follow
    // still run.
    void RunNewBook() {
        try {
            MakeNewBook();
        } catch (const plat::ScriptExhausted&) {
            ADD_FAILURE() << "New Book waited for more keys\n" << testing_support::ScreenDump();
        }
    }
    void Type(const std::string& text) {
        for (char c : text) Key(c);
    }
    // Filled when the fixture object is made, which is before the test body can replace the
    // function.
    uint32_t (*savedRandom)() = BookNameRandom;
};

TEST_F(NewBookTest, MakesAnEmptyBookInANewDirectoryAndListsIt) {
    // Together with the next line this fills entries 1 and 3 and leaves a gap at entry 2. Entry
    // numbers count from 1, the array from 0.
    MakeBook("OLD", "Old Book", 1);
    Config.Books[2] = BookListEntry{0, "OTHER", "Other Book"};
    Type("Vegetable Patch");
    Enter();
    Key('y');
    RunNewBook();
    EXPECT_TRUE(Shown(12, " Make New Book : Vegetable Patch ?"));
    EXPECT_TRUE(ShownAnywhere("Making New Book"));

    // The lowest free entry: entry 2.
    const BookListEntry& e = Config.Books[1];
    EXPECT_EQ(e.Status, 0);
    EXPECT_EQ(e.Title, "Vegetable Patch");
    // The digits run from 1 to 9, so a name never holds a 0.
    EXPECT_TRUE(std::regex_match(e.DirectoryName, std::regex("T_[1-9]{6}"))) << e.DirectoryName;
    std::string path = "C:\\" + e.DirectoryName + "\\";
    BookCheckReport check = CheckBook(path);
    EXPECT_TRUE(check.Faults.empty());
    EXPECT_EQ(check.Plants, 0);
    EXPECT_EQ(std::filesystem::file_size(dir + "/" + e.DirectoryName + "/TENDRIL.DB1"), 484u);
    EXPECT_EQ(std::filesystem::file_size(dir + "/" + e.DirectoryName + "/TENDRIL.TAG"), 1100u);
    // The current book is not changed; the list reached the file at once.
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Main Book");
    ASSERT_TRUE(std::filesystem::exists(dir + "/TENDRIL.CFG"));
    // A copy is needed because ResetConfig wipes Config, and e is a reference into it, so e could
    // not supply the expected name after the reload.
    ConfigRecord saved = Config;
    ResetConfig();
    LoadConfiguration();
    EXPECT_EQ(Config.Books[1].DirectoryName, saved.Books[1].DirectoryName);
    EXPECT_EQ(Config.Books[1].Title, "Vegetable Patch");

    // The new book's header: book number 1 + the entries 1 to 49 in use
    // before it (entries 1 and 3), the date of the run.
    CloseBook(1);
    BookSlot[1].Path = path;
    int32_t first = 0;
    OpenBook(1, first);
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Vegetable Patch");
    EXPECT_EQ(CurrentBookInfo.DirectoryName, e.DirectoryName);
    // Entries 1 and 3 were in use, so the number is 1 + 2. It is not the number of the list entry,
    // which is 2.
    EXPECT_EQ(CurrentBookInfo.BookNumber, 3);
    EXPECT_EQ(CurrentBookInfo.CompileDate, "March 4,2026");
    EXPECT_EQ(CurrentBookInfo.CustomerNumber, 0);
    EXPECT_FALSE(CurrentBookInfo.ProtectedBook);
}

TEST_F(NewBookTest, TitlesThatCannotBeABooksAreRefused) {
    Config.Books[4] = BookListEntry{0, "HERBS", "Herbs"};
    // A free entry, marked by status 255, still blocks its title when one is left in it.
    Config.Books[7] = BookListEntry{255, "", "Freed Title"};
    struct Case {
        const char* typed;
        // 15 stands for a title that is blank or empty, 14 for one already taken. The last two
        // cases are in no list entry: they are titles the book picker uses itself.
        int message;
    } cases[] = {{"   ", 15}, {"", 15}, {"Herbs", 14}, {"Freed Title", 14}, {"Main Book", 14}, {"Floppy Drive A:", 14}};
    for (const Case& c : cases) {
        recorder.snapshots.clear();
        Key(25);  // Ctrl Y empties the field
        Type(c.typed);
        Enter();
        Key(' ');   // passes the message
        Esc();      // leaves the field
        RunNewBook();
        const std::string text = c.message == 15 ? "Invalid Book Name" : "Book name already exist";
        EXPECT_TRUE(Shown(9, text)) << c.typed;
    }
    // The two entries skipped are the ones set above; the rest must still be free. A refused title
    // must not write the configuration file either.
    for (int n = 0; n < kBookListEntries; ++n)
        if (n != 4 && n != 7) {
            EXPECT_EQ(Config.Books[static_cast<size_t>(n)].Status, 255);
        }
    EXPECT_FALSE(std::filesystem::exists(dir + "/TENDRIL.CFG"));
}

TEST_F(NewBookTest, ADirectoryThatCannotBeMadeShowsMessage12AndChangesNothing) {
    fixedRandom = 4;  // every name drawn is T_555555
    // With a source that never changes, each new try gives the same taken name, so the drawing
    // must give up at some point and not loop for ever.
    BookNameRandom = &FixedRandom;
    std::filesystem::create_directories(dir + "/T_555555");
    Type("Roses");
    Enter();
    Key('y');
    Key(' ');
    RunNewBook();
    EXPECT_TRUE(Shown(9, "Can not find requested Path"));
    for (const BookListEntry& b : Config.Books) EXPECT_EQ(b.Status, 255);
    // The directory that was in the way gets no book files.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/T_555555"));
}

TEST_F(NewBookTest, ATakenNameIsDrawnAgain) {
    // Static, so that the lambda can use it without a capture: only a lambda without captures
    // converts to the plain function pointer BookNameRandom.
    static int calls = 0;
    // The static keeps its value if the test is run again in the same process, so it is set back
    // here.
    calls = 0;
    // Six draws give T_111111 (a directory), the next six T_222222 (the
    // name of a listed book whose directory is gone), then T_333333.
    BookNameRandom = [] { return static_cast<uint32_t>(calls++ / 6); };
    std::filesystem::create_directories(dir + "/T_111111");
    Config.Books[0] = BookListEntry{0, "T_222222", "Gone Away"};
    Type("Roses");
    Enter();
    Key('y');
    RunNewBook();
    EXPECT_EQ(Config.Books[1].DirectoryName, "T_333333");
    EXPECT_TRUE(CheckBook("C:\\T_333333\\").Faults.empty());
}

TEST_F(NewBookTest, AFullListTakesOnlyAnEntryWhoseBookIsGone) {
    // All entries are filled by hand, but entry 7 gets no directory, which makes it the one whose
    // book is gone.
    for (int n = 1; n <= kBookListEntries; ++n) {
        std::string d = "B" + std::to_string(n);
        Config.Books[static_cast<size_t>(n - 1)] = BookListEntry{0, d, "Book " + std::to_string(n)};
        if (n != 7) MakeBook(d, "Book " + std::to_string(n), 0);
    }
    // The answer is an entry number counted from 1, so 7 is Books[6] below, and 0 means that no
    // entry can be used.
    EXPECT_EQ(BookListEntryForNewBook(), 7);
    Type("Replacement");
    Enter();
    Key('y');
    RunNewBook();
    EXPECT_EQ(Config.Books[6].Title, "Replacement");
    EXPECT_EQ(Config.Books[0].Title, "Book 1");

    // Now every entry names a book that is there: New Book refuses and says so.
    recorder.snapshots.clear();
    EXPECT_EQ(BookListEntryForNewBook(), 0);
    // One key passes the message, and New Book must end there without asking for a title.
    Key(' ');
    RunNewBook();
    EXPECT_TRUE(ShownAnywhere("All 50 books of the list are in use"));
    EXPECT_FALSE(Shown(16, "Title :"));
    for (int n = 1; n <= kBookListEntries; ++n)
        EXPECT_NE(Config.Books[static_cast<size_t>(n - 1)].Status, 255) << n;
}

TEST_F(NewBookTest, EscapeAndNoMakeNothing) {
    Esc();
    RunNewBook();
    Type("Roses");
    Enter();
    Key('n');
    RunNewBook();
    for (const BookListEntry& b : Config.Books) EXPECT_EQ(b.Status, 255);
    // Files may lie in the home directory, but a directory there would be a book made in spite of
    // Esc or No.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
    EXPECT_EQ(OpenWindowCount(), 0);
}

}  // namespace
