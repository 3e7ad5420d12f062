// The plant entry form in New and Alter mode: its layout, keys and mouse, the
// nine entry panes, saving (the name check, the disk-space check, the reset
// after a save), the working plant kept across openings and runs, Clear Slate
// and Clear Changes, Alter keeping the Tag List and Search List places, and
// the tidying of the Work Task month lines.
#include "plants/entry_form.h"

#include <gtest/gtest.h>

#include "book/book.h"
#include "book/book_export.h"
#include "book/import.h"
#include "book/plant_lists.h"
#include "book/plant_scan.h"
#include "common/config.h"
#include "plants/entry_panes.h"
#include "plants/plant_page.h"
#include "screen/plants/entry_fixture.h"
#include "shell/startup.h"
#include "support/temp_home.h"
#include "texts/editor_files.h"

namespace {

using namespace entry_testing;
using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;

constexpr uint16_t kAltS = 0x1F00;

std::vector<std::string> helpSeen;
void RecordHelp() { helpSeen.push_back(HelpContext); }

std::string Padded(const std::string& text, size_t width) {
    std::string t = text;
    t.resize(width, ' ');
    return t;
}

class EntryFormTest : public EntryScreenTest {
protected:
    void SetUp() override {
        EntryScreenTest::SetUp();
        ClearBuffer(NewReferenceBuffer);
        ClearBuffer(NewWorkTaskBuffer);
        helpSeen.clear();
        UiHooks.ShowHelp = RecordHelp;
    }
    // Opens the form on the scripted keys; true when it returned (rather than
    // running out of keys while open).
    bool Run(int32_t alterRecord, int32_t current, int32_t& returned) {
        try {
            returned = PlantEntryForm(alterRecord, current);
            return true;
        } catch (const plat::ScriptExhausted&) {
            return false;
        }
    }
    int32_t RunToEnd(int32_t alterRecord, int32_t current) {
        int32_t r = -1;
        EXPECT_TRUE(Run(alterRecord, current, r)) << testing_support::ScreenDump();
        return r;
    }
    void RunUntilIdle(int32_t alterRecord = 0, int32_t current = 0) {
        int32_t r = -1;
        EXPECT_FALSE(Run(alterRecord, current, r)) << "the form closed";
    }
    PlantRecord Working() {
        RecordImage image{};
        std::copy(Config.WorkingPlant.begin(), Config.WorkingPlant.end(), image.begin());
        return PlantRecordFromImage(image, false);
    }
    // The bar entry at (column, row) is drawn highlighted.
    bool Highlighted(int column, int row) { return AttrAt(column, row) == ColourSlot(kColourMenuSelected); }
    // How long the Please Wait box stood on the screen (virtual milliseconds),
    // up to the next screen shown or, when none came, to now.
    uint32_t PleaseWaitShownMs() {
        const std::vector<ui_testing::Snapshot>& shots = recorder.snapshots;
        for (size_t i = 0; i < shots.size(); ++i) {
            if (ui_testing::ScreenRowText(shots[i].screen, 13).find("Updating Tendril ...") == std::string::npos)
                continue;
            for (size_t j = i + 1; j < shots.size(); ++j)
                if (ui_testing::ScreenRowText(shots[j].screen, 13).find("Updating Tendril ...") == std::string::npos)
                    return shots[j].atMs - shots[i].atMs;
            return recorder.NowMs() - shots[i].atMs;  // closed as the form closed
        }
        ADD_FAILURE() << "the Please Wait box did not show";
        return 0;
    }
    // Yes to the question, then the Please Wait box's three seconds pass.
    void Yes() {
        Type("y");
        recorder.Wait(3500);
    }
};

TEST_F(EntryFormTest, NewModeLayout) {
    RunUntilIdle();
    EXPECT_NE(RowText(1).find(" Enter New Plant "), std::string::npos);
    struct Entry {
        const char* label;
        int column, row;
    } entries[] = {{" NotePad ", 2, 2},       {" Clear Slate ", 19, 2}, {" Save ", 39, 2},
                   {" Main Menu ", 55, 2},    {" Help ", 74, 2},        {" Plant Name : ", 7, 4},
                   {" Reference ", 3, 9},     {" Work Task ", 53, 9}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.label);
        const std::string label = e.label;
        EXPECT_EQ(RowText(e.row, e.column, e.column + static_cast<int>(label.size()) - 1), label);
        const bool selected = label == " Plant Name : ";
        EXPECT_EQ(AttrAt(e.column, e.row), ColourSlot(selected ? kColourMenuSelected : kColourMenu));
        EXPECT_EQ(AttrAt(e.column + 1, e.row), ColourSlot(selected ? kColourMenuSelectedHot : kColourMenuHot));
    }
    EXPECT_EQ(RowText(2, 12, 18), std::string(7, ' '));
    EXPECT_EQ(RowText(2, 67, 72), std::string(6, ' '));
    EXPECT_EQ(RowText(5, 5, 20), "  Description : ");
    EXPECT_EQ(CharAt(51, 9), FrameChar(TeeDown, 1));
    EXPECT_EQ(CharAt(51, 23), FrameChar(TeeUp, 1));
    // A working plant of zero bytes shows as an empty form.
    for (const FieldPlace& p : kPlantFieldPlaces) {
        EXPECT_EQ(RowText(p.Row, p.Column, p.Column + p.Width - 1), Fills(p.Width));
        EXPECT_EQ(AttrAt(p.Column, p.Row), ColourSlot(kColourFrame));
    }
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(RowText(10 + m, 53, 56), MonthLabels[static_cast<size_t>(m - 1)]);
        EXPECT_EQ(AttrAt(53, 10 + m), ColourSlot(kColourTextPane));
    }
    EXPECT_NE(RowText(24).find("Press R or W to explode text windows, P to enter Plant Name"), std::string::npos);
    EXPECT_EQ(HelpContext, "2606");
    EXPECT_EQ(ScreenStep, 6);
}

TEST_F(EntryFormTest, BarKeysStepAndWrap) {
    struct Case {
        const char* what;
        std::vector<uint8_t> scans;  // 0: Tab
        int column, row;
    } cases[] = {
        {"Tab", {0}, 3, 9},
        {"Down", {kScanDown}, 3, 9},
        {"Right", {kScanRight}, 3, 9},
        {"Up", {kScanUp}, 74, 2},
        {"Left", {kScanLeft}, 74, 2},
        {"Tab three times wraps from 8 to 1", {0, 0, 0}, 2, 2},
        {"Up six times wraps from 1 to 8", {kScanUp, kScanUp, kScanUp, kScanUp, kScanUp, kScanUp}, 53, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScreenState();
        InitVideo();
        for (uint8_t s : c.scans) s == 0 ? Tab() : PressExtended(s);
        RunUntilIdle();
        EXPECT_TRUE(Highlighted(c.column, c.row));
        EXPECT_FALSE(Highlighted(7, 4));
    }
}

TEST_F(EntryFormTest, SavingANewPlantEmptiesTheFormAndMakesThePlantCurrent) {
    Add("Aster");
    Add("Zinnia");
    Type("p");
    Type("rosa rugosa");
    Tab();
    Type("beach rose");
    Tab();
    Type("4-8");
    Tab();
    Press(kAltC);  // african violets, then annuals
    PressExtended(kScanDown);
    Enter();
    Tab();
    Type("Shrub");
    Esc();
    Type("s");
    Yes();
    Esc();
    const int32_t r = RunToEnd(0, 7);
    ASSERT_GT(r, 1);
    EXPECT_TRUE(ShownInRow(12, "Save new plant ?"));
    EXPECT_TRUE(ShownInRow(13, "Updating Tendril ..."));
    EXPECT_GE(PleaseWaitShownMs(), 3000u);
    EXPECT_EQ(PlantCount(), 3);
    PlantRecord p;
    ReadPlant(p, r);
    EXPECT_EQ(p.PlantName, Padded("Rosa rugosa", 50));
    EXPECT_EQ(p.Description, Padded("Beach rose", 50));
    EXPECT_EQ(p.Zone, Padded("4-8", 20));
    EXPECT_EQ(p.Categories[0], Padded("annuals", 16));
    EXPECT_EQ(p.Categories[1], Padded("shrub", 16));
    // The position is on the new plant: the next one in name order is Zinnia.
    int32_t next = r;
    std::string name = p.PlantName;
    StepPlant(kStepForward, next, name);
    EXPECT_EQ(name.substr(0, 6), "Zinnia");
    // The working plant is empty again.
    PlantRecord w = Working();
    EXPECT_EQ(w.PlantName, Fills(50));
    EXPECT_EQ(w.Categories[1], Fills(16));
}

TEST_F(EntryFormTest, AfterASaveThePlantNameEntryAndPaneOneAreCurrent) {
    Type("p");
    Type("first");
    Tab(4);  // pane 5
    Esc();
    Type("s");
    Yes();
    Enter();  // runs the selected entry: the panes, from pane 1
    Type("second");
    Esc();
    RunUntilIdle();
    EXPECT_EQ(PlantCount(), 1);
    EXPECT_EQ(Working().PlantName, Shown("second", 50));
    EXPECT_EQ(Working().Categories[1], Fills(16));
}

TEST_F(EntryFormTest, BlankNamesAreRefused) {
    struct Case {
        const char* what;
        std::string typed;
    } cases[] = {{"empty", ""}, {"only spaces", "   "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.snapshots.clear();
        Type("p");
        Type(c.typed);
        Tab();
        Type("a description");
        Esc();
        Type("s");
        Type(" ");  // past the message
        Esc();
        RunToEnd(0, 0);
        EXPECT_TRUE(ShownInRow(9, "Name can not be blank"));
        EXPECT_FALSE(ShownInRow(12, "Save new plant ?"));
        EXPECT_EQ(PlantCount(), 0);
        EXPECT_EQ(Working().Description, Shown("a description", 50)) << "the form is unchanged";
        EmptyWorkingPlant();
    }
}

// Letters of the upper half are stored as typed; but a name or category that
// begins with one would sort past the end of its index, so the save refuses
// it with a message naming the letter (help: the field's topic), adds nothing
// and keeps the form as typed.
TEST_F(EntryFormTest, UpperHalfLettersAreStoredButNeverBeginAName) {
    struct Case {
        const char* what;
        std::string name, category, message, help;
    } cases[] = {
        {"name", "\x90" "chinac\x82" "e", "", "Name can not begin with \x90", "2606N"},
        {"category", "Onion", "\x82" "chalote", "Category can not begin with \x82", "2606C"},
    };
    UiHooks.HelpTextLoaded = [] { return true; };  // F1 in the box shows its help
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.snapshots.clear();
        helpSeen.clear();
        Type("p");
        Type(c.name);
        Tab(3);
        Type(c.category);
        Esc();
        Type("s");
        PressExtended(kScanF1);
        Type(" ");  // past the message
        Esc();
        RunToEnd(0, 0);
        EXPECT_TRUE(ShownInRow(9, c.message));
        EXPECT_EQ(helpSeen, std::vector<std::string>{c.help});
        EXPECT_FALSE(ShownInRow(12, "Save new plant ?"));
        EXPECT_EQ(PlantCount(), 0);
        EXPECT_EQ(Working().PlantName, Shown(c.name, 50)) << "the form is unchanged";
        EXPECT_EQ(Working().Categories[0], Shown(c.category, 16));
        EmptyWorkingPlant();
    }
    Type("p");
    Type("H\x82m\x82rocalle \x9a \xab");
    Tab(3);
    Type("vivaces \x82t\x82");
    Esc();
    Type("s");
    Yes();
    Esc();
    const int32_t r = RunToEnd(0, 0);
    ASSERT_EQ(PlantCount(), 1);
    PlantRecord p;
    ReadPlant(p, r);
    EXPECT_EQ(p.PlantName, Padded("H\x82m\x82rocalle \x9a \xab", 50));
    EXPECT_EQ(p.Categories[0], Padded("vivaces \x82t\x82", 16));
}

// The free space is measured again when the save is asked for: the drive may
// have filled (or emptied) since the last add. A book drive that reports no
// room (here one that is not ready) refuses the save however the last
// measurement went; one with room takes it.
TEST_F(EntryFormTest, TheSaveMeasuresTheDiskSpaceAgain) {
    struct Case {
        const char* what;
        const char* bookPath;
        bool measuredBefore;
        bool saved;
    } cases[] = {
        {"full now, room at the last add", "Q:\\", true, false},
        {"room now, full at the last add", "C:\\", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.snapshots.clear();
        Type("p");
        Type("Crocus");
        Esc();
        Type("s");
        Type("y");
        if (c.saved)
            recorder.Wait(3500);
        else
            Type(" ");  // past the message
        Esc();
        BookSlot[1].Path = c.bookPath;
        DiskSpaceOk = c.measuredBefore;
        const int32_t before = PlantCount();
        RunToEnd(0, 0);
        BookSlot[1].Path = "C:\\";
        EXPECT_TRUE(ShownInRow(12, "Save new plant ?")) << "the question comes before the space is tested";
        EXPECT_EQ(ShownInRow(9, "Insufficient disk space, can not add more Plants"), !c.saved);
        EXPECT_EQ(ShownInRow(13, "Updating Tendril ..."), c.saved);
        EXPECT_EQ(PlantCount(), before + (c.saved ? 1 : 0));
        EXPECT_EQ(Working().PlantName, c.saved ? Fills(50) : Shown("Crocus", 50)) << "the form keeps what was typed";
    }
}

TEST_F(EntryFormTest, NoAnswersNothing) {
    Type("p");
    Type("Crocus");
    Esc();
    Type("s");
    Type("n");
    Esc();
    RunToEnd(0, 0);
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_EQ(Working().PlantName, Shown("Crocus", 50));
}

TEST_F(EntryFormTest, TheUnsavedPlantComesBackAfterARestart) {
    Type("p");
    Type("Dahlia");
    Tab(3);
    Type("tubers");
    Esc();
    Type("r");
    Type("Lift in autumn");
    PressExtended(kScanF10);
    Esc();
    RunToEnd(0, 0);
    ASSERT_EQ(SaveConfiguration(), 0);
    SaveEditorTexts();
    // A new run: the settings and the New Plant texts read back from disk.
    Config = ConfigRecord{};
    ClearBuffer(NewReferenceBuffer);
    LoadConfiguration();
    LoadEditorText(NewReferenceBuffer);
    ResetScreenState();
    InitVideo();
    RunUntilIdle();
    EXPECT_EQ(RowText(4, 21, 70), Shown("Dahlia", 50));
    EXPECT_EQ(RowText(7, 21, 36), Shown("tubers", 16));
    EXPECT_EQ(RowText(11, 3, 49), Padded("Lift in autumn", 47));
}

// Alt S typed in the middle of a field saves the settings with what the field
// holds so far; the quit question (Alt Q) saves through the same step.
TEST_F(EntryFormTest, SavingFilesFromInsideAFieldKeepsWhatIsTyped) {
    UiHooks.SaveAllFiles = &SaveAllFiles;
    Type("p");
    Type("Lost");
    Tab();
    Type("typed before the save");
    Press(kAltS);
    Type("y");
    recorder.Wait(3500);
    RunUntilIdle();
    EXPECT_TRUE(ShownInRow(12, "Save files to disk ?"));
    Config = ConfigRecord{};
    LoadConfiguration();
    EXPECT_EQ(Working().PlantName, Shown("Lost", 50));
    EXPECT_EQ(Working().Description, Shown("typed before the save", 50));
    // Once the form has closed the step leaves the working plant alone.
    EmptyWorkingPlant();
    KeepOpenWorkingPlant();
    EXPECT_EQ(Working().PlantName, Fills(50));
}

// The working plant lies at offset 40 of TENDRIL.CFG as a plain 242-byte
// plant record in display form; its texts are TENDRIL.M01 and TENDRIL.M02.
// Read back and left unchanged, all three are written again byte for byte.
TEST_F(EntryFormTest, TheWorkingPlantOnDiskByteForByte) {
    Type("p");
    Type("Dahlia");
    Tab();
    Type("Tall");
    Tab();
    Type("8");
    Tab();
    Type("tubers");
    Esc();
    Type("r");
    Type("Lift in autumn");
    PressExtended(kScanF10);
    Type("w");
    Type("Lift");
    PressExtended(kScanF10);
    Esc();
    RunToEnd(0, 0);
    ASSERT_EQ(SaveConfiguration(), 0);
    SaveEditorTexts();

    std::string plant(242, '\0');
    auto field = [&](size_t at, size_t width, const std::string& text) {
        plant[at] = static_cast<char>(width);
        plant.replace(at + 1, width, Shown(text, width));
    };
    field(5, 50, "Dahlia");
    field(56, 50, "Tall");
    field(107, 20, "8");
    field(128, 16, "tubers");
    for (size_t at : {145u, 162u, 179u, 196u, 213u}) field(at, 16, "");
    const std::string cfg = testing_support::ReadHostFile(HostFile("TENDRIL.CFG"));
    ASSERT_EQ(cfg.size(), 2533u);
    EXPECT_EQ(cfg.substr(40, 242), plant);

    const std::string crlf = "\r\n", end = "\x1A\r\n";
    const std::string m01 = testing_support::ReadHostFile(HostFile("TENDRIL.M01"));
    EXPECT_EQ(m01, Padded("Lift in autumn", 47) + crlf + end);
    std::string m02 = Padded("Jan: Lift", 47) + crlf;
    for (size_t m = 1; m < 12; ++m) m02 += Padded(MonthLabels[m], 47) + crlf;
    const std::string m02File = testing_support::ReadHostFile(HostFile("TENDRIL.M02"));
    EXPECT_EQ(m02File, m02 + end);

    // A new run: read, opened, left, saved again.
    Config = ConfigRecord{};
    ClearBuffer(NewReferenceBuffer);
    ClearBuffer(NewWorkTaskBuffer);
    LoadConfiguration();
    LoadEditorText(NewReferenceBuffer);
    LoadEditorText(NewWorkTaskBuffer);
    ResetScreenState();
    InitVideo();
    Type("p");
    Esc();
    Esc();
    RunToEnd(0, 0);
    ASSERT_EQ(SaveConfiguration(), 0);
    SaveEditorTexts();
    EXPECT_EQ(testing_support::ReadHostFile(HostFile("TENDRIL.CFG")).substr(0, 2334), cfg.substr(0, 2334));
    EXPECT_EQ(testing_support::ReadHostFile(HostFile("TENDRIL.M01")), m01);
    EXPECT_EQ(testing_support::ReadHostFile(HostFile("TENDRIL.M02")), m02File);
}

TEST_F(EntryFormTest, ClearSlateEmptiesTheFormAndItsTexts) {
    Type("p");
    Type("Dahlia");
    Esc();
    Type("r");
    Type("note");
    PressExtended(kScanF10);
    Type("c");
    Type("y");
    RunUntilIdle();
    EXPECT_TRUE(ShownInRow(12, " Clear Slate ?"));
    EXPECT_EQ(RowText(4, 21, 70), Fills(50));
    EXPECT_EQ(RowText(11, 3, 49), std::string(47, ' '));
    EXPECT_EQ(Working().PlantName, Fills(50));
    EXPECT_EQ(LastUsedLine(NewReferenceBuffer), 0);
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 1), Padded("Jan:", 47));
}

TEST_F(EntryFormTest, PanesLayoutHelpAndResume) {
    Type("p");
    PressExtended(kScanF1);
    Tab();
    PressExtended(kScanF1);
    Tab();
    PressExtended(kScanF1);
    Tab();
    PressExtended(kScanF1);
    Tab();  // pane 5
    Esc();
    RunUntilIdle();
    EXPECT_EQ(helpSeen, (std::vector<std::string>{"2606N", "2606D", "2606Z", "2606C"}));
    // While the panes were open every field was drawn in slot 16.
    bool sawPaneSlot = false;
    for (const ui_testing::Snapshot& s : recorder.snapshots) {
        bool all = true;
        for (const FieldPlace& p : kPlantFieldPlaces)
            all = all && s.screen[p.Row - 1][p.Column - 1].attr == ColourSlot(kColourFieldLabel);
        sawPaneSlot = sawPaneSlot || all;
    }
    EXPECT_TRUE(sawPaneSlot);
    EXPECT_TRUE(ShownInRow(24, "Press <Alt C> for Category listing, press ESC exit pane"));
    // Back in the form: the fields in slot 14 again.
    for (const FieldPlace& p : kPlantFieldPlaces) EXPECT_EQ(AttrAt(p.Column, p.Row), ColourSlot(kColourFrame));
    ResetScreenState();
    InitVideo();
    // Opening again starts in pane 1.
    Type("p");
    Type("n");
    Esc();
    RunUntilIdle();
    EXPECT_EQ(Working().PlantName, Shown("n", 50));
}

TEST_F(EntryFormTest, EscInPaneFiveThenPlantNameResumesThere) {
    Type("p");
    Tab(4);
    Esc();
    Type("p");
    Type("q");
    Esc();
    Esc();
    RunToEnd(0, 0);
    EXPECT_EQ(Working().Categories[1], Shown("q", 16));
    EXPECT_EQ(Working().PlantName, Fills(50));
}

TEST_F(EntryFormTest, MouseOnTheBar) {
    recorder.Wait(100);
    recorder.Click(30, 15);  // nothing there
    recorder.Wait(100);
    recorder.Click(21, 4);  // " Plant Name : " ends at column 20; its column plus length is 21
    Type("Zed");
    recorder.Wait(100);
    recorder.Click(60, 20);  // a click ends the panes like Esc
    recorder.Wait(100);
    recorder.Click(45, 2);  // just after " Save "
    Type("n");
    recorder.Wait(100);
    recorder.Click(60, 2);  // " Main Menu "
    RunToEnd(0, 0);
    EXPECT_EQ(Working().PlantName, Shown("Zed", 50));
    EXPECT_TRUE(ShownInRow(12, "Save new plant ?"));
    EXPECT_EQ(PlantCount(), 0);
}

TEST_F(EntryFormTest, NotePadAndHelpEntries) {
    StartOptions.NotePadOn = false;
    // The help topic is that of the entry selected when the key came.
    Type("h");
    Type("n");
    Type(" ");  // past the message
    Type("h");
    RunUntilIdle();
    EXPECT_TRUE(ShownInRow(9, "NotePad feature has been turned OFF"));
    EXPECT_EQ(helpSeen, (std::vector<std::string>{"2606", "2601"}));
}

TEST_F(EntryFormTest, WorkTaskEditTidiesTheMonthLines) {
    SetLine(NewWorkTaskBuffer, 1, "Jan:Prune");
    SetLine(NewWorkTaskBuffer, 13, "extra");
    Type("w");
    PressExtended(kScanF10);
    RunUntilIdle();
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 1), Padded("Jan: Prune", 47));
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 13), Padded("     extra", 47));
    EXPECT_EQ(RowText(11, 53, 62), "Jan: Prune");
}

// As the program starts, the New Plant form's Work Task cursor stands where
// January's task goes: it stood in column 1, so the first task typed pushed
// "Jan:" aside, and the tidy then made the line an indented line of no month.
TEST_F(EntryFormTest, AtStartTheWorkTaskCursorStandsAfterTheJanuaryLabel) {
    SaveEditorTexts();
    SetupEditorTexts();
    ASSERT_EQ(LineOf(NewWorkTaskBuffer, 1), Padded("Jan:", 47));
    Type("w");
    Type("Prune");
    PressExtended(kScanF10);
    RunUntilIdle();
    EXPECT_EQ(LineOf(NewWorkTaskBuffer, 1), Padded("Jan: Prune", 47));
    EXPECT_EQ(RowText(11, 53, 62), "Jan: Prune");
}

class AlterFormTest : public EntryFormTest {
protected:
    void SetUp() override {
        EntryFormTest::SetUp();
        Menu.CurrentItem[kEntryPlants] = 8;
        a = Add("Aster", {"aster reference"}, {"Jan: divide"}, {"perennial"});
        b = Add("Bellis", {"bellis reference"}, {"Mar: sow"});
        c = Add("Crocus");
    }
    // Changes the description of the plant and saves; returns the new number.
    int32_t AlterDescription(int32_t record, const std::string& description) {
        Type("p");
        Tab();
        Press(25);  // Ctrl Y
        Type(description);
        Esc();
        Type("s");
        Yes();
        return RunToEnd(record, record);
    }
    int32_t a = 0, b = 0, c = 0;
};

TEST_F(AlterFormTest, LayoutOverTheViewPage) {
    // The view page's frame and a mark it left stand under the form.
    DrawPlantPageFrame();
    WriteAbsolute(30, 2, 0x1F, "Backward");
    RunUntilIdle(b, b);
    EXPECT_NE(RowText(1).find(" Alter existing Plant "), std::string::npos);
    EXPECT_EQ(RowText(2, 19, 33), " Clear Changes ");
    EXPECT_EQ(RowText(2, 34, 38), std::string(5, ' ')) << "row 2 blanked from column 12 to 72";
    EXPECT_EQ(RowText(4, 21, 70), Shown("Bellis", 50));
    EXPECT_EQ(RowText(5, 21, 70), Shown("A plant called Bellis", 50));
    EXPECT_EQ(RowText(11, 3, 49), Padded("bellis reference", 47));
    EXPECT_EQ(RowText(11, 53, 60), "Mar: sow");
    EXPECT_EQ(HelpContext, "2856");
}

TEST_F(AlterFormTest, AlterKeepsTagListAndSearchListPlaces) {
    TagPlant(c, "Crocus");
    TagPlant(b, "Bellis");
    TagPlant(a, "Aster");
    ClearSearchList();
    ASSERT_EQ(AddToSearchList(a, "Aster"), ListOutcome::Done);
    ASSERT_EQ(AddToSearchList(b, "Bellis"), ListOutcome::Done);
    ASSERT_EQ(AddToSearchList(c, "Crocus"), ListOutcome::Done);
    SearchList.On = true;
    SearchList.Position = 2;
    const int32_t r = AlterDescription(b, "Daisy of the lawn");
    EXPECT_NE(r, b);
    EXPECT_EQ(OpenWindowCount(), 0) << "the form closed";
    EXPECT_TRUE(ShownInRow(12, "Save altered plant ?"));
    EXPECT_GE(PleaseWaitShownMs(), 3000u);
    SearchList.On = false;
    EXPECT_EQ(PlantCount(), 3);
    PlantRecord p;
    const PlantTexts texts = ReadPlant(p, r);
    EXPECT_EQ(p.PlantName, Padded("Bellis", 50));
    EXPECT_EQ(p.Description, Padded("Daisy of the lawn", 50));
    EXPECT_EQ(texts, MakeTexts({"bellis reference"}, {"Mar: sow"})) << "texts kept";
    EXPECT_EQ(TagList.Entries[0].RecordNumber, c);
    EXPECT_EQ(TagList.Entries[1].RecordNumber, r);
    EXPECT_EQ(TagList.Entries[1].Name, Padded("Bellis", 50));
    EXPECT_EQ(TagList.Entries[2].RecordNumber, a);
    EXPECT_FALSE(IsTagged(b));
    EXPECT_EQ(SearchList.Count, 3);
    EXPECT_EQ(SearchList.Entries[1].RecordNumber, r);
    EXPECT_EQ(SearchList.Entries[1].Name, Padded("Bellis", 50));
    EXPECT_EQ(SearchList.Position, 2) << "paging stays on the altered plant";
}

TEST_F(AlterFormTest, AlterLeavesThePositionOnTheNewPlant) {
    const int32_t r = AlterDescription(b, "changed");
    int32_t next = r;
    std::string name;
    StepPlant(kStepForward, next, name);
    EXPECT_EQ(next, c);
    StepPlant(kStepBackward, next, name);
    EXPECT_EQ(next, r);
}

TEST_F(AlterFormTest, ClearChangesBringsBackThePlantAsStored) {
    Type("r");
    Type("XYZ ");
    PressExtended(kScanF10);
    Type("p");
    Tab();
    Press(25);
    Type("changed");
    Esc();
    Type("c");
    Type("y");
    RunUntilIdle(a, a);
    EXPECT_TRUE(ShownInRow(12, " Clear Changes ?"));
    EXPECT_EQ(RowText(5, 21, 70), Shown("A plant called Aster", 50));
    EXPECT_EQ(LineOf(ReferenceViewBuffer, 1), Padded("aster reference", 47));
    EXPECT_EQ(RowText(11, 3, 49), Padded("aster reference", 47));
}

TEST_F(AlterFormTest, LeavingWithoutSavingChangesNothing) {
    Type("p");
    Tab();
    Press(25);
    Type("changed");
    Esc();
    Esc();
    EXPECT_EQ(RunToEnd(a, a), a);
    PlantRecord p;
    ReadPlant(p, a);
    EXPECT_EQ(p.Description, Padded("A plant called Aster", 50));
}

// A Work Task of fewer than twelve lines, as tendril-import or an older book
// leaves one: the form shows its lines and the labels of the months after
// them, none blanked, and an alteration that changes nothing keeps every
// character of both texts, so the export gives back the three lines.
TEST_F(AlterFormTest, AnUnchangedAlterationKeepsAShortWorkTaskAsStored) {
    const std::string file = "<1>\r\nDianthus\r\nPinks\r\n5-9\r\nperennial:\r\n<2>\r\n"
                             "Jan: order seed\r\nFeb:\r\nMar: sow\r\n<3>\r\nScented.\r\n\r\n";
    ASSERT_EQ(ImportTaggedPlants(file).Added, 1);
    int32_t d = 0;
    std::string name;
    FirstPlant(d, name);
    while (name.rfind("Dianthus", 0) != 0) StepPlant(kStepForward, d, name);
    auto characters = [](int32_t record, bool workTask) {
        PlantRecord p;
        ReadPlant(p, record);
        PlantScanRecord scan;
        StartPlantScan(scan);
        ScannedText text;
        ScanTextCharacters(scan, workTask ? p.WorkTaskHead : p.ReferenceHead, workTask, text);
        std::string chars(text.Characters());
        EndPlantScan(scan);
        return chars;
    };
    const std::string workTaskBefore = characters(d, true), referenceBefore = characters(d, false);
    ASSERT_EQ(workTaskBefore, "Jan: order seed\rFeb:\rMar: sow\r");

    Type("s");
    Yes();
    const int32_t altered = RunToEnd(d, d);
    EXPECT_TRUE(ShownInRow(12, "Save altered plant ?"));
    ASSERT_NE(altered, d);
    // The form as it first stood: the three lines, then April to December.
    const ui_testing::Snapshot* form = nullptr;
    for (const ui_testing::Snapshot& shot : recorder.snapshots)
        if (!form && ui_testing::ScreenRowText(shot.screen, 1).find("Alter existing Plant") != std::string::npos)
            form = &shot;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ui_testing::ScreenRowText(form->screen, 11, 53, 67), "Jan: order seed");
    EXPECT_EQ(ui_testing::ScreenRowText(form->screen, 13, 53, 60), "Mar: sow");
    for (int m = 2; m <= 12; m += m == 2 ? 2 : 1)
        EXPECT_EQ(ui_testing::ScreenRowText(form->screen, 10 + m, 53, 56), MonthLabels[static_cast<size_t>(m - 1)]) << m;
    EXPECT_EQ(characters(altered, true), workTaskBefore) << "every byte of the Work Task as it was";
    EXPECT_EQ(characters(altered, false), referenceBefore);
    const std::string exported = ExportBook(false).Text;
    EXPECT_NE(exported.find("<2>\r\nJan: order seed" + std::string(32, ' ') + "\r\nFeb:" + std::string(43, ' ') +
                            "\r\nMar: sow" + std::string(39, ' ') + "\r\n<3>\r\n"),
              std::string::npos)
        << exported;
}

TEST(TidyWorkTaskLines, MonthLinesAndFollowOnLines) {
    const std::string full(47, 'A');
    struct Case {
        std::string line, tidied;
    } cases[] = {
        {"Jan:Prune", "Jan: Prune"},
        {"Feb: Feed", "Feb: Feed"},
        {"Dec:", "Dec:"},
        {"jan:prune", "     jan:prune"},
        {"JAN: prune", "     JAN: prune"},
        {"Prune again", "     Prune again"},
        {"  two blanks", "       two blanks"},
        {"     indented", "     indented"},
        // A line with no room at its end for the blanks is left as it is:
        // tidied, it lost its last characters.
        {full, full},
        {"Mar:" + std::string(43, 'x'), "Mar:" + std::string(43, 'x')},
        {std::string(42, 'r'), "     " + std::string(42, 'r')},
        {std::string(43, 'r'), std::string(43, 'r')},
        {"Apr:" + std::string(42, 'x'), "Apr: " + std::string(42, 'x')},
    };
    EditorBuffer b;
    b.Title = " Work Task ";
    b.MonthLayout = true;
    b.Lines.assign(255, BlankLine);
    int n = 1;
    for (const Case& c : cases) {
        SetLine(b, n, c.line);
        n += 2;  // a blank line between, which stays blank
    }
    TidyWorkTaskLines(b);
    n = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(LineOf(b, n), FitLine(c.tidied)) << "from: " << c.line;
        EXPECT_EQ(LineOf(b, n + 1), BlankLine);
        n += 2;
    }
}

}  // namespace
