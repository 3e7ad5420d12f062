// The shipped topic texts, built from their sources in data/ as the home
// assembly builds them: every help context the program can set has a topic
// of its own in the Help text, and each file stays within the limits of the
// reader and the viewers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <span>
#include <string>

#include "shell/menu.h"
#include "support/source_files.h"
#include "texts/help_contexts.h"
#include "texts/topic_source.h"
#include "texts/topic_text.h"
#include "texts/topic_viewers.h"
#include "ui/bar.h"

namespace {

using testing_support::ShippedTopicText;

int BodyLines(const TopicEntry& e) { return e.LastLine - e.FirstLine - 1; }

std::string Title(const TopicText& t, const TopicEntry& e) {
    std::string s = TopicLine(t, e.FirstLine);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Every line of the text within the viewers' 56 columns; header counts that
// size the tables as the text needs them.
void ExpectWithinReaderLimits(const TopicText& t, const std::string& name) {
    for (int n = 1; n <= TopicLineCount(t); ++n)
        EXPECT_LE(TopicLine(t, n).size(), static_cast<size_t>(kTopicLineWidth)) << name << " line " << n;
    EXPECT_EQ(t.HeaderCount, t.KeyCount) << name;
    EXPECT_EQ(t.TextLineCount, TopicLineCount(t)) << name;
    EXPECT_LE(t.Topics.size(), static_cast<size_t>(kTopicKeyCountMax)) << name;
}

// Quick Guide and Tips & Hints topics are keyed 1, 2, 3 ... in order.
void ExpectNumberedTopics(const TopicText& t, const std::string& name) {
    for (size_t k = 0; k < t.Topics.size(); ++k) {
        EXPECT_EQ(t.Topics[k].Key, std::to_string(k + 1)) << name;
        if (k > 0) {
            EXPECT_GT(t.Topics[k].FirstLine, t.Topics[k - 1].FirstLine) << name;
        }
    }
}

TEST(ShippedHelp, EveryHelpContextHasATopicOfItsOwn) {
    TopicText help = ShippedTopicText("data/texts/tendril-hlp.txt");
    ASSERT_GT(help.KeyCount, 0);
    std::set<std::string> table;
    for (const HelpContextEntry& c : HelpContextTable()) {
        EXPECT_TRUE(table.insert(c.Key).second) << "listed twice: " << c.Key;
        EXPECT_LE(std::string(c.Key).size(), 12u) << c.Key;
        TopicRange r = FindTopic(help, c.Key);
        EXPECT_TRUE(r.Matched) << "no Help topic for " << c.Key << " (" << c.Where << ")";
    }
    // And the Help text names no context that the program cannot set, so a
    // mistyped key shows up here instead of as a topic nobody reaches.
    for (const TopicEntry& e : help.Topics) EXPECT_TRUE(table.count(e.Key)) << "Help key not in the table: " << e.Key;
}

TEST(ShippedHelp, EveryTopicFitsTheHelpBox) {
    TopicText help = ShippedTopicText("data/texts/tendril-hlp.txt");
    ExpectWithinReaderLimits(help, "TENDRIL.HLP");
    for (const TopicEntry& e : help.Topics) {
        EXPECT_GE(BodyLines(e), 1) << e.Key;
        EXPECT_LE(BodyLines(e), kHelpBodyMax) << e.Key << ": the box would run past row 25";
        EXPECT_FALSE(Title(help, e).empty()) << e.Key;
        EXPECT_NE(Title(help, e)[0], '~') << e.Key;
    }
    // The first topic is the one shown for a context without a topic: the
    // general help of the Help entry.
    EXPECT_EQ(help.Topics.front().Key, "7000");
}

TEST(ShippedQuickGuide, OneTopicPerFeatureThenThePrintEntry) {
    TopicText guide = ShippedTopicText("data/texts/tendril-qgu.txt");
    ExpectWithinReaderLimits(guide, "TENDRIL.QGU");
    ExpectNumberedTopics(guide, "TENDRIL.QGU");
    ASSERT_GE(guide.KeyCount, 14);
    EXPECT_LE(guide.KeyCount, kQuickGuideSlots);
    std::set<std::string> titles;
    for (const TopicEntry& e : guide.Topics) {
        EXPECT_LE(Title(guide, e).size(), 30u) << e.Key;
        EXPECT_GE(BodyLines(e), 1) << e.Key;
        titles.insert(Title(guide, e));
    }
    for (const char* feature : {"Books", "Paging and listing", "Tagging", "Searching", "Entering and altering plants",
                                "Categories", "The Work List", "The NotePad", "Printing", "Export and import",
                                "Transfer", "Setup", "Keys and mouse"})
        EXPECT_TRUE(titles.count(feature)) << feature;
    EXPECT_EQ(Title(guide, guide.Topics.back()), "Print the Quick Guide");
}

TEST(ShippedTips, TheSampleBookHasAScreenOrMoreOfAdvicePerTopic) {
    TopicText tips = ShippedTopicText("data/books/sample/tendril-tip.txt");
    ExpectWithinReaderLimits(tips, "TENDRIL.TIP");
    ExpectNumberedTopics(tips, "TENDRIL.TIP");
    ASSERT_GE(tips.KeyCount, 4);
    EXPECT_LE(tips.KeyCount, kTipsSlots);
    for (const TopicEntry& e : tips.Topics) {
        EXPECT_LE(Title(tips, e).size(), 29u) << e.Key << ": longer than a pulldown item";
        EXPECT_GE(BodyLines(e), 20) << e.Key << ": less than a screen";
    }
}

// The pulldown picks an item by its hot letter, the first letter of its
// title, taking the last item with it: each tip needs a letter of its own.
TEST(ShippedTips, EveryTipIsPickedByTheFirstLetterOfItsTitle) {
    TopicText tips = ShippedTopicText("data/books/sample/tendril-tip.txt");
    ResetMenu();
    FillTipsPulldown(tips);
    const PulldownMenu& p = Pulldowns[kEntryTips];
    ASSERT_EQ(p.Count, tips.KeyCount);
    std::span<const MenuBarEntry> items(&p.Items[1], p.Count);
    for (int n = 1; n <= p.Count; ++n) {
        const char letter = HotLetter(items[n - 1]);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(letter))) << items[n - 1].Label;
        EXPECT_EQ(LastEntryWithLetter(items, letter), n) << items[n - 1].Label << ": its letter picks another tip";
    }
    ResetMenu();
}

// The shipped texts and the Sample Book keep the US spelling of the book's
// plants ("color", "fall", USDA zones): none of these British forms.
TEST(ShippedTexts, KeepOneSpellingConvention) {
    const char* const british[] = {"colour", "catalogue", "sulphur", "mould", "ladybird", "torch", "centre",
                                   "metre", "favour", "neighbour", "organis", "fertilis", "grey", "aluminium",
                                   "courgette", "aubergine", "blue tit", "walk round", "programme"};
    for (const char* file : {"data/texts/tendril-hlp.txt", "data/texts/tendril-qgu.txt",
                             "data/books/sample/tendril-tip.txt", "data/books/sample/plants.txt"}) {
        std::string text = testing_support::ReadSourceFile(file);
        ASSERT_FALSE(text.empty()) << file << " not found (TENDRIL_SOURCE_DIR)";
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* word : british) EXPECT_EQ(text.find(word), std::string::npos) << file << ": " << word;
    }
}

}  // namespace
