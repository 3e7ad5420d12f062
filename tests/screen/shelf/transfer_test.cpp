// Transfer Plants: the sets (a Tag List with gaps, All Plants of a one-plant
// book, the Search List), texts and flags kept, Copy and Move with the Tag
// List and Search List rules, a move of All Plants, stopping after the first
// plant, a full target disk, and a target another program has open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "screen/shelf/shelf_fixture.h"
#include "shelf/book_list.h"
#include "shelf/transfer.h"
#include "support/other_program_lock.h"

using books_testing::BooksTest;

namespace {

// Drive C: is the temporary directory, so this path is its TARGET subdirectory, where SetUp makes
// the empty target book. It serves both as a slot path and as the argument of NamesIn and
// CheckBook.
const char* const kTarget = "C:\\TARGET\\";

// Takes a host path, not a path on drive C:. The directory must exist already, because opening an
// ofstream creates a file but no directories; binary mode writes the bytes as given.
void WriteHostFileForTest(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Adds an empty target book and the steps the tests share. Choose queues keys, RunTransfer lets
// the program use them up, and the recorded screens and the reopened books then show what
// happened.
class TransferTest : public BooksTest {
protected:
    void SetUp() override {
        // The base goes first: it makes the temporary directory, maps drive C: to it and starts
        // the engine, and MakeBook builds on all three. Entry 1 of the book list makes the target
        // the picker's first line while the Main Book is the current one.
        BooksTest::SetUp();
        MakeBook("TARGET", "Target Book", 1);
    }
    // The keys up to the copying: the first book of the picker, the set by
    // its letter, Copy or Move by its letter.
    void Choose(char set, char copyOrMove, int downs = 0) {
        // These keys are only queued, so Choose has to come before RunTransfer. The Downs skip
        // books listed ahead of the target.
        for (int i = 0; i < downs; ++i) Ext(books_testing::kScanDown);
        Enter();
        Key(set);
        Enter();
        // No Enter follows, because the letter alone accepts in the Copy or Move box. The letter
        // of the set merely selects, hence the Enter before this.
        Key(copyOrMove);
    }
    int32_t RunTransfer() {
        try {
            // The current plant goes in as -5, which a test can tell from a record number: a
            // transfer that leaves the current plant alone hands -5 back, while a move that
            // removes plants may return another one.
            return TransferPlants(-5);
        } catch (const plat::ScriptExhausted&) {
            // Waiting for input with an empty script throws. Catching it here turns a forgotten
            // key into a failure with the screen that was waiting, and -6 differs from the -5 a
            // normal return may give.
            ADD_FAILURE() << "Transfer Plants waited for more keys\n" << testing_support::ScreenDump();
            return -6;
        }
    }
    // The names shown in the progress window, in order (each once).
    std::vector<std::string> NamesShown() const {
        // The label in columns 13 to 26 of row 12 picks out the screens of the progress window.
        // Blank names are skipped, and a name is dropped when it equals the one before it, so one
        // plant recorded on several screens counts once.
        std::vector<std::string> names;
        for (const auto& s : recorder.snapshots) {
            if (ui_testing::ScreenRowText(s.screen, 12, 13, 26) != " Plant Count :") continue;
            std::string n = TrimTrailingBlanks(ui_testing::ScreenRowText(s.screen, 14, 14, 63));
            if (!n.empty() && (names.empty() || names.back() != n)) names.push_back(n);
        }
        return names;
    }
    std::vector<std::string> CountsShown() const {
        // The count is three columns wide and right-aligned, so the first plant reads "  1".
        // Unlike NamesShown this keeps a blank field, so a window presented before its count is
        // filled in would appear in the list.
        std::vector<std::string> counts;
        for (const auto& s : recorder.snapshots) {
            if (ui_testing::ScreenRowText(s.screen, 12, 13, 26) != " Plant Count :") continue;
            std::string c = ui_testing::ScreenRowText(s.screen, 12, 30, 32);
            if (counts.empty() || counts.back() != c) counts.push_back(c);
        }
        return counts;
    }
    // The record numbers come back in the order of the names, so r[i] belongs to names[i].
    std::vector<int32_t> AddNamed(const std::vector<std::string>& names) {
        std::vector<int32_t> r;
        for (const std::string& n : names) r.push_back(Add(n));
        return r;
    }
};

TEST_F(TransferTest, CopyingATagListWithGapsCopiesItsPlantsInEntryOrder) {
    std::vector<int32_t> r = AddNamed({"Aster", "Begonia", "Crocus", "Dahlia", "Erica", "Fern", "Geranium", "Hosta"});
    // Entries 1, 4 and 7 in use (a move leaves numberless entries between).
    TagList.Entries[0] = PlantListEntry{r[7], "Hosta"};
    TagList.Entries[3] = PlantListEntry{r[6], "Geranium"};
    TagList.Entries[6] = PlantListEntry{r[2], "Crocus"};
    // A name with no record number is what a moved plant leaves in the Tag List. Begonia must
    // therefore be passed over, although the book still holds a plant of that name.
    TagList.Entries[1].Name = "Begonia";
    Choose('T', 'C');
    Key(' ');  // Transfer complete
    EXPECT_EQ(RunTransfer(), -5);
    // The copying follows the entries, 1, 4 and 7. NamesIn below reads the target in name order,
    // so the same three plants come out sorted there.
    EXPECT_EQ(NamesShown(), (std::vector<std::string>{"Hosta", "Geranium", "Crocus"}));
    EXPECT_EQ(CountsShown(), (std::vector<std::string>{"  1", "  2", "  3"}));
    EXPECT_TRUE(Shown(19, "Transfer complete"));
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Crocus", "Geranium", "Hosta"}));
    // NamesIn has reopened the current book by now, so this counts the source: the eight plants
    // are still there.
    EXPECT_EQ(PlantCount(), 8);
    EXPECT_EQ(TagList.Entries[3].RecordNumber, r[6]) << "a copy leaves the Tag List as it is";
    EXPECT_FALSE(BookSlot[2].Open);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(TransferTest, AllPlantsOfAOnePlantBookKeepTextsAndFlags) {
    PlantRecord p;
    p.PlantName = "Lone Pine";
    p.Description = "One tree";
    p.Zone = "3-7";
    p.Categories[0] = "Conifers";
    p.Protected = true;
    p.InfoByte1 = 7;
    // A value above 127 shows that the byte travels unsigned; read back as a signed byte, 200
    // would be -56.
    p.InfoByte2 = 200;
    // The blank line in the middle must survive as a line of its own, and the empty Work Task text
    // must not become a stored text.
    AddPlant(1, p, MakeTexts({"Needles in pairs.", "", "Cones ripen in the second year."}, {}));
    Choose('A', 'C');
    Key(' ');
    RunTransfer();
    EXPECT_EQ(CountsShown(), (std::vector<std::string>{"  1"}));
    ASSERT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Lone Pine"}));

    // NamesIn put the source back into slot 1, so the slot is closed and pointed at the target
    // before a whole plant can be read from it.
    CloseBook(1);
    BookSlot[1].Path = kTarget;
    int32_t first = 0;
    OpenBook(1, first);
    PlantRecord q;
    const PlantTexts texts = ReadPlant(q, first);
    EXPECT_EQ(TrimTrailingBlanks(q.Description), "One tree");
    EXPECT_EQ(TrimTrailingBlanks(q.Zone), "3-7");
    EXPECT_EQ(TrimTrailingBlanks(q.Categories[0]), "conifers");
    EXPECT_TRUE(q.Protected);
    EXPECT_EQ(q.InfoByte1, 7);
    EXPECT_EQ(q.InfoByte2, 200);
    EXPECT_EQ(StoredLines(texts.Reference),
              (std::vector<std::string>{FitLine("Needles in pairs."), FitLine(""), FitLine("Cones ripen in the second year.")}));
    EXPECT_EQ(q.WorkTaskHead, 0) << "no Work Task text arrives where there was none";
    std::string category = "conifers";
    // FindCategory writes the category it lands on back into its argument, so the string stays
    // "conifers" only if the target's list has that entry.
    FindCategory(category);
    EXPECT_EQ(TrimTrailingBlanks(category), "conifers") << "the category joined the target's list";
}

TEST_F(TransferTest, MovingTheTagListRemovesItsPlantsAndKeepsTheNames) {
    std::vector<int32_t> r = AddNamed({"Aster", "Begonia", "Crocus", "Dahlia", "Erica"});
    TagPlant(r[1], "Begonia");
    TagPlant(r[3], "Dahlia");
    // The Search List is on and holds Begonia and Crocus, while the Tag List holds Begonia and
    // Dahlia. The move must go by the Tag List: Dahlia leaves and Crocus stays.
    ASSERT_EQ(AddToSearchList(r[1], "Begonia"), ListOutcome::Done);
    ASSERT_EQ(AddToSearchList(r[2], "Crocus"), ListOutcome::Done);
    SearchList.On = true;
    Choose('T', 'M');
    Key(' ');
    RunTransfer();
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Begonia", "Dahlia"}));
    // NamesIn restored the Search List with its switch on. Off again, the count covers the whole
    // book: five plants less the two moved.
    SearchList.On = false;
    EXPECT_EQ(PlantCount(), 3);
    EXPECT_EQ(TagList.Entries[0].RecordNumber, 0);
    EXPECT_EQ(TrimTrailingBlanks(TagList.Entries[0].Name), "Begonia");
    EXPECT_EQ(TagList.Entries[1].RecordNumber, 0);
    EXPECT_EQ(TrimTrailingBlanks(TagList.Entries[1].Name), "Dahlia");
    // Begonia has left the book and so leaves the Search List too, which brings its count from 2
    // to 1.
    EXPECT_FALSE(InSearchList(r[1]));
    EXPECT_TRUE(InSearchList(r[2]));
    EXPECT_EQ(SearchList.Count, 1);
    EXPECT_TRUE(CheckBook("C:\\").Faults.empty());
    EXPECT_TRUE(Shown(13, "Cleaning up current book"));
}

TEST_F(TransferTest, MovingTheSearchListUntagsAndEmptiesIt) {
    std::vector<int32_t> r = AddNamed({"Aster", "Begonia", "Crocus"});
    TagPlant(r[2], "Crocus");
    TagPlant(r[0], "Aster");
    ASSERT_EQ(AddToSearchList(r[2], "Crocus"), ListOutcome::Done);
    ASSERT_EQ(AddToSearchList(r[1], "Begonia"), ListOutcome::Done);
    SearchList.On = true;
    Choose('S', 'M');
    Key(' ');
    int32_t now = RunTransfer();
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Begonia", "Crocus"}));
    EXPECT_FALSE(SearchList.On);
    EXPECT_EQ(SearchList.Count, 0);
    EXPECT_EQ(PlantCount(), 1);
    // The three plants less Crocus and Begonia leave Aster, so the move hands back Aster's record
    // number instead of the -5 it was given.
    EXPECT_EQ(now, r[0]);
    // A plant moved by way of the Search List also loses its tag, while Aster, which stayed, keeps
    // its own.
    EXPECT_FALSE(IsTagged(r[2]));
    EXPECT_TRUE(IsTagged(r[0]));
}

TEST_F(TransferTest, MovingAllPlantsEmptiesTheBookWhereItWasOpened) {
    // The current book's header names another directory, which holds a
    // book of its own: only the directory the book was opened from empties.
    MakeBook("SOURCE", "Source Book", 2);
    MakeBook("KEEP", "Kept Book", 3);
    CloseBook(1);
    BookSlot[1].Path = "C:\\KEEP\\";
    int32_t first = 0;
    OpenBook(1, first);
    Add("Keeper");
    CloseBook(1);
    {
        BookInfo info;
        info.BookTitle = "Source Book";
        info.DirectoryName = "KEEP";
        info.BookNumber = 9;
        // Makes the SOURCE book anew with a header that names KEEP. The title and the number 9 are
        // the values that must still be there after the book has been emptied.
        CreateBookAt("C:\\SOURCE\\", info);
    }
    BookSlot[1].Path = "C:\\SOURCE\\";
    OpenBook(1, first);
    AddNamed({"Aster", "Begonia"});
    Add("Zinnia", {"Sow in May."}, {}, "Zinnias");
    int32_t r = Add("Crocus");
    TagPlant(r, "Crocus");
    Choose('A', 'M', 1);  // the Main Book is listed first
    Key(' ');
    first = RunTransfer();
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Aster", "Begonia", "Crocus", "Zinnia"}));
    EXPECT_EQ(BookSlot[1].Path, "C:\\SOURCE\\");
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_TRUE(TagListEmpty());
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Source Book");
    EXPECT_EQ(CurrentBookInfo.BookNumber, 9);
    // The 50 default categories again, "zinnias" gone.
    std::string start = " ";
    FindCategory(start);
    int categories = 1;
    // Counts by walking forward until the first category comes round again: with 50 entries the
    // 50th step returns to the start and the loop breaks at 50. The bound of 60 ends the walk if
    // it does not come round.
    for (std::string c = start; categories < 60; ++categories) {
        StepCategory(c, kStepForward, c);
        if (c == start) break;
        EXPECT_NE(c.substr(0, 7), "zinnias");
    }
    EXPECT_EQ(categories, 50);
    EXPECT_EQ(std::filesystem::file_size(dir + "/SOURCE/TENDRIL.DB1"), 484u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/SOURCE/TENDRIL.NEW"));
    EXPECT_TRUE(CheckBook("C:\\SOURCE\\").Faults.empty());
    // Keeper would be gone if the move had emptied the directory named in the header instead of
    // the one in the slot's path.
    EXPECT_EQ(NamesIn("C:\\KEEP\\"), (std::vector<std::string>{"Keeper"}));
}

TEST_F(TransferTest, MovingAllPlantsOfTheMainBookEmptiesTheProgramsDirectoryBook) {
    AddNamed({"Aster", "Begonia"});
    std::filesystem::create_directories(dir + "/TENDRIL.NEW");  // left by an earlier move cut short
    // These leftovers are not a usable book, so the move must not build on them; the directory has
    // to be gone when it ends.
    WriteHostFileForTest(dir + "/TENDRIL.NEW/TENDRIL.DB1", "stale");
    WriteHostFileForTest(dir + "/TENDRIL.NEW/TENDRIL.DX2.JNL", "cut short");
    Choose('A', 'M');
    Key(' ');
    RunTransfer();
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Aster", "Begonia"}));
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_EQ(CurrentBookInfo.BookTitle, "Main Book");
    EXPECT_FALSE(std::filesystem::exists(dir + "/TENDRIL.NEW"));
    EXPECT_TRUE(CheckBook("C:\\").Faults.empty());
    EXPECT_TRUE(CheckBook(kTarget).Faults.empty());
}

TEST_F(TransferTest, StoppingAfterTheFirstPlantOfAMoveLeavesTheBookUnchanged) {
    AddNamed({"Aster", "Begonia", "Crocus"});
    Choose('A', 'M');
    // Queued without the wait that Key puts first, so it does not hold back until the program asks
    // for input.
    term->Char('x');  // waiting when the first plant has been copied
    Key('n');         // continue ? No
    Key(' ');         // Transfer stopped
    Key(' ');         // Current book remains unchanged
    RunTransfer();
    EXPECT_TRUE(Shown(12, "A key has been pressed,  continue ?"));
    EXPECT_TRUE(Shown(19, "Transfer stopped"));
    EXPECT_TRUE(Shown(13, "Current book remains unchanged"));
    // The plant copied before the stop stays in the target, and the source keeps all three: a
    // stopped move removes nothing, not even what was copied.
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Aster"}));
    EXPECT_EQ(PlantCount(), 3);
    EXPECT_FALSE(TransferRunning);
}

TEST_F(TransferTest, AFullTargetDiskStopsTheCopyingAndAMoveRemovesNothing) {
    AddNamed({"Aster", "Begonia", "Crocus"});
    static int measured = 0;
    // Static, so the lambda below can reach it without a capture. It is set to 0 separately
    // because a static keeps its value when the test is repeated in one process.
    measured = 0;
    // Room when the target opens; 9,200 bytes after the first plant.
    plat::SetDiskSpaceSource([](int, uint64_t& freeBytes, uint64_t& totalBytes) {
        totalBytes = 1000000;
        // The first measurement sees 500,000 bytes and the later ones 9,200, so Aster gets through
        // and the copying ends before Begonia.
        freeBytes = ++measured <= 1 ? 500000 : 9200;
        return 0;
    });
    Choose('A', 'M');
    Key(' ');  // Transfer stopped
    Key(' ');  // message 31
    RunTransfer();
    EXPECT_TRUE(Shown(19, "Transfer stopped"));
    EXPECT_FALSE(Shown(19, "Transfer complete"));
    EXPECT_TRUE(Shown(9, "Insufficient disk space, can not add more Plants"));
    // The real disk space is back before NamesIn opens the books again.
    plat::SetDiskSpaceSource(nullptr);
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Aster"}));
    EXPECT_EQ(PlantCount(), 3);

    // No room from the start: nothing copied, no notice, message 31.
    recorder.snapshots.clear();
    plat::SetDiskSpaceSource([](int, uint64_t& freeBytes, uint64_t& totalBytes) {
        totalBytes = 1000000;
        freeBytes = 100;
        return 0;
    });
    Choose('A', 'C');
    Key(' ');
    RunTransfer();
    EXPECT_TRUE(Shown(9, "Insufficient disk space, can not add more Plants"));
    EXPECT_FALSE(Shown(19, "Transfer"));
    EXPECT_FALSE(Shown(12, " Plant Count :"));
    plat::SetDiskSpaceSource(nullptr);
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{"Aster"}));
}

TEST_F(TransferTest, ATargetOpenInAnotherProgramIsRefusedWithMessage33) {
    AddNamed({"Aster"});
    testing_support::OtherProgramLock other;
    // An ASSERT inside Take returns from Take alone; this wrapper ends the test as well if the
    // lock was not obtained.
    ASSERT_NO_FATAL_FAILURE(other.Take(kTarget));
    Choose('A', 'C');
    Key(' ');
    RunTransfer();
    // The lock has to go before NamesIn, which opens the target itself.
    other.Release();
    EXPECT_TRUE(Shown(9, "Requested book can not be found"));
    EXPECT_FALSE(Shown(12, " Plant Count :"));
    EXPECT_TRUE(BookSlot[1].Open);
    EXPECT_FALSE(BookSlot[2].Open);
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{}));
}

TEST_F(TransferTest, EscapeAnywhereBeforeTheCopyingChangesNothing) {
    AddNamed({"Aster"});
    // Three runs, each with its own keys queued just before it. Escape in the picker and in the
    // Copy or Move box returns at once, but Escape at the set brings up a message that takes one
    // more key.
    Esc();  // the picker
    EXPECT_EQ(RunTransfer(), -5);
    Enter();
    Esc();     // the set
    Key(' ');  // message 32
    EXPECT_EQ(RunTransfer(), -5);
    EXPECT_TRUE(Shown(9, "There are no books available for transfer"));
    Enter();
    Enter();
    Esc();  // Copy or Move
    EXPECT_EQ(RunTransfer(), -5);
    EXPECT_EQ(NamesIn(kTarget), (std::vector<std::string>{}));
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(TransferTest, CopyOrMoveBoxShowsTheCautionForBeginnersOnly) {
    int choice = -1;
    Config.HelpBox = true;
    Ext(books_testing::kScanRight);
    Enter();
    // Right followed by Enter gives Move, so the box opens on Copy. The choice is looked at only
    // after a true result, since Escape returns false.
    ASSERT_TRUE(CopyOrMove(choice));
    EXPECT_EQ(choice, kTransferMove);
    EXPECT_TRUE(Shown(12, " Caution ! "));
    EXPECT_TRUE(Shown(15, "Copy : The original plant is is kept in place"));
    EXPECT_TRUE(Shown(7, std::string(" ") + char(174) + " Copy " + char(175) + " "));
    recorder.snapshots.clear();
    Config.HelpBox = false;
    Key('c');
    ASSERT_TRUE(CopyOrMove(choice));
    EXPECT_EQ(choice, kTransferCopy);
    EXPECT_FALSE(Shown(12, " Caution ! "));
    // A click on Move selects it; a second click accepts.
    term->Wait(30);
    term->Click(45, 7);
    term->Wait(30);
    term->Click(45, 7);
    ASSERT_TRUE(CopyOrMove(choice));
    EXPECT_EQ(choice, kTransferMove);
    Esc();
    EXPECT_FALSE(CopyOrMove(choice));
}

}  // namespace
