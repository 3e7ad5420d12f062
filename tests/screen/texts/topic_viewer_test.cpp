// The Help box, the topic window, the Quick Guide list and the Tips & Hints
// pulldown, on the headless screen with texts read from a scratch home.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "book/book_files.h"
#include "platform/dosfs.h"
#include "screen/ui_fixture.h"
#include "shell/menu.h"
#include "shell/wiring.h"
#include "support/temp_home.h"
#include "texts/topic_source.h"
#include "texts/topic_viewers.h"

using testing_support::AttrAt;
using testing_support::CharAt;
using testing_support::RowText;
using namespace ui_testing;

namespace {

// A topic source of the given topics: key, title, number of body lines
// ("Title line k" numbered from 1).
struct TopicSpec {
    std::string keys;
    std::string title;
    int bodyLines;
};

std::string SourceOf(const std::vector<TopicSpec>& topics) {
    std::string s;
    for (const TopicSpec& t : topics) {
        s += "~" + t.keys + "|\n" + t.title + "\n";
        for (int k = 1; k <= t.bodyLines; ++k) s += t.title + " line " + std::to_string(k) + "\n";
    }
    return s + "~EOF|\n";
}

// Topics keyed 1 to n with the given body lengths.
std::string Numbered(const std::vector<std::pair<std::string, int>>& topics) {
    std::vector<TopicSpec> specs;
    for (size_t k = 0; k < topics.size(); ++k) specs.push_back({std::to_string(k + 1), topics[k].first, topics[k].second});
    return SourceOf(specs);
}

std::string FitTo(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

std::vector<std::string> helpContexts;
int printed = 0;

class TopicViewerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::random_device device;
        home = std::filesystem::temp_directory_path() / ("tendril-topics-" + std::to_string(device()));
        std::filesystem::create_directories(home);
        plat::SetDriveC(home.string());
        plat::SetMemoryBudget(8u << 20);
        ResetMenu();
        ResetTopicTexts();
        UiHooks.UnloadOptionalTexts = &DropOptionalTexts;
        UiHooks.HelpTextLoaded = &HelpTextInMemory;
        helpContexts.clear();
        printed = 0;
        UiHooks.PrintQuickGuide = [] { ++printed; };
        InitMouse();
        MainFrame(1);
        HelpContext = "1000";
    }
    void TearDown() override {
        ResetTopicTexts();
        ResetMenu();
        plat::SetMemoryBudget(8u << 20);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    void Put(const std::string& name, const std::string& source) {
        TopicSourceResult r = CompileTopicSource(source);
        ASSERT_TRUE(r.Errors.empty()) << r.Errors.front();
        testing_support::WriteHostFile(home / name, std::string(r.File.begin(), r.File.end()));
    }
    // The Help text on disk, found by the start-up check and loaded.
    void HelpFile(const std::string& source) {
        Put("TENDRIL.HLP", source);
        SetupTopicTexts();
        LoadTopicText(HelpText);
        ASSERT_TRUE(HelpText.TextLoaded);
    }
    void Key(char c, uint32_t delayMs = 10) { term->Char(c, delayMs); }
    void Ext(KeyCode code, uint32_t delayMs = 10) { testing_support::ScriptKey(*term, code, delayMs); }
    // A click some time after the previous event.
    void Click(int column, int row) {
        term->MouseDown(column, row, 100);
        term->MouseUp(50);
    }

    std::filesystem::path home;
};

// ---- the Help box ----

TEST_F(TopicViewerTest, TheHelpBoxGrowsWithItsTopic) {
    HelpFile(SourceOf({{"7000", "General", 2}, {"1000", "NotePad", 5}, {"Big", "Long topic", 30}}));
    Key(' ');
    Screen before = CurrentScreen();
    ShowHelp();
    const Snapshot* box = FindShown(3, 14, " NotePad line 1");
    ASSERT_NE(box, nullptr) << testing_support::ScreenDump();
    const Screen& s = box->screen;
    // Five body lines: a frame from row 2 to row 8, the title on its top line.
    EXPECT_EQ(s[1][12].ch, 201);
    EXPECT_EQ(s[1][70].ch, 187);
    EXPECT_EQ(s[7][12].ch, 200);
    EXPECT_EQ(s[7][70].ch, 188);
    EXPECT_EQ(ScreenRowText(s, 2, 15, 23), " NotePad ");
    EXPECT_EQ(s[1][14].attr, ColourSlot(kColourHelpFrame));
    EXPECT_EQ(ScreenRowText(s, 7, 14, 70), FitTo(" NotePad line 5", 57));
    EXPECT_EQ(s[6][13].attr, ColourSlot(kColourHelpBody));
    EXPECT_EQ(ScreenRowText(s, 9, 13, 71), ScreenRowText(before, 9, 13, 71));
    EXPECT_TRUE(CurrentScreen() == before);
    EXPECT_EQ(HelpContext, "1000");
    EXPECT_EQ(OpenWindowCount(), 0);

    // Thirty body lines: only 22 fit, so the box ends on row 25.
    HelpContext = "Big";
    Key(' ');
    ShowHelp();
    const Snapshot* big = FindShown(24, 14, " Long topic line 22");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->screen[24][12].ch, 200);
    EXPECT_EQ(big->screen[24][70].ch, 188);
}

TEST_F(TopicViewerTest, AContextWithoutTopicShowsTheFirstAndTwoKeysShareOne) {
    HelpFile(SourceOf({{"7000", "How to use Help", 1}, {"Edit,2300", "Editing keys", 3}}));
    Key(' ');
    HelpContext = "SetMon";
    ShowHelp();
    EXPECT_NE(FindShown(2, 15, " How to use Help "), nullptr);
    for (const char* key : {"Edit", "2300"}) {
        recorder.snapshots.clear();
        Key(' ');
        HelpContext = key;
        ShowHelp();
        EXPECT_NE(FindShown(2, 15, " Editing keys "), nullptr) << key;
        EXPECT_NE(FindShown(5, 14, " Editing keys line 3"), nullptr) << key;
    }
}

TEST_F(TopicViewerTest, HelpIsLoadedOnDemandWithItsWaitAndItsMessages) {
    // No file: message 28, nothing else.
    SetupTopicTexts();
    Key(' ');
    ShowHelp();
    EXPECT_NE(FindShown(9, 26, "Can not find TENDRIL.HLP file"), nullptr);
    EXPECT_FALSE(HelpText.TextLoaded);

    // Present: the Loading box stays three seconds, then the topic shows.
    Put("TENDRIL.HLP", SourceOf({{"1000", "NotePad", 1}}));
    SetupTopicTexts();
    uint32_t start = term->NowMs();
    Key(' ', 3500);
    ShowHelp();
    const Snapshot* wait = FindShown(13, 32, "Loading Help text");
    ASSERT_NE(wait, nullptr) << testing_support::ScreenDump();
    const Snapshot* topic = FindShown(2, 15, " NotePad ");
    ASSERT_NE(topic, nullptr);
    EXPECT_GE(topic->atMs - start, 3000u);
    EXPECT_TRUE(HelpText.TextLoaded);

    // Dropped for memory and too little to load again: message 18.
    UnloadOptionalTexts();
    plat::SetMemoryBudget(static_cast<uint32_t>(HelpText.MemoryNeeded));
    recorder.snapshots.clear();
    Key(' ');
    ShowHelp();
    EXPECT_NE(FindShown(9, 40 - 18, "Insufficient Memory to load Help text"), nullptr);
    EXPECT_FALSE(HelpText.TextLoaded);
}

TEST_F(TopicViewerTest, StartUpLoadingWithTooLittleMemoryIsReported) {
    Put("TENDRIL.HLP", SourceOf({{"1000", "NotePad", 1}}));
    Put("TENDRIL.QGU", Numbered({{"One", 1}, {"Print the Quick Guide", 1}}));
    StartOptions.LoadHelp = true;
    StartOptions.LoadQuickGuide = true;
    plat::SetMemoryBudget(30);  // less than either text needs
    Key(' ');
    Key(' ');
    SetupTopicTexts();
    EXPECT_NE(FindShown(9, 40 - 22, "Insufficient Memory to load Quick Guide text"), nullptr);
    EXPECT_NE(FindShown(9, 40 - 18, "Insufficient Memory to load Help text"), nullptr);
    EXPECT_FALSE(HelpText.TextLoaded);
    EXPECT_FALSE(QuickGuideText.TextLoaded);
    EXPECT_TRUE(HelpText.FilePresent);
}

TEST_F(TopicViewerTest, AHelpFileRemovedAfterTheCheckShowsItsMessage) {
    Put("TENDRIL.HLP", SourceOf({{"1000", "NotePad", 1}}));
    SetupTopicTexts();
    std::filesystem::remove(home / "TENDRIL.HLP");
    Key(' ', 3500);  // after the Loading box's three seconds
    ShowHelp();
    EXPECT_NE(FindShown(9, 26, "Can not find TENDRIL.HLP file"), nullptr);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(TopicViewerTest, F1AndTheHelpEntryReachTheViewerOnceWired) {
    InstallSubsystemHooksStep();
    HelpFile(SourceOf({{"7000", "How to use Help", 1}, {"Edit", "Editing keys", 1}}));
    HelpContext = "Edit";
    Ext(Key::F1);
    Key(' ');
    Key('x');
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_NE(FindShown(2, 15, " Editing keys "), nullptr);
    Menu.CurrentEntry = kEntryHelp;
    DrawMenuBar();  // the bar on Help: topic 7000
    Key(' ');
    DispatchMenuItem(kEntryHelp, 1);
    EXPECT_NE(FindShown(2, 15, " How to use Help "), nullptr);
}

// ---- the topic window ----

class TopicWindowTest : public TopicViewerTest {
protected:
    // Loads a Quick Guide of one topic with n body lines.
    void GuideOf(int lines) {
        Put("TENDRIL.QGU", Numbered({{"Topic", lines}, {"Print the Quick Guide", 1}}));
        SetupTopicTexts();
        LoadTopicText(QuickGuideText);
        ASSERT_TRUE(QuickGuideText.TextLoaded);
    }
    // Body line number shown in window row 1 (screen row 2) of a screen.
    static std::string TopRow(const Screen& s) { return ScreenRowText(s, 2, 13, 40); }
    static std::string Shown(int line) { return FitTo("  Topic line " + std::to_string(line), 28); }
    static std::string Mark(const Screen& s) { return ScreenRowText(s, 22, 62, 67); }
    // Runs the keys, then Esc; gives the screens presented after each key.
    std::vector<Screen> Run(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) Ext(k, 100);
        Key(27, 100);
        recorder.snapshots.clear();
        uint32_t t0 = term->NowMs();
        ShowTopic(QuickGuideText, 1);
        // Keys come every 100 ms: the screen before key k+1 is the last one
        // presented before its time.
        std::vector<Screen> after;
        for (size_t k = 0; k <= keys.size(); ++k) {
            const Screen* last = nullptr;
            for (const Snapshot& s : recorder.snapshots)
                if (s.atMs < t0 + 100 * (k + 1)) last = &s.screen;
            if (last) after.push_back(*last);
        }
        EXPECT_EQ(after.size(), keys.size() + 1);
        return after;
    }
};

TEST_F(TopicWindowTest, TwentyLinesFitAndDoNotScroll) {
    GuideOf(20);
    std::vector<Screen> s = Run({Key::Down, Key::PgDn, Key::End});
    for (const Screen& screen : s) {
        EXPECT_EQ(TopRow(screen), Shown(1));
        EXPECT_EQ(ScreenRowText(screen, 21, 13, 40), Shown(20));
        EXPECT_EQ(ScreenRowText(screen, 22, 62, 66), " end ");
    }
    // The frame and its title: the topic's title over the text's name.
    EXPECT_EQ(s[0][0][11].ch, 201);
    EXPECT_EQ(s[0][21][71].ch, 188);
    EXPECT_EQ(ScreenRowText(s[0], 1, 13, 24), std::string(1, '\xcd') + " Topic " + std::string(4, '\xcd'));
    EXPECT_EQ(s[0][1][14].attr, ColourSlot(kColourViewerText));
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(TopicWindowTest, TwentyOneLinesScrollByOneAndJumpToTheEnd) {
    GuideOf(21);
    std::vector<Screen> s = Run({Key::Down, Key::Down, Key::Up, Key::PgUp, Key::PgDn, Key::Left, Key::Home});
    EXPECT_EQ(TopRow(s[0]), Shown(1));
    EXPECT_EQ(Mark(s[0]), " more ");
    EXPECT_EQ(TopRow(s[1]), Shown(2));
    EXPECT_EQ(ScreenRowText(s[1], 22, 62, 66), " end ");
    EXPECT_EQ(TopRow(s[2]), Shown(2));  // at the end already
    EXPECT_EQ(TopRow(s[3]), Shown(1));
    EXPECT_EQ(TopRow(s[4]), Shown(1));  // PgUp: the first line
    EXPECT_EQ(TopRow(s[5]), Shown(2));  // PgDn: the last page
    EXPECT_EQ(TopRow(s[6]), Shown(2));  // Left scrolls forward, at the end already
    EXPECT_EQ(TopRow(s[7]), Shown(1));
}

TEST_F(TopicWindowTest, AHundredLinesPageByTwentyOneDownAndTwentyUp) {
    GuideOf(100);
    std::vector<Screen> s = Run({Key::PgDn, Key::PgDn, Key::PgUp, Key::End, Key::PgDn, Key::PgUp, Key::Right,
                                 Key::Home, Key::PgUp});
    EXPECT_EQ(TopRow(s[1]), Shown(22));
    EXPECT_EQ(TopRow(s[2]), Shown(43));
    EXPECT_EQ(TopRow(s[3]), Shown(23));
    EXPECT_EQ(TopRow(s[4]), Shown(81));
    EXPECT_EQ(Mark(s[4]).substr(0, 5), " end ");
    EXPECT_EQ(TopRow(s[5]), Shown(81));  // PgDn at the end stays
    EXPECT_EQ(TopRow(s[6]), Shown(61));
    EXPECT_EQ(TopRow(s[7]), Shown(60));  // Right scrolls back
    EXPECT_EQ(TopRow(s[8]), Shown(1));
    EXPECT_EQ(TopRow(s[9]), Shown(1));   // PgUp near the start goes to the first line
}

TEST_F(TopicWindowTest, TheMouseScrollsInsideAndClosesOutside) {
    GuideOf(40);
    Click(40, 20);  // lower half: Down
    Click(40, 3);   // upper half: Up
    Click(40, 20);
    Click(5, 24);   // outside: close
    ShowTopic(QuickGuideText, 1);
    EXPECT_EQ(OpenWindowCount(), 0);
    bool scrolled = false;
    for (const Snapshot& sn : recorder.snapshots) scrolled = scrolled || TopRow(sn.screen) == Shown(2);
    EXPECT_TRUE(scrolled);
    EXPECT_EQ(TopRow(recorder.snapshots.back().screen), Shown(2));
}

// ---- the Quick Guide list ----

TEST_F(TopicViewerTest, EightTopicsListEightEntriesAndTheEighthPrints) {
    Put("TENDRIL.QGU", Numbered({{"Books", 3}, {"Paging and listing", 3}, {"Tagging", 3}, {"Searching", 3},
                                 {"Plants", 3}, {"Categories", 3}, {"Work List", 3}, {"Print the Quick Guide", 1}}));
    SetupTopicTexts();
    Menu.CurrentEntry = kEntryMisc;
    Menu.CurrentItem[kEntryMisc] = 1;
    Menu.PulldownOpen = true;
    UiHooks.ShowHelp = [] { helpContexts.push_back(HelpContext); };
    Key(' ', 0);                 // the Loading box
    Ext(Key::F1);                // help on the list
    Ext(Key::Up);                // from the first to the last entry
    Key(13);                     // the print entry: prints
    Ext(Key::Down);              // to the first
    Ext(Key::Down);
    Ext(Key::Down);
    Key(13);                     // topic 3
    Ext(Key::F1);                // help in the topic window
    Key(27);
    Key(27);
    QuickGuide();
    EXPECT_EQ(printed, 1);
    ASSERT_EQ(helpContexts.size(), 2u);
    EXPECT_EQ(helpContexts[0], "5100*");
    EXPECT_EQ(helpContexts[1], "QGU*");
    const Snapshot* list = FindShown(12, 14, "Print the Quick Guide");
    ASSERT_NE(list, nullptr);
    const Screen& s = list->screen;
    EXPECT_EQ(s[3][11].ch, 201);
    EXPECT_EQ(s[12][44].ch, 188);  // (45, 13): 8 entries + 5
    EXPECT_EQ(ScreenRowText(s, 4, 15, 27), " Quick Guide ");
    EXPECT_EQ(ScreenRowText(s, 5, 14, 35), FitTo("Books", 22));  // as wide as the longest + 1
    EXPECT_EQ(s[4][13].attr, ColourSlot(kColourMenuSelected));
    EXPECT_EQ(s[4][34].attr, ColourSlot(kColourMenuSelected));  // column 35, the entry's last
    EXPECT_NE(s[4][35].attr, ColourSlot(kColourMenuSelected));
    EXPECT_EQ(s[5][13].attr, ColourSlot(kColourMenu));
    EXPECT_NE(FindShown(1, 14, " Tagging "), nullptr);
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(HelpContext, "1000");
}

TEST_F(TopicViewerTest, MoreTopicsThanEntriesKeepThePrintEntryLast) {
    std::vector<std::pair<std::string, int>> topics;
    for (int k = 1; k <= 20; ++k) topics.push_back({"Topic " + std::to_string(k), 1});
    topics.push_back({"Print the Quick Guide", 1});
    Put("TENDRIL.QGU", Numbered(topics));
    SetupTopicTexts();
    LoadTopicText(QuickGuideText);
    std::vector<int> entries = QuickGuideListTopics(QuickGuideText);
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[15], 16);
    EXPECT_EQ(entries[16], 21);
    Ext(Key::Up);
    Key(13);
    Key(27);
    QuickGuide();
    EXPECT_EQ(printed, 1);
    EXPECT_NE(FindShown(21, 14, "Print the Quick Guide"), nullptr);  // entry 17 on row 21
    EXPECT_EQ(CharAt(45, 22), ' ');                                  // the frame is gone again
}

TEST_F(TopicViewerTest, TheListTakesClicks) {
    Put("TENDRIL.QGU", Numbered({{"One", 2}, {"Two", 2}, {"Print the Quick Guide", 1}}));
    SetupTopicTexts();
    LoadTopicText(QuickGuideText);
    Click(20, 6);   // selects Two
    Click(20, 6);   // opens it
    Key(27, 100);   // closes the topic
    Click(20, 7);   // selects the print entry
    Click(20, 7);   // prints
    Click(70, 20);  // outside: closes the list
    QuickGuide();
    EXPECT_NE(FindShown(1, 14, " Two "), nullptr);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(TopicViewerTest, ThePrintoutCoversTheGuideUpToThePrintEntry) {
    Put("TENDRIL.QGU", Numbered({{"One", 2}, {"Two", 1}, {"Print the Quick Guide", 1}}));
    SetupTopicTexts();
    LoadTopicText(QuickGuideText);
    std::vector<std::string> lines = QuickGuidePrintLines();
    std::vector<std::string> want = {"~1|", "One", "One line 1", "One line 2", "~2|", "Two", "Two line 1"};
    EXPECT_EQ(lines, want);
    UnloadOptionalTexts();
    std::filesystem::remove(home / "TENDRIL.QGU");
    Key(' ', 3500);
    EXPECT_TRUE(QuickGuidePrintLines().empty());  // cannot load: message 30, nothing to print
    EXPECT_NE(FindShown(9, 26, "Can not find TENDRIL.QGU file"), nullptr);
}

// ---- Tips & Hints ----

class TipsTest : public TopicViewerTest {
protected:
    void SetUp() override {
        TopicViewerTest::SetUp();
        ResetBookState();
    }
    void TearDown() override {
        ResetBookState();
        TopicViewerTest::TearDown();
    }
};

TEST_F(TipsTest, FourTipsGiveFourItemsAsWideAsTheLongestTitle) {
    Put("TENDRIL.TIP", Numbered({{"Soil", 20}, {"Planning by zone", 20}, {"Water", 20}, {"Pests", 20}}));
    TipsOpened("TENDRIL.TIP");
    EXPECT_TRUE(TipsText.TextLoaded);
    EXPECT_TRUE(BookHasTips);
    EXPECT_TRUE(TipsTextInMemory);
    const PulldownMenu& p = Pulldowns[kEntryTips];
    ASSERT_EQ(p.Count, 4);
    EXPECT_EQ(p.Items[1].Label, FitTo(" Soil", 18));
    EXPECT_EQ(p.Items[2].Label, " Planning by zone ");
    EXPECT_EQ(p.Items[4].Label, FitTo(" Pests", 18));
    EXPECT_FALSE(Menu.StartOnTips);

    // The pulldown as the menu draws it: a frame around four items.
    Menu.CurrentEntry = kEntryTips;
    Menu.PulldownOpen = true;
    DrawMenuBar();
    EXPECT_EQ(RowText(6, 23, 40), " Planning by zone ");
    EXPECT_EQ(CharAt(21, 9), 192);
    EXPECT_EQ(CharAt(42, 4), 191);  // x1 21 + 18 + 3
    EXPECT_EQ(HelpContext, "TIP");

    TipsClosed();
    EXPECT_EQ(Pulldowns[kEntryTips].Count, 0);
    EXPECT_FALSE(TipsText.TextLoaded);
    EXPECT_FALSE(BookHasTips);
}

TEST_F(TipsTest, LongTitlesAndMoreThanTenTopicsStayInTheirSlots) {
    std::vector<std::pair<std::string, int>> topics;
    for (int k = 1; k <= 12; ++k) topics.push_back({"Tip " + std::to_string(k), 1});
    topics[2].first = std::string(40, 'L');
    Put("TENDRIL.TIP", Numbered(topics));
    CurrentBookInfo.CustomerNumber = kTipsCustomerNumber;
    TipsOpened("TENDRIL.TIP");
    const PulldownMenu& p = Pulldowns[kEntryTips];
    ASSERT_EQ(p.Count, 10);
    EXPECT_EQ(p.Items[3].Label, " " + std::string(29, 'L'));
    EXPECT_EQ(p.Items[1].Label.size(), 30u);
    EXPECT_TRUE(Menu.StartOnTips);  // a book marked 254 opens on its tips
}

TEST_F(TipsTest, DroppedTipsAreReloadedWithTheirWaitWhenPicked) {
    Put("TENDRIL.TIP", Numbered({{"Soil", 20}, {"Water", 25}, {"Pests", 20}, {"Zones", 20}}));
    TipsOpened("TENDRIL.TIP");
    ASSERT_TRUE(TipsText.TextLoaded);
    EnsureMemory(UINT32_MAX);  // Alt K with DEBUG: every optional text goes
    EXPECT_FALSE(TipsText.TextLoaded);
    EXPECT_FALSE(TipsTextInMemory);
    EXPECT_EQ(Pulldowns[kEntryTips].Count, 4);  // the titles stay
    uint32_t start = term->NowMs();
    Key(27, 2500);  // after the Loading box's two seconds
    ShowTipsTopic(2);
    const Snapshot* wait = FindShown(13, 40 - 10, "Loading Tendril Tips");
    ASSERT_NE(wait, nullptr) << testing_support::ScreenDump();
    const Snapshot* topic = FindShown(1, 14, " Water ");
    ASSERT_NE(topic, nullptr);
    EXPECT_GE(topic->atMs - start, 2000u);
    EXPECT_LT(topic->atMs - start, 3000u);
    EXPECT_EQ(ScreenRowText(topic->screen, 2, 13, 40), FitTo("  Water line 1", 28));
    EXPECT_TRUE(TipsText.TextLoaded);
    EXPECT_TRUE(TipsTextInMemory);
}

TEST_F(TipsTest, NoTipsAndTheMinusTipSwitch) {
    // Never set up for the book (-TIP): picking does nothing at all.
    Screen before = CurrentScreen();
    ShowTipsTopic(1);
    EXPECT_TRUE(CurrentScreen() == before);
    EXPECT_TRUE(recorder.snapshots.empty() || recorder.snapshots.back().screen == before);

    // A book without a Tips file: message 29.
    TipsOpened("TENDRIL.TIP");
    EXPECT_FALSE(BookHasTips);
    EXPECT_EQ(Pulldowns[kEntryTips].Count, 0);
    Key(' ');
    ShowTipsTopic(1);
    EXPECT_NE(FindShown(9, 40 - 21, "The current book does not have Tips & Hints"), nullptr);
}

}  // namespace
