// The topic text reader and the source compiler: tables, key lookup, the
// limits of the format, damaged files, and the files on disk with the memory
// account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_home.h"
#include "texts/topic_source.h"
#include "texts/topic_text.h"

namespace {

// A text in memory from descrambled lines (CR LF ends), tables built.
TopicText TextOf(const std::string& plain) {
    // HeaderCount and TextLineCount keep their defaults here, so the tables the tests then check
    // have to come from the text itself and not from counts in a file header.
    TopicText t;
    t.TextData.assign(plain.begin(), plain.end());
    BuildTopicTables(t);
    return t;
}

// The last line gets its CR LF too, so a text that must end without one is written out as a plain
// literal instead.
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// The file image the compiler makes from a source (which must be sound).
std::string FileOf(const std::string& source) {
    // A source with faults gives an empty file. The check is an EXPECT because gtest's ASSERT
    // macros return without a value and cannot stand in a function that returns a string.
    TopicSourceResult r = CompileTopicSource(source);
    EXPECT_TRUE(r.Errors.empty()) << (r.Errors.empty() ? "" : r.Errors.front());
    return std::string(r.File.begin(), r.File.end());
}

// Joins the lines strictly between the title and LastLine, which is the next header, the end mark
// or one past the end of the text. The slash after each line keeps a blank body line visible: no
// body gives "", one blank line gives "/".
std::string Body(const TopicText& t, const TopicRange& r) {
    std::string s;
    for (int n = r.FirstLine + 1; n < r.LastLine; ++n) s += TopicLine(t, n) + "/";
    return s;
}

TEST(TopicText, TopicsRunFromTheTitleLineToTheNextHeader) {
    TopicText t = TextOf(Lines({"~Edit,2300|", "Editing", "one", "two", "~SetMon|", "Month", "pick", "~EOF|",
                                "~After|", "never looked at"}));
    // Three keys from two headers: Edit and 2300 share the first, SetMon has the second. ~After|
    // stands below the end mark and must add nothing. The ASSERT stops the test before Topics is
    // indexed past its end.
    ASSERT_EQ(t.KeyCount, 3);
    EXPECT_EQ(t.Topics[0].Key, "Edit");
    EXPECT_EQ(t.Topics[1].Key, "2300");
    EXPECT_EQ(t.Topics[0].FirstLine, 2);
    EXPECT_EQ(t.Topics[0].LastLine, 5);  // the next header line
    EXPECT_EQ(t.Topics[1].FirstLine, 2);
    EXPECT_EQ(t.Topics[2].FirstLine, 6);
    EXPECT_EQ(t.Topics[2].LastLine, 8);  // the end mark
    // Two keys name one topic.
    TopicRange a = FindTopic(t, "Edit"), b = FindTopic(t, "2300");
    EXPECT_TRUE(a.Matched);
    EXPECT_EQ(a.FirstLine, b.FirstLine);
    EXPECT_EQ(a.LastLine, b.LastLine);
    EXPECT_EQ(Body(t, a), "one/two/");
    EXPECT_EQ(TopicLine(t, a.FirstLine), "Editing");
}

TEST(TopicText, UnknownKeysAndCaseFallBackToTheFirstTopic) {
    TopicText t = TextOf(Lines({"~7000|", "General", "x", "~SetMon|", "Month", "y", "~EOF|"}));
    for (const char* key : {"SetMo", "setmon", "SetMonth", "", "2300"}) {
        TopicRange r = FindTopic(t, key);
        EXPECT_FALSE(r.Matched) << key;
        EXPECT_EQ(r.FirstLine, 2) << key;
    }
    EXPECT_TRUE(FindTopic(t, "SetMon").Matched);
    // A context longer than the 12 characters of a key is cut before the lookup.
    TopicText l = TextOf(Lines({"~a|", "A", "~2302P*R|", "Q", "~EOF|"}));
    EXPECT_TRUE(FindTopic(l, "2302P*R").Matched);
}

TEST(TopicText, TheLowestNumberedEntryWinsForARepeatedKey) {
    TopicText t = TextOf(Lines({"~1|", "first", "~2,1|", "second", "~EOF|"}));
    EXPECT_EQ(FindTopic(t, "1").FirstLine, 2);
    EXPECT_EQ(FindTopic(t, "2").FirstLine, 4);
}

TEST(TopicText, LineEndsOtherThanCrLfAndTheLastLine) {
    TopicText t = TextOf("~A|\nTitle\r\nbody\n~EOF|");
    EXPECT_EQ(TopicLine(t, 1), "~A|");
    EXPECT_EQ(TopicLine(t, 2), "Title");
    EXPECT_EQ(TopicLine(t, 3), "body");
    EXPECT_EQ(TopicLine(t, 4), "~EOF|");
    EXPECT_EQ(TopicLine(t, 5), "");
    EXPECT_EQ(TopicLine(t, 0), "");
    EXPECT_EQ(TopicLineCount(t), 4);
}

TEST(TopicText, DamagedTextsKeepTheirTablesInBounds) {
    struct Case {
        const char* what;
        std::string text;
        int keys;
    };
    // Five keys to a header make 60 topics and 300 keys. As 300 divides by five, the loop leaves a
    // lone ~ at the end, which the next append turns into the end mark. The table has to stop at
    // 255, the last key of the 51st header.
    std::string manyKeys = "~";
    for (int k = 1; k <= 300; ++k) manyKeys += std::to_string(k) + (k % 5 == 0 ? "|\r\nT\r\n~" : ",");
    manyKeys += "EOF|\r\n";
    std::vector<Case> cases = {
        {"no end mark", Lines({"~A|", "T", "b"}), 1},
        {"no bar", Lines({"~ABC", "T", "~EOF|"}), 1},
        {"empty", "", 0},
        {"only an end mark", Lines({"~EOF|"}), 0},
        {"header after header", Lines({"~A|", "~B|", "~EOF|"}), 2},
        {"header as the last line", "~A|", 1},
        {"key list over 40", Lines({"~" + std::string(60, 'k') + "|", "T", "~EOF|"}), 1},
        {"key of 20", Lines({"~" + std::string(20, 'q') + "|", "T", "~EOF|"}), 1},
        {"more than 255 keys", manyKeys, 255},
        {"empty keys", Lines({"~,,|", "T", "~EOF|"}), 3},
    };
    for (const Case& c : cases) {
        TopicText t = TextOf(c.text);
        EXPECT_EQ(t.KeyCount, c.keys) << c.what;
        EXPECT_EQ(t.Topics.size(), static_cast<size_t>(c.keys)) << c.what;
        for (const TopicEntry& e : t.Topics) {
            EXPECT_LE(e.Key.size(), 12u) << c.what;
            EXPECT_GE(e.FirstLine, 1) << c.what;
            // One past the last line is allowed because a last topic without an end mark stops
            // there. The lower bound lets a range hold no lines, as when a header has nothing of
            // its own below it.
            EXPECT_LE(e.LastLine, TopicLineCount(t) + 1) << c.what;
            EXPECT_GE(e.LastLine, e.FirstLine - 1) << c.what;
        }
    }
    // The key list is cut to 40 characters and every key to 12.
    TopicText cut = TextOf(Lines({"~" + std::string(20, 'q') + "," + std::string(30, 'r') + "|", "T", "~EOF|"}));
    ASSERT_EQ(cut.KeyCount, 2);
    EXPECT_EQ(cut.Topics[0].Key, std::string(12, 'q'));
    EXPECT_EQ(cut.Topics[1].Key, std::string(12, 'r'));
    // A text without its end mark ends its last topic at its last line.
    TopicText open = TextOf(Lines({"~A|", "T", "b", "c"}));
    EXPECT_EQ(Body(open, FindTopic(open, "A")), "b/c/");
}

TEST(TopicText, ATextOverSixtyFourKilobytesIsReadWhole) {
    std::vector<std::string> lines = {"~1|", "Long"};
    for (int k = 0; k < 2000; ++k) lines.push_back("line " + std::to_string(k) + std::string(40, '.'));
    lines.push_back("~2|");
    lines.push_back("After");
    lines.push_back("~EOF|");
    TopicText t = TextOf(Lines(lines));
    ASSERT_GT(t.TextData.size(), 65536u);
    TopicRange r = FindTopic(t, "2");
    EXPECT_TRUE(r.Matched);
    EXPECT_EQ(TopicLine(t, r.FirstLine), "After");
    EXPECT_EQ(TopicLine(t, 2002), "line 1999" + std::string(40, '.'));
}

TEST(TopicSource, TheCompiledFileReadsBackWithItsCounts) {
    // The remark, the blank after Title and the line below the end mark must all be gone from the
    // compiled text. HeaderCount counts keys, not header lines: 1, One and 2 make three. The six
    // text lines include the headers and the end mark.
    std::string source = "## a remark\n~1,One|\nTitle \nbody line\n~2|\nSecond\n~EOF|\nignored\n";
    TopicSourceResult r = CompileTopicSource(source);
    ASSERT_TRUE(r.Errors.empty());
    EXPECT_EQ(r.HeaderCount, 3);
    EXPECT_EQ(r.TextLineCount, 6);
    ASSERT_GE(r.File.size(), 4u);
    // Both counts are stored low byte first and are not scrambled; the text starts at byte 4.
    EXPECT_EQ(r.File[0] | (r.File[1] << 8), 3);
    EXPECT_EQ(r.File[2] | (r.File[3] << 8), 6);
    // Every text byte is scrambled with the one constant.
    EXPECT_EQ(r.File[4], '~' ^ kTopicScrambleByte);
    TopicText t;
    t.TextData.assign(r.File.begin() + 4, r.File.end());
    // Scrambling is an exclusive or with one constant, so the same call that hides the text
    // restores it.
    ScrambleTopicBytes(t.TextData.data(), t.TextData.size());
    EXPECT_EQ(std::string(t.TextData.begin(), t.TextData.end()),
              "~1,One|\r\nTitle\r\nbody line\r\n~2|\r\nSecond\r\n~EOF|\r\n");
}

TEST(TopicSource, FaultsAreNamedWithTheirLine) {
    struct Case {
        std::string source;
        std::string fault;
    };
    std::string keys300 = "~";
    // Writes 256 keys, four to a header. The longest list, 253,254,255,256, is 15 characters, so
    // the number of keys is the one limit this source passes.
    for (int k = 1; k <= 256; ++k) keys300 += (k % 4 == 1 && k > 1 ? "|\nT\n~" : k > 1 ? "," : "") + std::to_string(k);
    keys300 += "|\nT\n~EOF|\n";
    std::vector<Case> cases = {
        {"~1|\nT\n" + std::string(57, 'x') + "\n~EOF|\n", "line 3: longer than 56"},
        {"~" + std::string(41, 'k') + "|\nT\n~EOF|\n", "line 1: key list longer than 40"},
        {"~" + std::string(13, 'k') + "|\nT\n~EOF|\n", "longer than 12"},
        {"~A|\nT\n~A|\nT\n~EOF|\n", "line 3: key A named twice"},
        {"~A|\nT\n", "does not end with ~EOF|"},
        {"~A\nT\n~EOF|\n", "without its closing |"},
        {"~A|\n~B|\nT\n~EOF|\n", "has no title line"},
        {"~A,,B|\nT\n~EOF|\n", "an empty key"},
        {"~A|\nT \xe2\x82\xac\n~EOF|\n", "line 2: a character outside"},
        {keys300, "256 keys, more than 255"},
    };
    for (const Case& c : cases) {
        TopicSourceResult r = CompileTopicSource(c.source);
        ASSERT_FALSE(r.Errors.empty()) << c.fault;
        bool found = false;
        // A source can break more than one rule, as the key of 41 letters passes both the list
        // limit and the key limit, so the fault may stand anywhere among the messages.
        for (const std::string& e : r.Errors) found = found || e.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.fault << " / got: " << r.Errors.front();
        // One fault is enough to withhold the whole file; no partly compiled text comes out.
        EXPECT_TRUE(r.File.empty()) << c.fault;
    }
    // Characters of the PC character set beyond ASCII are taken.
    TopicSourceResult ok = CompileTopicSource("~A|\nCaf\xc3\xa9 \xc2\xbd\n~EOF|\n");
    ASSERT_TRUE(ok.Errors.empty());
    // Four count bytes, five for ~A| with its CR LF and three for Caf put the accented letter at
    // index 12. Its two UTF-8 bytes in the source become one byte in the file.
    EXPECT_EQ(ok.File[4 + 5 + 3] ^ kTopicScrambleByte, 0x82);  // é
}

class TopicFileTest : public testing_support::TempHomeTest {
protected:
    // The topic texts are globals, so they are reset before and after each test. The memory budget
    // is put back as well, because one test lowers it.
    void SetUp() override {
        TempHomeTest::SetUp();
        ResetTopicTexts();
        plat::SetMemoryBudget(8u << 20);
    }
    void TearDown() override {
        ResetTopicTexts();
        plat::SetMemoryBudget(8u << 20);
        TempHomeTest::TearDown();
    }
};

TEST_F(TopicFileTest, CheckAndLoadReadTheFileAndTakeItsMemory) {
    std::string file = FileOf("~1|\nFirst\nbody\n~2|\nSecond\n~EOF|\n");
    testing_support::WriteHostFile(home / "TENDRIL.QGU", file);
    QuickGuideText.TopicFileName = "TENDRIL.QGU";
    CheckTextFile(QuickGuideText);
    EXPECT_TRUE(QuickGuideText.FilePresent);
    // The need is the file size plus the tables: 42 bytes of file, 2 for each of six lines and 11
    // for each of two keys, 76 in all.
    EXPECT_EQ(QuickGuideText.MemoryNeeded, static_cast<int32_t>(file.size()) + 2 * 6 + 11 * 2);
    EXPECT_FALSE(QuickGuideText.TextLoaded);

    // Taken after the check and before the load, so the difference is what the load alone takes.
    // It must equal the need announced by the check, and unloading must give all of it back.
    uint32_t before = plat::LargestFreeBlock();
    LoadTopicText(QuickGuideText);
    ASSERT_TRUE(QuickGuideText.TextLoaded);
    EXPECT_EQ(QuickGuideText.TextSize, static_cast<int32_t>(file.size()));
    EXPECT_EQ(before - plat::LargestFreeBlock(), static_cast<uint32_t>(QuickGuideText.MemoryNeeded));
    EXPECT_EQ(TopicLine(QuickGuideText, FindTopic(QuickGuideText, "2").FirstLine), "Second");

    UnloadOptionalTexts();
    EXPECT_FALSE(QuickGuideText.TextLoaded);
    EXPECT_TRUE(QuickGuideText.TextData.empty());
    EXPECT_EQ(plat::LargestFreeBlock(), before);
}

TEST_F(TopicFileTest, MissingShortAndTooBigFilesAreNotLoaded) {
    HelpText.TopicFileName = "TENDRIL.HLP";
    CheckTextFile(HelpText);
    EXPECT_FALSE(HelpText.FilePresent);
    LoadTopicText(HelpText);
    EXPECT_FALSE(HelpText.TextLoaded);

    // FilePresent says that the file exists, not that it can be used: one byte is too short for
    // the four count bytes.
    testing_support::WriteHostFile(home / "TENDRIL.HLP", std::string("\x01", 1));
    CheckTextFile(HelpText);
    EXPECT_TRUE(HelpText.FilePresent);
    LoadTopicText(HelpText);
    EXPECT_FALSE(HelpText.TextLoaded);  // not even a header

    testing_support::WriteHostFile(home / "TENDRIL.HLP", FileOf("~7000|\nHelp\n~EOF|\n"));
    // The file is 25 bytes, so a budget of 10 refuses it. The refusal must leave the text fit for
    // another try, which succeeds once the budget is back. No new CheckTextFile follows the
    // rewrite, so the load has to cope with a file changed since the check.
    plat::SetMemoryBudget(10);
    LoadTopicText(HelpText);
    EXPECT_FALSE(HelpText.TextLoaded);  // the memory account cannot hold it
    plat::SetMemoryBudget(8u << 20);
    LoadTopicText(HelpText);
    EXPECT_TRUE(HelpText.TextLoaded);
}

TEST_F(TopicFileTest, HeaderCountsSmallerThanTheTextStillReadEveryTopic) {
    std::string file = FileOf("~1|\nA\nx\n~2|\nB\ny\n~3|\nC\nz\n~EOF|\n");
    // The counts lie outside the scrambled text and can be patched directly. HeaderCount keeps the
    // announced 1 after loading, while KeyCount is 3 from the text; tables limited to the
    // announced sizes would lose topic 3.
    file[0] = 1;  // one key announced, three in the text
    file[1] = 0;
    file[2] = 2;  // two lines announced
    file[3] = 0;
    testing_support::WriteHostFile(home / "TENDRIL.QGU", file);
    QuickGuideText.TopicFileName = "TENDRIL.QGU";
    CheckTextFile(QuickGuideText);
    LoadTopicText(QuickGuideText);
    ASSERT_TRUE(QuickGuideText.TextLoaded);
    EXPECT_EQ(QuickGuideText.HeaderCount, 1);
    EXPECT_EQ(QuickGuideText.KeyCount, 3);
    EXPECT_EQ(TopicLine(QuickGuideText, FindTopic(QuickGuideText, "3").FirstLine), "C");
}

TEST_F(TopicFileTest, SetupLoadsOnlyWhatTheSwitchesAskFor) {
    testing_support::WriteHostFile(home / "TENDRIL.HLP", FileOf("~7000|\nHelp\n~EOF|\n"));
    testing_support::WriteHostFile(home / "TENDRIL.QGU", FileOf("~1|\nA\n~EOF|\n"));
    // The test sets no file names, so the setup has to supply them. Without a switch it looks for
    // the files but loads neither text; calling it again after a switch is set loads that text.
    SetupTopicTexts();
    EXPECT_EQ(HelpText.TextName, "Help");
    EXPECT_EQ(QuickGuideText.TextName, "QGuide");
    EXPECT_TRUE(HelpText.FilePresent);
    EXPECT_TRUE(QuickGuideText.FilePresent);
    EXPECT_FALSE(HelpText.TextLoaded);
    EXPECT_FALSE(QuickGuideText.TextLoaded);

    StartOptions.LoadHelp = true;
    SetupTopicTexts();
    EXPECT_TRUE(HelpText.TextLoaded);
    EXPECT_FALSE(QuickGuideText.TextLoaded);
    StartOptions.LoadQuickGuide = true;
    SetupTopicTexts();
    EXPECT_TRUE(QuickGuideText.TextLoaded);
}

TEST_F(TopicFileTest, ATipsFileElsewhereIsFoundByItsPath) {
    std::filesystem::create_directories(home / "ROSES");
    testing_support::WriteHostFile(home / "ROSES" / "TENDRIL.TIP", FileOf("~1|\nRoses\n~EOF|\n"));
    // A name without a drive is taken from C:\, which the temporary home stands for; a name that
    // already has its drive must pass unchanged.
    TipsText.TopicFileName = "ROSES\\TENDRIL.TIP";
    EXPECT_EQ(TopicFilePath(TipsText), "C:\\ROSES\\TENDRIL.TIP");
    CheckTextFile(TipsText);
    EXPECT_TRUE(TipsText.FilePresent);
    TipsText.TopicFileName = "C:\\ROSES\\TENDRIL.TIP";
    EXPECT_EQ(TopicFilePath(TipsText), "C:\\ROSES\\TENDRIL.TIP");
}

TEST_F(TopicFileTest, TheDebugTraceNamesTheCounts) {
    testing_support::WriteHostFile(home / "TENDRIL.QGU", FileOf("~1|\nA\n~2|\nB\n~EOF|\n"));
    StartOptions.Debug = true;
    QuickGuideText.TopicFileName = "TENDRIL.QGU";
    LoadTopicText(QuickGuideText);
    // Two headers, two titles and the end mark make five lines, with two keys. The compiled header
    // agrees with the text, so both trace lines show the same numbers, and the padding blanks are
    // part of the match.
    EXPECT_NE(term->Console().find("TENDRIL.QGU  HD_Text Lines :     5  HD_Header Cnt :    2"), std::string::npos)
        << term->Console();
    EXPECT_NE(term->Console().find("TENDRIL.QGU     Text Lines :     5     Header Cnt :    2"), std::string::npos);
}

}  // namespace
