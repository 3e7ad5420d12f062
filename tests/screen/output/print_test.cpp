// Printouts against hand-written pages: one plant with and without texts,
// three plants with and without form feeds, the 58-line break, the Quick
// Guide's page rule, long lines, the control code once per job; the printer
// error box; the stop question.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "output/print.h"
#include "output_fixture.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "shell/menu.h"
#include "shell/wiring.h"

using namespace output_testing;
using testing_support::RowText;

namespace {

class PrintTest : public OutputTest {
protected:
    // The Rose of the tests: categories 1 and 3 set, both texts.
    int32_t AddRose() {
        return Add("Rose", {"Loves sun.", "", "Feed in spring."}, {"Jan: prune", "Feb:", "Mar: feed"},
                   {"Shrubs", "", "Roses"});
    }
    std::vector<std::string> RoseBody() const {
        return Join({FieldLines("Rose"),
                     {"   Category : shrubs          ",
                      "              roses           ",
                      "",
                      "Work Task ",
                      "",
                      Pad("Jan: prune", 47),
                      Pad("Feb:", 47),
                      Pad("Mar: feed", 47),
                      // The view buffer is laid out by month: below the stored
                      // text, the months keep their labels, none blanked.
                      Pad("Apr:", 47), Pad("May:", 47), Pad("Jun:", 47), Pad("Jul:", 47), Pad("Aug:", 47),
                      Pad("Sep:", 47), Pad("Oct:", 47), Pad("Nov:", 47), Pad("Dec:", 47),
                      "",
                      "",
                      "Reference ",
                      "",
                      Pad("Loves sun.", 47),
                      Pad("", 47),
                      Pad("Feed in spring.", 47),
                      ""}});
    }
};

TEST_F(PrintTest, OnePlantWithTextsAndCategoriesOneAndThree) {
    Config.FormFeed = true;
    Config.PrinterCode = "\x1b" "E";
    int32_t rose = AddRose();
    term->Char('Y');
    PrintPlant(rose);
    EXPECT_EQ(Printed(), "\x1b" "E" + PrintedLines(Join({Header(1), RoseBody()})) + "\f\r\n");
    EXPECT_TRUE(ShownAnywhere("Printing Plant"));
    EXPECT_FALSE(plat::PrinterJobOpen());
}

TEST_F(PrintTest, OnePlantWithoutTextsNamesTheMissingTexts) {
    Config.FormFeed = false;
    int32_t bare = Add("Bare");
    term->Char('Y');
    PrintPlant(bare);
    EXPECT_EQ(Printed(), PrintedLines(Join({Header(1), TextlessBody("Bare")})));
}

TEST_F(PrintTest, ThreePlantsRunOnWithoutFormFeedAndOneFeedEachWithIt) {
    Config.PrinterCode = "@@";
    Add("Aster");
    Add("Birch");
    Add("Crocus");
    for (bool formFeed : {false, true}) {
        SCOPED_TRACE(formFeed ? "form feed on" : "form feed off");
        std::remove(printerFile.c_str());
        Config.FormFeed = formFeed;
        const std::string ff = formFeed ? "\f\r\n" : "";
        term->Char('Y');
        KeyLater();
        PrintPlants(1);
        EXPECT_EQ(Printed(), "@@" + PrintedLines(Join({Header(1), TextlessBody("Aster")})) + ff +
                                 PrintedLines(Join({Header(2), TextlessBody("Birch")})) + ff +
                                 PrintedLines(Join({Header(3), TextlessBody("Crocus")})) + ff);
        EXPECT_TRUE(ShownAnywhere("Printing Complete"));
    }
}

TEST_F(PrintTest, ProgressShowsTheCountAndTheNameOfEachPlant) {
    Add("Aster");
    Add("Birch");
    term->Char('Y');
    KeyLater();
    PrintPlants(1);
    const ui_testing::Snapshot* second = FindShown(12, 30, "  2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ui_testing::ScreenRowText(second->screen, 12, 13, 35), " Plants written :  2   ");
    EXPECT_EQ(ui_testing::ScreenRowText(second->screen, 14, 14, 18), "Birch");
}

TEST_F(PrintTest, ControlCharactersArePrintedAsStoredAndShownOnlyAsGlyphs) {
    // An escape and a page break inside a name and a text go to the printer
    // as they are; on the screen they are cells whose glyphs the terminal
    // draws, never codes it would act on.
    Add("Odd\x1b[2J\x0cname", {"Text \x1b]0;title\x07 here"});
    term->Char('Y');
    KeyLater();
    PrintPlants(1);
    std::string out = Printed();
    EXPECT_NE(out.find(" Plant Name : Odd\x1b[2J\x0cname"), std::string::npos);
    EXPECT_NE(out.find("Text \x1b]0;title\x07 here"), std::string::npos);
    const ui_testing::Snapshot* shown = FindShown(14, 14, "Odd\x1b[2J\x0cname");
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(plat::Cp437ToUnicode(0x1b), char32_t{0x1b});
    EXPECT_NE(plat::Cp437ToUnicode(0x0c), char32_t{0x0c});
}

TEST_F(PrintTest, TagListPrintsItsTaggedPlantsNumberedByEntry) {
    Add("Aster");
    int32_t birch = Add("Birch");
    int32_t crocus = Add("Crocus");
    TagPlant(crocus, "Crocus");
    TagPlant(birch, "Birch");
    term->Char('Y');
    KeyLater();
    PrintPlants(2);
    std::string out = Printed();
    EXPECT_EQ(CountOf(out, " Plant Name : "), 2u);
    EXPECT_LT(out.find("Crocus"), out.find("Birch"));  // in Tag List order
    EXPECT_EQ(out.find("Aster"), std::string::npos);
    EXPECT_NE(FindShown(12, 30, "  2"), nullptr);
}

TEST_F(PrintTest, PageBreaksAfterFiftyEightLinesWithANewHeader) {
    Config.FormFeed = true;
    std::vector<std::string> reference;
    for (int i = 1; i <= 60; ++i) reference.push_back("Line " + std::to_string(i));
    int32_t tall = Add("Tall", reference);
    term->Char('Y');
    PrintPlant(tall);
    std::vector<std::string> page1 =
        Join({Header(1), FieldLines("Tall"), {"", "No text for  Work Task ", "", "", "Reference ", ""}});
    // 14 lines so far; 44 more fill the page.
    for (int i = 1; i <= 44; ++i) page1.push_back(Pad("Line " + std::to_string(i), 47));
    std::vector<std::string> page2 = Header(2);
    for (int i = 45; i <= 60; ++i) page2.push_back(Pad("Line " + std::to_string(i), 47));
    page2.push_back("");
    ASSERT_EQ(page1.size(), 58u);
    EXPECT_EQ(Printed(), PrintedLines(page1) + "\f" + PrintedLines(page2) + "\f\r\n");
}

TEST_F(PrintTest, LongLinesAreCutToEightyAndTheCodeGoesOncePerJob) {
    Config.PrinterCode = "<init>";
    std::string line100(100, 'x');
    for (int i = 0; i < 100; ++i) line100[i] = static_cast<char>('a' + i % 26);
    term->Char('Y');
    ASSERT_TRUE(StartPrinting());
    PrintControlCode();
    PrintLine(line100);
    PrintLine("short");
    EndPrintJob();
    EXPECT_EQ(Printed(), "<init>" + PrintedLines({line100.substr(0, 80), "short"}));
}

TEST_F(PrintTest, QuickGuideBreaksBeforeATopicOnlyWhenFortyThreeLinesAreOnThePage) {
    // A header met with 45 lines on the page: the first separator line ends
    // the page and the rest follows at the top of the next, without a header.
    // One met with 20 lines on it carries on on the same page.
    Config.FormFeed = true;
    auto body = [](int count, const std::string& tag) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back(tag + std::to_string(i));
        return lines;
    };
    const std::vector<std::string> separator = {"", "", std::string(57, '-'), "", ""};
    auto field = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) out.push_back(Pad(l, 56));
        return out;
    };
    std::vector<std::string> guide = Join({{"~1|"}, body(36, "a"), {"~2|"}, body(10, "b")});
    term->Char('Y');
    PrintGuideLines(guide);
    // The first topic header comes at 4 lines: no break; 5 + 36 lines make 45.
    std::string expected = PrintedLines(Join({Header(1), separator, field(body(36, "a")), {""}})) + "\f" +
                           PrintedLines(Join({{"", std::string(57, '-'), "", ""}, field(body(10, "b"))})) +
                           "\f\r\n";
    EXPECT_EQ(Printed(), expected);

    std::remove(printerFile.c_str());
    guide = Join({{"~1|"}, body(11, "a"), {"~2|"}, body(3, "b")});
    term->Char('Y');
    PrintGuideLines(guide);
    expected = PrintedLines(Join({Header(1), separator, field(body(11, "a")), separator, field(body(3, "b"))})) +
               "\f\r\n";
    EXPECT_EQ(Printed(), expected);
}

TEST_F(PrintTest, WorkListPrintsItsTextOrSaysItHasNone) {
    Config.FormFeed = false;
    SetLines(WorkListBuffer, {"Jan: prune the roses"});
    term->Char('Y');
    PrintWorkList();
    EXPECT_EQ(Printed(), PrintedLines(Join({Header(1), {"", "Work List ", "", Pad("Jan: prune the roses", 47), ""}})));
    EXPECT_TRUE(ShownAnywhere("Printing Work List"));

    std::remove(printerFile.c_str());
    SetLines(WorkListBuffer, {});
    term->Char('Y');
    PrintWorkList();
    EXPECT_EQ(Printed(), PrintedLines(Join({Header(1), {"", "No text for  Work List ", ""}})));
}

TEST_F(PrintTest, NoToStartPrintingPrintsNothing) {
    int32_t rose = AddRose();
    term->Char('N');
    PrintPlant(rose);
    EXPECT_FALSE(std::ifstream(printerFile).good());
    EXPECT_FALSE(plat::PrinterJobOpen());
}

TEST_F(PrintTest, ANoToTheStopQuestionEndsTheOutputButStillEjectsTheSheet) {
    Config.FormFeed = true;
    ResultPause = 500;
    Add("Aster");
    Add("Birch");
    Add("Crocus");
    term->Char('Y');
    term->Char('x', 700);   // pressed while the second plant is shown
    term->Char('N', 10);    // "A key has been pressed,  continue ?" No
    KeyLater();
    PrintPlants(1);
    // Aster whole; of Birch the first line, out before the key was seen; the
    // sheet is still ejected; Crocus is not walked.
    const std::string rule(42, '=');
    EXPECT_EQ(Printed(), PrintedLines(Join({Header(1), TextlessBody("Aster")})) +
                             "\f\r\n" + PrintedLines({rule}) + "\f\r\n");
    EXPECT_TRUE(ShownAnywhere("A key has been pressed,  continue ?"));
    EXPECT_TRUE(ShownAnywhere("Printing Complete"));
}

TEST_F(PrintTest, PrinterErrorBoxShowsTheTextForItsStatus) {
    struct Case {
        uint8_t status;
        const char* text;
    } cases[] = {{0xC8, "  Printer power may not be on   "},
                 {0x30, "  Printer may not be connected  "},
                 {0x28, "There is no paper in the printer"},
                 {0x08, "     Printer not responding     "},
                 {0x01, "     Printer not responding     "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        recorder.snapshots.clear();
        term->Char(' ', 1000);
        PrinterErrorBox(c.status);
        ASSERT_NE(FindShown(6, 24, c.text), nullptr);
        const ui_testing::Snapshot* s = FindShown(6, 24, c.text);
        EXPECT_EQ(ui_testing::ScreenRowText(s->screen, 4, 20, 29), "\xC9\xCD\xCD Error ");
    }
}

TEST_F(PrintTest, APrinterThatCannotBeReachedStopsTheJobUnlessTheCheckIsOff) {
    int32_t rose = AddRose();
    const std::string nowhere = HostFile("missing/printer.out");
    SetPrinter(nowhere);
    term->Char('Y');
    term->Char(' ', 1000);  // the error box
    PrintPlant(rose);
    EXPECT_NE(FindShown(6, 24, "  Printer may not be connected  "), nullptr);
    EXPECT_FALSE(ShownAnywhere("Printing Plant"));

    // Without the check the job runs; what the device does not take is lost
    // without a word.
    StartOptions.PrinterCheck = false;
    recorder.snapshots.clear();
    term->Char('Y');
    PrintPlant(rose);
    EXPECT_TRUE(ShownAnywhere("Printing Plant"));
    EXPECT_EQ(FindShown(6, 24, "  Printer may not be connected  "), nullptr);
}

TEST_F(PrintTest, MenuItemsAndThePlantHookRunThePrintJobs) {
    // The subsystem's entries as the start-up installs them.
    ResetMenu();
    InstallSubsystemHooksStep();
    EXPECT_EQ(UiHooks.PrintPlant, &PrintPlant);
    EXPECT_EQ(MenuActions.HardCopy, &HardCopy);
    EXPECT_EQ(MenuActions.PrintWorkList, &PrintWorkList);
    ASSERT_NE(MenuActions.SoftCopy, nullptr);
    ASSERT_NE(UiHooks.PrintQuickGuide, nullptr);

    int32_t rose = AddRose();
    term->Char('Y');
    UiHooks.PrintPlant(rose);
    EXPECT_NE(Printed().find("Rose"), std::string::npos);
}

TEST_F(PrintTest, HardCopyAsksForTheSetAndEscPrintsNothing) {
    AddRose();
    term->Char(27, 100);
    HardCopy();
    EXPECT_NE(FindShown(12, 9, "Please Select"), nullptr);
    EXPECT_FALSE(std::ifstream(printerFile).good());

    term->Char(13, 100);   // All Plants
    term->Char('Y', 100);  // Start printing?
    KeyLater();
    HardCopy();
    EXPECT_NE(Printed().find("Rose"), std::string::npos);
}

TEST_F(PrintTest, PageNumbersGoOnPastTwoHundredAndFiftyFive) {
    term->Char('Y');
    ASSERT_TRUE(StartPrinting());
    for (int i = 0; i < 256; ++i) PageHeader();
    PageHeader();
    EndPrintJob();
    EXPECT_NE(Printed().find(" Page 257 "), std::string::npos);
}

}  // namespace

namespace {

// Stand-ins for lp and lpstat first on PATH; lpstat says the queue accepts
// jobs, lp runs the given script body.
class QueuePrintTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        bin = HostFile("bin");
        std::filesystem::create_directory(bin);
        Script("lpstat", "echo 'garden accepting requests since today'\n");
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        SetPrinter("garden");
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        PrintTest::TearDown();
    }
    void Script(const std::string& name, const std::string& body) {
        std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
    }
    std::string bin, oldPath;
};

TEST_F(QueuePrintTest, AJobTheQueueDidNotTakeIsAPrinterErrorNotPrintingComplete) {
    // lp that takes nothing and ends (the program writes on into a closed
    // pipe: no SIGPIPE ends it, and no child is left), lp that reads the job
    // and reports it refused, and lp that takes it.
    struct Case {
        std::string lp;
        bool complete;
    } cases[] = {{"exit 0\n", false},
                 {"cat >/dev/null\necho 'lp: Destination \"garden\" is not accepting jobs.' >&2\nexit 1\n", false},
                 {"cat >/dev/null\nexit 0\n", true}};
    for (int i = 0; i < 30; ++i) Add("Plant " + std::to_string(100 + i), std::vector<std::string>(40, "text"));
    for (const Case& c : cases) {
        Script("lp", c.lp);
        recorder.snapshots.clear();
        term->Char('Y');
        KeyLater();
        PrintPlants(1);
        EXPECT_EQ(ShownAnywhere("Printing Complete"), c.complete) << c.lp;
        EXPECT_EQ(ShownAnywhere("Printer not responding"), !c.complete) << c.lp;
        int status = 0;
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << c.lp;
    }
}

TEST_F(QueuePrintTest, AWaitedJobTheQueueRefusedIsNamedAfterItsBox) {
    Script("lp", "cat >/dev/null\nexit 1\n");
    int32_t rose = AddRose();
    term->Char('Y');
    KeyLater();
    PrintPlant(rose);
    EXPECT_TRUE(ShownAnywhere("Printer not responding"));
}

}  // namespace
