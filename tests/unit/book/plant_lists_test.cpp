/*
 * Checks the Tag List, with its 20 numbered entries, and the Search List, which holds up to 300.
 * The list functions change the globals TagList and SearchList and return a ListOutcome, and
 * ShowListOutcome then turns that outcome into a message box or a tone. The tests keep these two
 * steps apart: they first check that a refusal leaves sounds and windows alone, then pass the same
 * outcome on. Because the lists and Config are shared state, the fixture resets them before each
 * test.
 */
#include <gtest/gtest.h>

#include "book/plant_lists.h"
#include "common/config.h"
#include "support/headless_fixture.h"
#include "ui/list_outcome.h"
#include "ui/screen.h"

using testing_support::RowText;

namespace {

struct ListsTest : testing_support::HeadlessTest {
    void SetUp() override {
        HeadlessTest::SetUp();
        ResetPlantLists();
        // Config is global as well: without this the tone set by one test would still be there in
        // the next.
        Config = ConfigRecord{};
    }
    // A numbered message box is on screen when the list refuses (it waits for
    // a key, which the empty script does not give).
    void ExpectMessage(const std::string& text, const std::function<void()>& action) {
        EXPECT_THROW(action(), plat::ScriptExhausted);
        EXPECT_NE(RowText(9).find(text), std::string::npos) << testing_support::ScreenDump();
    }
};

std::string NameOf(int n) { return "Plant " + std::to_string(n); }

}  // namespace

TEST_F(ListsTest, TaggingFillsLowestEntriesAndRefusesTheTwentyFirst) {
    const int windows = OpenWindowCount();
    // Record numbers run one ahead of the entry numbers (entry 1 holds record 2, entry 20 holds
    // record 21), so a mix-up of the two shows in the checks below.
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(TagPlant(r + 1, NameOf(r)), ListOutcome::Done);
    EXPECT_EQ(TaggedCount(), 20);
    EXPECT_EQ(TagList.Entries[19].RecordNumber, 21);
    EXPECT_EQ(TagPlant(99, "Extra"), ListOutcome::TagListFull);
    EXPECT_TRUE(term->Sounds().empty()) << "the list itself shows nothing";
    EXPECT_EQ(OpenWindowCount(), windows);
    ExpectMessage("Tag List is full", [] { ShowListOutcome(ListOutcome::TagListFull); });
    EXPECT_FALSE(IsTagged(99));

    // Untagging closes the gap: record 5 moves from entry 4 to entry 3, record 21 from entry 20 to
    // entry 19, and entry 20 becomes empty. An empty entry has record number 0 and a name of 47
    // blanks, not an empty string.
    EXPECT_EQ(UntagPlant(4), ListOutcome::Done);  // entry 3
    EXPECT_EQ(TagList.Entries[2].RecordNumber, 5);
    EXPECT_EQ(TagList.Entries[18].RecordNumber, 21);
    EXPECT_EQ(TagList.Entries[19].RecordNumber, 0);
    EXPECT_EQ(TagList.Entries[19].Name, std::string(47, ' '));
    TagPlant(50, "Newcomer");
    EXPECT_EQ(TagList.Entries[19].RecordNumber, 50);
}

TEST_F(ListsTest, TaggingTwiceOrUntaggingUntaggedBeepsOnly) {
    Config.BeeperTone = 880;
    const int windows = OpenWindowCount();
    TagPlant(7, "Basil");
    EXPECT_EQ(TagPlant(7, "Basil again"), ListOutcome::AlreadyTagged);
    EXPECT_EQ(UntagPlant(8), ListOutcome::NotTagged);
    EXPECT_TRUE(term->Sounds().empty()) << "the list itself does not beep";
    // The screens' answer: one 50 ms tone for each refusal, and no box.
    for (ListOutcome o : {ListOutcome::AlreadyTagged, ListOutcome::NotTagged, ListOutcome::Done})
        ShowListOutcome(o);
    // Two refusals give four events, since each tone is a start at 880 Hz and a stop recorded as 0
    // Hz 50 ms later. Done adds none.
    ASSERT_EQ(term->Sounds().size(), 4u);
    EXPECT_EQ(term->Sounds()[0].hertz, 880u);
    EXPECT_EQ(term->Sounds()[1].hertz, 0u);
    EXPECT_EQ(term->Sounds()[1].atMs - term->Sounds()[0].atMs, 50u);
    EXPECT_EQ(OpenWindowCount(), windows);
    EXPECT_EQ(TaggedCount(), 1);
    EXPECT_EQ(TagList.Entries[0].Name, "Basil");
    EXPECT_FALSE(TagListEmpty());
    UntagPlant(7);
    EXPECT_TRUE(TagListEmpty());
}

TEST_F(ListsTest, TagListNamesAreCutTo50) {
    TagPlant(3, std::string(70, 'n'));
    EXPECT_EQ(TagList.Entries[0].Name.size(), 50u);
}

// The image is 20 entries of 55 bytes, 1100 in all: four bytes of record number with the lowest
// byte first, one length byte and 50 bytes of name. Record 0x01020304 therefore begins with 0x04
// and has 0x01 at offset 3. Empty entries are written too, with length 47 and blanks, and come
// back in that form.
TEST_F(ListsTest, TagListFileImage) {
    std::vector<uint8_t> empty = TagListImage();
    ASSERT_EQ(empty.size(), 1100u);
    for (int i = 0; i < 20; ++i) {
        const uint8_t* e = &empty[i * 55];
        EXPECT_EQ(e[0] | e[1] | e[2] | e[3], 0);
        EXPECT_EQ(e[4], 47);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 5), 47), std::string(47, ' '));
    }
    TagPlant(0x01020304, "Lavender");
    std::vector<uint8_t> one = TagListImage();
    EXPECT_EQ(one[0], 0x04);
    EXPECT_EQ(one[3], 0x01);
    EXPECT_EQ(one[4], 8);
    ClearTagList();
    TagListFromImage(one.data(), one.size());
    EXPECT_EQ(TagList.Entries[0].RecordNumber, 0x01020304);
    EXPECT_EQ(TagList.Entries[0].Name, "Lavender");
    EXPECT_EQ(TagList.Entries[1].Name, std::string(47, ' '));
}

TEST_F(ListsTest, ShortOrHostileTagImageIsReadSafely) {
    TagPlant(9, "Keep");
    std::vector<uint8_t> bad(60, 0xFF);  // one full entry with a length byte of 255
    // The 60 bytes hold one whole entry of 55 and five bytes of a second. Four bytes of 0xFF read
    // as the signed number -1, and the length 255 is cut to the 50 bytes the name field has.
    TagListFromImage(bad.data(), bad.size());
    EXPECT_EQ(TagList.Entries[0].RecordNumber, -1);
    EXPECT_EQ(TagList.Entries[0].Name.size(), 50u);
    // An image of no bytes leaves the list as it was, so the -1 from the read before is still
    // there.
    TagListFromImage(bad.data(), 0);
    EXPECT_EQ(TagList.Entries[0].RecordNumber, -1);
}

TEST_F(ListsTest, SearchListFullAtThreeHundred) {
    ClearSearchList();
    for (int r = 1; r <= 299; ++r) EXPECT_EQ(AddToSearchList(r + 1, NameOf(r)), ListOutcome::Done);
    // SearchListFull has two meanings. The 300th plant is stored and the outcome reports that the
    // list has just become full; the 301st gets the same outcome but is not stored. A caller that
    // must know which it was has to look at Count or InSearchList.
    EXPECT_EQ(AddToSearchList(1000, "Last"), ListOutcome::SearchListFull);
    EXPECT_EQ(SearchList.Count, 300);
    EXPECT_EQ(SearchList.Entries[299].RecordNumber, 1000);
    EXPECT_EQ(AddToSearchList(1001, "Over"), ListOutcome::SearchListFull);
    ExpectMessage("Search List is full", [] { ShowListOutcome(ListOutcome::SearchListFull); });
    EXPECT_EQ(SearchList.Count, 300);
    EXPECT_TRUE(InSearchList(1000));
    EXPECT_FALSE(InSearchList(1001));
    RemoveFromSearchList(1000);
    EXPECT_EQ(SearchList.Count, 299);
    EXPECT_EQ(SearchList.Position, 299);
}

// Position counts from 1, so position 3 is Entries[2]. Removing record 30 there moves 40 into its
// slot, and the unchanged position now shows the following entry. Removing the last entry, 50 at
// position 4, leaves nothing to follow, so the position drops to the new last one, 3.
TEST_F(ListsTest, RemovingKeepsPositionOnTheFollowingEntry) {
    ClearSearchList();
    for (int r = 1; r <= 5; ++r) (void)AddToSearchList(r * 10, NameOf(r));
    SearchList.On = true;
    SearchListLocate(NameOf(3), 30);
    EXPECT_EQ(SearchList.Position, 3);
    RemoveFromSearchList(30);
    EXPECT_EQ(SearchList.Position, 3);
    EXPECT_EQ(SearchList.Entries[2].RecordNumber, 40);
    SearchListLocate(NameOf(5), 50);
    RemoveFromSearchList(50);
    EXPECT_EQ(SearchList.Position, 3);
    EXPECT_EQ(SearchList.Entries[3].RecordNumber, 0);
    EXPECT_EQ(SearchList.Entries[3].Name, std::string(47, ' '));
    EXPECT_TRUE(SearchListOn());
}

TEST_F(ListsTest, SearchListWalkWrapsAndLocatesTheLastMatch) {
    ClearSearchList();
    (void)AddToSearchList(5, "Aster");
    (void)AddToSearchList(6, "Basil");
    (void)AddToSearchList(5, "Aster");  // same plant twice: the last slot wins
    EXPECT_EQ(SearchListFirst().RecordNumber, 5);
    // The step codes, as these checks show them: 12 goes forward and wraps from the last entry to
    // the first, 13 goes back and wraps the other way, 14 gives the current entry again.
    EXPECT_EQ(SearchListStep(12).RecordNumber, 6);
    EXPECT_EQ(SearchListStep(12).RecordNumber, 5);
    EXPECT_EQ(SearchList.Position, 3);
    EXPECT_EQ(SearchListStep(12).Name, "Aster");
    EXPECT_EQ(SearchList.Position, 1);
    EXPECT_EQ(SearchListStep(13).RecordNumber, 5);
    EXPECT_EQ(SearchList.Position, 3);
    SearchListLocate("Aster", 5);
    EXPECT_EQ(SearchList.Position, 3);
    // A plant that is not in the list leaves the position alone.
    SearchListLocate("Nothing", 77);
    EXPECT_EQ(SearchList.Position, 3);
    SearchListLocate("Basil", 6);
    EXPECT_EQ(SearchListStep(14).RecordNumber, 6);
    // A loop from the first entry until it meets its start visits each once.
    int visited = 1;
    int32_t start = SearchListFirst().RecordNumber;
    size_t startPos = SearchList.Position;
    while (true) {
        SearchListStep(12);
        // The loop compares positions, not record numbers: record 5 is in slots 1 and 3, so a test
        // on the record number would end the walk after two entries instead of three.
        if (SearchList.Position == startPos) break;
        ++visited;
    }
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(start, 5);
}

TEST_F(ListsTest, EmptySearchListStepsGiveEmpty) {
    ClearSearchList();
    SearchList.On = true;
    EXPECT_TRUE(SearchListEmpty());
    for (int d : {12, 13, 14}) {
        EXPECT_EQ(SearchListStep(d).RecordNumber, 0);
        EXPECT_EQ(SearchListStep(d).Name, "EMPTY");
    }
}
