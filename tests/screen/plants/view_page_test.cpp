// The plant view page in its three modes: layout, bar, keys, mouse, Tag and
// UnTag, the text windows, Remove with its protection check and the Search
// List rules.
#include <gtest/gtest.h>

#include "plants/plant_list.h"
#include "plants/view_page.h"
#include "screen/plants/plant_screen_fixture.h"
#include "ui/bar.h"
#include "ui/screen.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::ScreenDump;

namespace {

using namespace plant_testing;

// Each test queues its keys and clicks first and then calls Open, which runs the page until it
// returns or the script runs dry. In the second case the page stays on show, and the assertions
// read that screen. Changes to the book, the Tag List and the Search List carry over to the next
// Open in the same test.
class ViewPageTest : public PlantScreenTest {
protected:
    // Gives the record the page returned, or -1 when the script ran out, because the exception
    // skips the assignment. The start value can't be 0, since 0 is a real answer: the page returns
    // it when no plant is left.
    int32_t Open(ViewPageMode mode, int32_t record) {
        int32_t result = -1;
        finished = Run([&] { result = PlantViewPage(mode, record); });
        return result;
    }
    // The name shown on the page.
    std::string ShownName() const {
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string. For "Aster" the last letter is at index 4 and five characters are kept.
        std::string s = Row(4, 21, 70);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // Set by each Open: true when the page returned by itself, false when it was still waiting for
    // a key.
    bool finished = false;
};

// No key is queued, so the page draws itself once and stops at its first wait. Everything checked
// here is the state on opening.
TEST_F(ViewPageTest, LayoutOfTheViewMode) {
    std::vector<std::string> reference;
    for (int n = 1; n <= 14; ++n) reference.push_back("Reference line " + std::to_string(n));
    int32_t aster = Add("Aster", reference, {"Jan: sow under glass and keep the seedlings cool", "Feb:"});
    Open(ViewPageMode::View, aster);
    ASSERT_FALSE(finished);
    EXPECT_NE(Row(1).find(" View Complete Plant "), std::string::npos) << ScreenDump();
    // Frame pieces of the page in slot 14.
    const uint8_t page = ColourSlot(kColourFrame);
    ExpectFramePieces({{1, 3, TeeRight}, {1, 9, TeeRight}, {1, 23, TeeRight}, {80, 3, TeeLeft}, {80, 9, TeeLeft},
                       {80, 23, TeeLeft}, {51, 9, TeeDown}, {51, 23, TeeUp}, {1, 4, Vertical}, {80, 22, Vertical},
                       {51, 15, Vertical}, {20, 9, Horizontal}},
                      1, page);
    EXPECT_EQ(Row(4, 5, 20), "   Plant Name : ");
    EXPECT_EQ(Row(5, 5, 20), "  Description : ");
    EXPECT_EQ(Row(6, 5, 20), "         Zone : ");
    EXPECT_EQ(Row(7, 5, 20), "     Category : ");
    EXPECT_EQ(ShownName(), "Aster");
    EXPECT_EQ(Row(5, 21, 31), "About Aster");
    EXPECT_EQ(Row(6, 21, 23), "4-8");
    EXPECT_EQ(Row(7, 21, 29), "perennial");
    EXPECT_EQ(Row(8, 40, 45), "border");
    EXPECT_EQ(AttrAt(21, 4), page);
    // Twelve lines of each text, the Work Task cut to 26 characters, slot 18.
    EXPECT_EQ(Row(11, 3, 49), FitLine("Reference line 1"));
    EXPECT_EQ(Row(22, 3, 49), FitLine("Reference line 12"));
    // The range is 27 columns wide: 26 characters of text in columns 53 to 78, ending in the k of
    // "keep", and a blank in column 79.
    EXPECT_EQ(Row(11, 53, 79), "Jan: sow under glass and k ");
    EXPECT_EQ(Row(12, 53, 56), "Feb:");
    EXPECT_EQ(AttrAt(3, 11), ColourSlot(kColourTextPane));
    EXPECT_EQ(AttrAt(53, 22), ColourSlot(kColourTextPane));
    EXPECT_NE(Row(24).find("Press R or W to explode text windows"), std::string::npos);
    // The bar: ten entries, Main Menu selected.
    struct Entry { const char* label; int column, row; };
    for (Entry e : {Entry{" NotePad ", 2, 2}, Entry{" Forward ", 13, 2}, Entry{" Backward ", 24, 2},
                    Entry{" Tag ", 36, 2}, Entry{" UnTag ", 42, 2}, Entry{" Print ", 51, 2},
                    Entry{" Main Menu ", 61, 2}, Entry{" Help ", 74, 2}, Entry{" Reference ", 3, 9},
                    Entry{" Work Task ", 53, 9}}) {
        std::string label = e.label;
        EXPECT_EQ(Row(e.row, e.column, e.column + static_cast<int>(label.size()) - 1), label);
        bool selected = label == " Main Menu ";
        // A label begins with a blank, so its first cell has the plain bar colour and the cell
        // after it, the first letter, has the hot colour. Both change when the entry is selected.
        EXPECT_EQ(AttrAt(e.column, e.row), ColourSlot(selected ? kSlotBarSelected : kSlotBar)) << label;
        EXPECT_EQ(AttrAt(e.column + 1, e.row), ColourSlot(selected ? kSlotBarSelectedHot : kSlotBarHot)) << label;
    }
    // These nine cells hold the " -Tagged-" mark once the plant is tagged, so they must be blank
    // here.
    EXPECT_EQ(Row(4, 71, 79), std::string(9, ' '));
    EXPECT_EQ(ScreenStep, 7);
    EXPECT_EQ(HelpContext, "2107");
    EXPECT_EQ(Row(4, 2, 4), "   ") << "no DEBUG marks without the switch";
}

// Remove and Alter share the page but differ in title, labels and columns. Entry 4 is the mode's
// own action, where the View mode has Tag.
TEST_F(ViewPageTest, EachModeHasItsTitleBarAndStep) {
    int32_t aster = Add("Aster");
    struct Case { ViewPageMode mode; const char* title; int item; const char* entry4; int column4;
                  const char* entry2; int column2; const char* topic; };
    for (Case c : {Case{ViewPageMode::Remove, " Select Plant to Remove ", 7, " Remove ", 39, " Forward", 14, "2746"},
                   Case{ViewPageMode::Alter, " Select Plant to Alter ", 8, " Alterations ", 36, " Forward ", 13, "2866"}}) {
        // The menu item goes into the help topic as its second digit: 7 gives "2746" and 8 gives
        // "2866". It has to be set before the page opens.
        Menu.CurrentItem[kEntryPlants] = static_cast<uint8_t>(c.item);
        Open(c.mode, aster);
        ASSERT_FALSE(finished);
        EXPECT_NE(Row(1).find(c.title), std::string::npos) << ScreenDump();
        std::string e4 = c.entry4, e2 = c.entry2;
        EXPECT_EQ(Row(2, c.column4, c.column4 + static_cast<int>(e4.size()) - 1), e4);
        // The compared range is as long as the label, so " Forward" without its trailing blank
        // covers columns 14 to 21 in Remove mode, and " Forward " covers 13 to 21 in Alter mode.
        EXPECT_EQ(Row(2, c.column2, c.column2 + static_cast<int>(e2.size()) - 1), e2);
        EXPECT_EQ(Row(2, 61, 71), " Main Menu ");
        EXPECT_EQ(AttrAt(61, 2), ColourSlot(kSlotBarSelected));
        EXPECT_EQ(HelpContext, c.topic);
        EXPECT_EQ(Row(9, 3, 13), " Reference ");
    }
    // Remove mode: " Backward" at 26 without a trailing blank, Print at 50.
    Open(ViewPageMode::Remove, aster);
    EXPECT_EQ(Row(2, 26, 34), " Backward");
    EXPECT_EQ(Row(2, 50, 56), " Print ");
}

// The values 7 and 123 are the info bytes that Add gives every plant, shown right-aligned in three
// columns. The X depends on the protection flag alone, which is why an unprotected plant is opened
// as well.
TEST_F(ViewPageTest, DebugMarksShowProtectionAndInfoBytes) {
    StartOptions.Debug = true;
    int32_t guarded = Add("Guarded", {}, {}, true);
    int32_t plain = Add("Plain");
    Open(ViewPageMode::View, guarded);
    EXPECT_EQ(Row(4, 2, 4), " X ");
    EXPECT_EQ(Row(5, 2, 4), "  7");
    EXPECT_EQ(Row(6, 2, 4), "123");
    EXPECT_EQ(AttrAt(2, 4), ColourSlot(kColourMessageBox));
    Open(ViewPageMode::View, plain);
    EXPECT_EQ(Row(4, 2, 4), "   ");
}

// The book is walked in name order, not in the order of adding: Aster, Basil, Crocus. From Aster,
// Forward gives Basil and Backward wraps to Crocus; three steps forward come back to Aster, and
// two back end on Basil. An unknown letter such as z leaves the plant alone.
TEST_F(ViewPageTest, PagingKeysWalkTheBookAndWrap) {
    std::vector<int32_t> r = AddAll({"Crocus", "Aster", "Basil"});
    struct Case { std::function<void()> keys; const char* shown; };
    // Both helpers return a function that queues the key later, so that a case's input enters the
    // script just before its own Open. The key is captured by value because the helper's parameter
    // is gone by then.
    auto scan = [this](uint8_t s) { return [this, s] { Scan(s); }; };
    auto key = [this](char c) { return [this, c] { Key(c); }; };
    for (Case c : {Case{key('f'), "Basil"}, Case{key('F'), "Basil"}, Case{key('b'), "Crocus"},
                   Case{scan(kScanPgUp), "Basil"}, Case{scan(kScanPgDn), "Crocus"},
                   Case{[this] { Keys("fff"); }, "Aster"}, Case{[this] { Keys("bb"); }, "Basil"},
                   Case{key('z'), "Aster"}}) {
        c.keys();
        Open(ViewPageMode::View, r[1]);
        EXPECT_EQ(ShownName(), c.shown) << ScreenDump();
    }
    // Forward selects its entry; the selection stays there.
    Key('f');
    // A letter key runs its entry and also moves the selection to it, here from Main Menu (7) to
    // Forward (2).
    Open(ViewPageMode::View, r[1]);
    EXPECT_EQ(AttrAt(13, 2), ColourSlot(kSlotBarSelected));
    EXPECT_EQ(ScreenStep, 2);
}

// ScreenStep gives the number of the selected entry, from 1 to 10. Four Tabs from Main Menu pass
// 8, 9 and 10 and wrap to 1; Left and Shift Tab together go from 7 to 5.
TEST_F(ViewPageTest, SelectionKeysStepAndWrapAndEnterRunsTheEntry) {
    int32_t aster = Add("Aster");
    Add("Basil");
    // Main Menu is entry 7: Tab, Down and Right step on, Shift Tab, Up and Left back.
    struct Case { std::vector<uint8_t> scans; std::string chars; int selected; };
    for (const Case& c : {Case{{}, "\t", 8}, Case{{kScanDown, kScanRight}, "", 9}, Case{{}, "\t\t\t\t", 1},
                          Case{{kScanUp}, "", 6}, Case{{kScanLeft, kScanShiftTab}, "", 5}}) {
        for (uint8_t s : c.scans) Scan(s);
        Keys(c.chars);
        Open(ViewPageMode::View, aster);
        EXPECT_EQ(ScreenStep, c.selected) << c.chars << " " << c.scans.size();
    }
    // Right from Work Task (10) wraps to NotePad (1), Left back to Work Task.
    Keys("\t\t\t");
    Scan(kScanRight);
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(ScreenStep, 1);
    // Seven steps back from entry 7 pass 6, 5, 4, 3, 2 and 1, and the seventh wraps to 10.
    for (int n = 0; n < 7; ++n) Scan(kScanLeft);
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(ScreenStep, 10);
    // Backward selected, then Enter runs it.
    for (int n = 0; n < 4; ++n) Scan(kScanLeft);
    // Four steps back from 7 select entry 3, Backward. With two plants in the book, one step back
    // from Aster wraps to Basil.
    Key('\r');
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(ScreenStep, 3);
    EXPECT_EQ(ShownName(), "Basil");
}

// The page opens with Main Menu selected, so Enter alone leaves it. The record returned is that of
// the plant on show, not the one passed in: after one Forward from Aster it is Basil's.
TEST_F(ViewPageTest, EnterStraightAwayOrEscLeavesWithTheShownPlant) {
    std::vector<int32_t> r = AddAll({"Aster", "Basil", "Crocus"});
    Key('\r');
    EXPECT_EQ(Open(ViewPageMode::View, r[0]), r[0]);
    EXPECT_TRUE(finished);
    EXPECT_EQ(OpenWindowCount(), 0);
    Keys("f\x1b");
    EXPECT_EQ(Open(ViewPageMode::Remove, r[0]), r[1]);
    EXPECT_TRUE(finished);
    Keys("fm");
    EXPECT_EQ(Open(ViewPageMode::Alter, r[0]), r[1]);
    EXPECT_TRUE(finished);
    // The walk is left at the plant returned.
    int32_t next = r[1];
    std::string name = "Basil";
    // StepPlant takes the current record in next and leaves the new one there. Crocus is expected
    // because the walk stands on Basil, where the last page was left.
    StepPlant(kStepForward, next, name);
    EXPECT_EQ(next, r[2]);
}

TEST_F(ViewPageTest, OnePlantPagesOntoItself) {
    int32_t only = Add("Solitaire");
    Keys("fbf");
    Open(ViewPageMode::View, only);
    EXPECT_EQ(ShownName(), "Solitaire");
    Key('\x1b');
    EXPECT_EQ(Open(ViewPageMode::View, only), only);
}

// A click on a bar entry acts as its letter. NotePad ends at column 10 and Forward starts at 13,
// so column 12 hits neither. A button held over the text does not page, unlike in the plant list,
// where it keeps scrolling.
TEST_F(ViewPageTest, MouseClicksOnTheBarAreItsLetters) {
    std::vector<int32_t> r = AddAll({"Aster", "Basil", "Crocus"});
    ClickAt(15, 2);  // Forward
    Open(ViewPageMode::View, r[0]);
    EXPECT_EQ(ShownName(), "Basil");
    ClickAt(12, 2);  // between NotePad and Forward: nothing
    ClickAt(40, 12);  // in the text: nothing
    term->MouseDown(40, 15);  // a held button: nothing
    term->Wait(400);
    term->MouseUp();
    Open(ViewPageMode::View, r[0]);
    EXPECT_EQ(ShownName(), "Aster");
    EXPECT_EQ(ScreenStep, 7);
    ClickAt(66, 2);  // Main Menu
    EXPECT_EQ(Open(ViewPageMode::View, r[0]), r[0]);
    EXPECT_TRUE(finished);
}

// The script ends inside the viewer, so HelpContext still holds the viewer's topic. Once Esc has
// closed the viewer, the topic is the page's again and ends in 09, as Reference is entry 9.
TEST_F(ViewPageTest, TheTextWindowsOpenTheViewer) {
    int32_t aster = Add("Aster", {"Tall daisies for the back of the border"}, {"Sep: divide old clumps"});
    Key('r');
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(HelpContext, "View_R");
    EXPECT_TRUE(Shown("Tall daisies for the back of the border")) << ScreenDump();
    Keys("w");
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(HelpContext, "View_T");
    // F10 (Esc) closes the viewer and the page is whole again.
    Keys("r\x1b");
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(HelpContext, "2109");
    EXPECT_EQ(Row(11, 3, 41), "Tall daisies for the back of the border");
    // A click on the Reference title is the letter R.
    ClickAt(5, 9);
    Open(ViewPageMode::View, aster);
    EXPECT_EQ(HelpContext, "View_R");
}

// One beep is recorded as two sounds 50 ms apart, and the record adds up over the runs. Each
// refusal therefore adds two, giving 2 and then 4, and the successful UnTag at the end leaves the
// count at 4.
TEST_F(ViewPageTest, TagAndUnTagMarkThePlantAndBeepOnRefusal) {
    Config.BeeperTone = 880;
    std::vector<int32_t> r = AddAll({"Aster", "Basil"});
    Key('t');
    Open(ViewPageMode::View, r[0]);
    EXPECT_TRUE(IsTagged(r[0]));
    EXPECT_EQ(Row(4, 71, 79), " -Tagged-");
    EXPECT_EQ(AttrAt(72, 4), ColourSlot(kColourTaggedMark));
    EXPECT_EQ(TagList.Entries[0].Name, FitLine("Aster", 50));
    EXPECT_TRUE(term->Sounds().empty());
    Key('t');  // already tagged: a short beep, nothing else
    Open(ViewPageMode::View, r[0]);
    ASSERT_EQ(term->Sounds().size(), 2u);
    EXPECT_EQ(term->Sounds()[1].atMs - term->Sounds()[0].atMs, 50u);
    EXPECT_EQ(TaggedCount(), 1);
    Keys("fu");  // Basil is not tagged
    Open(ViewPageMode::View, r[0]);
    EXPECT_EQ(term->Sounds().size(), 4u);
    EXPECT_EQ(Row(4, 71, 79), std::string(9, ' '));
    Keys("u");
    Open(ViewPageMode::View, r[0]);
    EXPECT_FALSE(IsTagged(r[0]));
    EXPECT_EQ(term->Sounds().size(), 4u);
}

TEST_F(ViewPageTest, TagOnAFullTagListShowsTheMessage) {
    int32_t aster = Add("Aster");
    // Each filler has a different record number, so none is refused as already tagged and the list
    // really fills up.
    for (int n = 1; n <= kTagListSize; ++n) TagPlant(1000 + n, "Other");
    Key('t');
    Open(ViewPageMode::View, aster);
    EXPECT_NE(Row(9).find("Tag List is full"), std::string::npos) << ScreenDump();
    EXPECT_FALSE(IsTagged(aster));
}

// After a removal the page shows the plant that follows in name order, wrapping from the last to
// the first: Basil gives way to Crocus, and Dahlia to Aster.
TEST_F(ViewPageTest, RemoveAsksThenShowsTheFollowerAndUntags) {
    recorder.SetIdleLimitMs(5000);
    std::vector<int32_t> r = AddAll({"Aster", "Basil", "Crocus", "Dahlia"});
    TagPlant(r[1], "Basil");
    Keys("rn");  // No keeps everything
    Open(ViewPageMode::Remove, r[1]);
    EXPECT_TRUE(Shown("Remove this plant ?"));
    EXPECT_EQ(PlantCount(), 4);
    Keys("ry");
    Open(ViewPageMode::Remove, r[1]);
    EXPECT_TRUE(Shown("Updating Database ..."));
    EXPECT_EQ(PlantCount(), 3);
    EXPECT_FALSE(IsTagged(r[1]));
    EXPECT_EQ(ShownName(), "Crocus") << ScreenDump();
    Key('\x1b');
    EXPECT_EQ(Open(ViewPageMode::Remove, r[2]), r[2]);
    // The last plant in name order: its follower is the first.
    Keys("ry\x1b");
    EXPECT_EQ(Open(ViewPageMode::Remove, r[3]), r[0]);
}

// With equal names the record number decides the order, so the name alone can't find the follower.
// The order is Aster, r[0], r[2], r[3], Tulip.
TEST_F(ViewPageTest, RemoveAmongEqualNamesShowsTheFollower) {
    recorder.SetIdleLimitMs(5000);
    // Name order: Aster, the three roses by record number, Tulip.
    std::vector<int32_t> r = AddAll({"Rose", "Aster", "Rose", "Rose", "Tulip"});
    Keys("ry\x1b");
    EXPECT_EQ(Open(ViewPageMode::Remove, r[3]), r[4]) << "the last rose is followed by Tulip";
    Keys("ry\x1b");
    EXPECT_EQ(Open(ViewPageMode::Remove, r[0]), r[2]) << "the first rose by the next rose";
}

// The click is passed on as the letter R, which means Remove in this mode. Two Tabs from Main Menu
// pass Help and reach Reference, and Enter runs the selected entry itself instead of a letter.
TEST_F(ViewPageTest, ClickOnReferenceInRemoveModeIsRemove) {
    std::vector<int32_t> r = AddAll({"Aster", "Basil"});
    ClickAt(5, 9);
    Open(ViewPageMode::Remove, r[0]);
    EXPECT_NE(Row(12).find("Remove this plant ?"), std::string::npos) << ScreenDump();
    // Reached by moving the selection there and Enter, it is the viewer.
    Keys("\t\t\r");
    Open(ViewPageMode::Remove, r[0]);
    EXPECT_EQ(HelpContext, "View_R");
}

TEST_F(ViewPageTest, RemovingTheOnlyPlantClosesThePage) {
    recorder.SetIdleLimitMs(5000);
    int32_t only = Add("Solitaire");
    Keys("ry");
    // The result 0 says that no plant is left to show. It differs from the -1 that Open gives for
    // an unfinished page.
    EXPECT_EQ(Open(ViewPageMode::Remove, only), 0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(ViewPageTest, AProtectedPlantCanBeViewedAndTaggedButNotRemovedOrAltered) {
    int32_t guarded = Add("Guarded", {}, {}, true);
    Key('t');
    Open(ViewPageMode::View, guarded);
    EXPECT_TRUE(IsTagged(guarded));
    Key('r');
    Open(ViewPageMode::Remove, guarded);
    EXPECT_NE(Row(9).find("You can not Delete a Protected Plant"), std::string::npos) << ScreenDump();
    Keys("r ");
    Open(ViewPageMode::Remove, guarded);
    // Shown looks through the recorded screens, not just the last one, so the question must not
    // have appeared even briefly before the refusal.
    EXPECT_FALSE(Shown("Remove this plant ?"));
    EXPECT_EQ(PlantCount(), 1);
    Key('a');
    Open(ViewPageMode::Alter, guarded);
    EXPECT_NE(Row(9).find("You can not Alter a Protected Plant"), std::string::npos) << ScreenDump();
}

TEST_F(ViewPageTest, SearchListOnPagesInsideItAndRemoveEmptiesIt) {
    recorder.SetIdleLimitMs(5000);
    std::vector<int32_t> r = AddAll({"Aster", "Basil", "Crocus", "Dahlia", "Echinacea"});
    ClearSearchList();
    // The order of the indices is the order of the Search List. Basil and Echinacea stay out of
    // it, so paging must skip them although they are in the book.
    for (int i : {3, 0, 2}) (void)AddToSearchList(r[i], FitLine(i == 3 ? "Dahlia" : i == 0 ? "Aster" : "Crocus", 50));
    SearchList.On = true;
    // Search List order: Dahlia, Aster, Crocus, and round again.
    struct Case { const char* keys; const char* shown; };
    for (Case c : {Case{"f", "Crocus"}, Case{"ff", "Dahlia"}, Case{"b", "Dahlia"}, Case{"bb", "Crocus"}}) {
        Keys(c.keys);
        Open(ViewPageMode::View, r[0]);
        EXPECT_EQ(ShownName(), c.shown) << c.keys;
    }
    // Removing Aster takes it out of the Search List too; the position goes
    // to the last entry and the step back shows the one before it.
    Keys("ry");
    Open(ViewPageMode::Remove, r[0]);
    EXPECT_FALSE(InSearchList(r[0]));
    EXPECT_EQ(SearchList.Count, 2);
    EXPECT_EQ(ShownName(), "Dahlia");
    // Removes Dahlia and then Crocus, the two entries left. The page closes with 0 even though the
    // book still holds plants.
    Keys("ryry");
    EXPECT_EQ(Open(ViewPageMode::Remove, r[3]), 0);
    EXPECT_TRUE(finished) << "removing the Search List's last entry closes the page";
    EXPECT_EQ(SearchList.Count, 0);
    EXPECT_TRUE(SearchListOn());
    // PlantCount follows the Search List while that is on, so it gives 0 for the empty list.
    // Switched off, it counts the book: five plants less the three removed.
    EXPECT_EQ(PlantCount(), 0);
    SearchList.On = false;
    EXPECT_EQ(PlantCount(), 2);
}

TEST_F(ViewPageTest, AStaleCurrentPlantOpensOnTheFirstPlant) {
    std::vector<int32_t> r = AddAll({"Basil", "Aster"});
    for (int32_t stale : {0, 1, 99999}) {
        Key('\r');
        // The first plant is meant in name order: Aster, although Basil was added before it.
        EXPECT_EQ(Open(ViewPageMode::View, stale), r[1]) << stale;
    }
}

// A current plant that names no plant any more (removed, its record freed):
// the screens open on the first plant instead of reading the freed record.
TEST_F(ViewPageTest, ARemovedCurrentPlantOpensOnTheFirstPlant) {
    std::vector<int32_t> r = AddAll({"Crocus", "Basil", "Aster"});
    int32_t gone = Add("Dahlia", {"Tubers lifted in autumn"}, {"Oct: lift the tubers"});
    RemovePlant(gone);
    Key('\r');
    EXPECT_EQ(Open(ViewPageMode::View, gone), r[2]);
    Key('\r');
    EXPECT_EQ(Open(ViewPageMode::Remove, gone), r[2]);
    // The plant list opens with Forward selected, so Enter would move the highlight. Esc is needed
    // to leave it.
    Key('\x1b');
    int32_t listed = -1;
    ASSERT_TRUE(Run([&] { listed = PlantList(gone); }));
    EXPECT_EQ(listed, r[2]);
}

}  // namespace

namespace {

using namespace plant_testing;

class AlterPageTest : public PlantScreenTest {};

// Saving an alteration gives the plant a new record number, which the test can't know beforehand.
// Basil is tagged first so that its Tag List entry, which follows the change, supplies the new
// number for the later calls.
TEST_F(AlterPageTest, AlterationsOpenTheFormAndShowThePlantUnderItsNewNumber) {
    recorder.SetIdleLimitMs(5000);
    std::vector<int32_t> r = AddAll({"Aster", "Basil", "Crocus"});
    TagPlant(r[1], FitLine("Basil", 50));
    int32_t result = -1;
    // The form left without saving: the same plant, the same number.
    Keys("a\x1b\x1b");
    ASSERT_TRUE(Run([&] { result = PlantViewPage(ViewPageMode::Alter, r[1]); }));
    EXPECT_EQ(result, r[1]);
    // Saved: the plant comes back under its new record number, still tagged,
    // and paging goes on from it in name order.
    Keys("asy");
    // The script ends with the page waiting again after the save, so Run gives false and result
    // keeps its earlier value. The new number is read from the Tag List instead.
    EXPECT_FALSE(Run([&] { result = PlantViewPage(ViewPageMode::Alter, r[1]); }));
    EXPECT_TRUE(Shown("Save altered plant ?"));
    EXPECT_NE(Row(1).find(" Select Plant to Alter "), std::string::npos) << ScreenDump();
    EXPECT_EQ(Row(4, 21, 25), "Basil");
    // Still three plants: the altered record takes the place of the old one and is not added
    // beside it.
    EXPECT_EQ(PlantCount(), 3);
    EXPECT_EQ(Row(4, 71, 79), " -Tagged-");
    Key('\x1b');
    ASSERT_TRUE(Run([&] { result = PlantViewPage(ViewPageMode::Alter, TagList.Entries[0].RecordNumber); }));
    EXPECT_NE(TagList.Entries[0].RecordNumber, r[1]);
    EXPECT_EQ(result, TagList.Entries[0].RecordNumber);
    Keys("f\x1b");
    ASSERT_TRUE(Run([&] { result = PlantViewPage(ViewPageMode::Alter, TagList.Entries[0].RecordNumber); }));
    EXPECT_EQ(result, r[2]);
}

}  // namespace

namespace {

using namespace plant_testing;

int32_t printed = 0;
int helpShown = 0;

class PageHooksTest : public PlantScreenTest {
protected:
    // The base SetUp comes first, since it opens the book and installs the book's hooks. The
    // counters are cleared for each test because they live outside the fixture, where the hooks
    // can write to them without a capture.
    void SetUp() override {
        PlantScreenTest::SetUp();
        printed = 0;
        helpShown = 0;
        UiHooks.PrintPlant = [](int32_t record) { printed = record; };
        UiHooks.ShowHelp = [] { ++helpShown; };
    }
};

// Print, Help and NotePad on both screens: the printing and Help hooks get
// the plant and the call; the NotePad entry opens the NotePad or says it is off.
TEST_F(PageHooksTest, PrintHelpAndNotePadEntries) {
    std::vector<int32_t> r = AddAll({"Aster", "Basil"});
    struct Screen { const char* name; std::function<void()> open; };
    const Screen screens[] = {
        {"view", [&] { PlantViewPage(ViewPageMode::View, r[0]); }},
        {"remove", [&] { PlantViewPage(ViewPageMode::Remove, r[0]); }},
        {"alter", [&] { PlantViewPage(ViewPageMode::Alter, r[0]); }},
        {"list", [&] { PlantList(r[0]); }},
    };
    for (const Screen& s : screens) {
        printed = 0;
        helpShown = 0;
        // Forward comes first so that the printed record shows which plant the hook gets: Basil,
        // the one on show or highlighted, not Aster, on which the screen was opened.
        Keys("fph");
        Run(s.open);
        EXPECT_EQ(printed, r[1]) << s.name;
        EXPECT_EQ(helpShown, 1) << s.name;
        StartOptions.NotePadOn = true;
        Key('n');
        Run(s.open);
        EXPECT_TRUE(OnScreen("Note Pad")) << s.name << "\n" << ScreenDump();
        StartOptions.NotePadOn = false;
        Key('n');
        Run(s.open);
        EXPECT_TRUE(OnScreen("NotePad feature has been turned OFF")) << s.name;
    }
    // Unset hooks: Print and Help do nothing visible.
    UiHooks.PrintPlant = nullptr;
    UiHooks.ShowHelp = nullptr;
    Keys("ph\x1b");
    // Run gives true only if Esc is still reached, so Print and Help with empty hooks must neither
    // fail nor leave the page.
    EXPECT_TRUE(Run([&] { PlantViewPage(ViewPageMode::View, r[0]); }));
}

}  // namespace
