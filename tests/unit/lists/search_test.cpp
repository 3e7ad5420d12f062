// The search's matching rules, its walk over a book (order, the 300 limit, a
// stop), loading the Tag List, and damaged text chains met on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "book/plant_lists.h"
#include "book/plant_scan.h"
#include "book/text_chain.h"
#include "common/config.h"
#include "common/fill_char.h"
#include "db/engine.h"
#include "db/record_file.h"
#include "lists/search.h"
#include "support/book_fixture.h"
#include "support/screen_loop.h"

namespace {

// A watcher that records the counts and stops when told.
struct Recorder : SearchWatcher {
    std::vector<std::pair<int32_t, int32_t>> counts;
    int32_t stopAfter = -1;
    bool AfterPlant(int32_t searched, int32_t selected) override {
        counts.emplace_back(searched, selected);
        return searched != stopAfter;
    }
};

std::string Display(const std::string& text) {
    std::string d = text.substr(0, kSearchTextWidth);
    d.resize(kSearchTextWidth, ' ');
    for (char& c : d)
        if (c == ' ') c = FillCharByte;
    return d;
}

class SearchTest : public testing_support::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        ResetPlantLists();
        ResetSearch();
        Config = ConfigRecord{};
    }

    int32_t AddFull(const std::string& name, const std::string& description, const std::string& zone,
                    const std::vector<std::string>& categories, const std::vector<std::string>& reference = {},
                    const std::vector<std::string>& workTask = {}) {
        PlantRecord p;
        p.PlantName = name;
        p.Description = description;
        p.Zone = zone;
        for (size_t i = 0; i < categories.size() && i < 6; ++i) p.Categories[i] = categories[i];
        return AddPlant(1, p, MakeTexts(reference, workTask));
    }

    // The names the search selects, in Search List order.
    std::vector<std::string> Search(int field, const std::string& first, const std::string& second = "") {
        SearchText(field, 0) = Display(first);
        if (field == kSearchBothCategories || field == kSearchEitherCategory) SearchText(field, 1) = Display(second);
        Recorder watcher;
        result = RunSearch(PrepareSearch(field), watcher);
        std::vector<std::string> names;
        for (int i = 0; i < SearchList.Count; ++i) names.push_back(TrimTrailingBlanks(SearchList.Entries[i].Name));
        EXPECT_EQ(result.Selected, SearchList.Count);
        return names;
    }

    // The small garden the matching tables search.
    void Garden() {
        AddFull("Wild Rose", "Single pink flowers; hips in fall", "3-8", {"roses", "shrubs"},
                {"Grows along roadsides and fences.", "Tolerates 50% shade."},
                {"Jan:", "Feb: Prune dead canes", "Mar:"});
        AddFull("primrose", "Early yellow FLOWERS", "4-8", {"perennials", "", "spring"},
                {"Divide after flowering", "every third year"});
        AddFull("Rose of Sharon", "Late summer shrub_flowers", "5-9", {"shrubs", "trees", "a", "b", "c", "d"},
                {}, {"Jan:", "Mar: Cut back hard", "Apr:"});
        AddFull("Tulip", "Bulb for spring *colour*", "3-7", {"bulbs", "spring"}, {"Plant in fall\\winter"},
                {"Sep:", "Oct: Plant bulbs"});
    }

    SearchResult result;
};

TEST_F(SearchTest, FieldsMatchAsTheRulesSay) {
    Garden();
    // Names as stored (first letter upper case), in name order.
    struct Case {
        int field;
        std::string first, second;
        std::vector<std::string> found;
    } cases[] = {
        // Capitals find lower case; a leading blank finds the word only after a blank.
        {kSearchName, "ROSE", "", {"Primrose", "Rose of Sharon", "Wild Rose"}},
        {kSearchName, " rose", "", {"Wild Rose"}},
        {kSearchName, "", "", {}},
        {kSearchName, "   ", "", {}},
        {kSearchDescription, "flowers", "", {"Primrose", "Rose of Sharon", "Wild Rose"}},
        {kSearchDescription, "", "", {}},
        {kSearchZone, "-8", "", {"Primrose", "Wild Rose"}},
        {kSearchZone, "", "", {}},
        // Pattern and escape characters of other tools are ordinary characters.
        {kSearchDescription, "_", "", {"Rose of Sharon"}},
        {kSearchDescription, "*colour*", "", {"Tulip"}},
        {kSearchDescription, "s*c", "", {}},
        {kSearchReference, "50%", "", {"Wild Rose"}},
        {kSearchReference, "%", "", {"Wild Rose"}},
        {kSearchReference, "fall\\w", "", {"Tulip"}},
        {kSearchReference, "", "", {}},
        // One line at a time: never across two lines.
        {kSearchReference, "fences.", "", {"Wild Rose"}},
        {kSearchReference, "fences. Tol", "", {}},
        {kSearchReference, "THIRD", "", {"Primrose"}},
        {kSearchWorkTask, "prune", "", {"Wild Rose"}},
        {kSearchWorkTask, "", "", {}},
        // A plant without a Work Task text shows the twelve month markers;
        // Rose of Sharon's text has no February line.
        {kSearchWorkTask, "Feb:", "", {"Primrose", "Wild Rose"}},
        {kSearchWorkTask, "Oct: plant", "", {"Tulip"}},
        // Whole categories only, in any case.
        {kSearchCategory, "Roses", "", {"Wild Rose"}},
        {kSearchCategory, "ROS", "", {}},
        {kSearchCategory, "spring", "", {"Primrose", "Tulip"}},
        // A blank text: the plants with an empty category slot.
        {kSearchCategory, "", "", {"Primrose", "Tulip", "Wild Rose"}},
        {kSearchBothCategories, "shrubs", "", {"Wild Rose"}},
        {kSearchBothCategories, "shrubs", "TREES", {"Rose of Sharon"}},
        {kSearchBothCategories, "shrubs", "shrubs", {"Rose of Sharon", "Wild Rose"}},
        {kSearchEitherCategory, "bulbs", "roses", {"Tulip", "Wild Rose"}},
        {kSearchEitherCategory, "bulb", "rose", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search(c.field, c.first, c.second), c.found)
            << "field " << c.field << " text '" << c.first << "' '" << c.second << "'";
        EXPECT_EQ(result.Searched, 4);
        EXPECT_EQ(result.End, SearchEnd::Complete);
        EXPECT_FALSE(SearchList.On);
    }
}

// The searches that read plants test them in the order they lie in the book
// and then take them in name order: the same order as the walk of the name
// index, equal names and all, after removals have freed records for reuse.
TEST_F(SearchTest, ReadingSearchesKeepTheNameIndexOrder) {
    const char* names[] = {"Rose", "Rose bush", "Rose Bush", "Rose", "Ros\x82" "e", "Aster", "Rose", "Zinnia",
                           "rose", "Rose\xe1"};
    std::vector<int32_t> added;
    for (const char* n : names) added.push_back(Add(n));
    RemovePlant(added[1]);
    RemovePlant(added[5]);
    Add("Rose bush");
    Add("Basil");
    std::vector<int32_t> walk;
    std::vector<std::string> walkNames;
    int32_t r = 0;
    std::string name;
    FirstPlant(r, name);
    const int32_t first = r;
    do {
        walk.push_back(r);
        walkNames.push_back(name);
        StepPlant(kStepForward, r, name);
    } while (r != first);
    for (int field : {kSearchDescription, kSearchZone, kSearchCategory, kSearchWorkTask}) {
        SearchText(field) = Display(field == kSearchDescription ? "called" : field == kSearchZone ? "5-9" : field == kSearchCategory ? "" : "Jan:");
        Recorder w;
        RunSearch(PrepareSearch(field), w);
        std::vector<int32_t> found;
        std::vector<std::string> foundNames;
        for (int i = 0; i < SearchList.Count; ++i) {
            found.push_back(SearchList.Entries[i].RecordNumber);
            foundNames.push_back(SearchList.Entries[i].Name);
        }
        EXPECT_EQ(found, walk) << "field " << field;
        EXPECT_EQ(foundNames, walkNames) << "field " << field;
        EXPECT_EQ(SearchList.Count, PlantCount());
    }
}

TEST_F(SearchTest, TextsStartAsFillCharsAndEachFieldKeepsItsOwn) {
    SearchText(kSearchName) = Display("abc");
    SearchText(kSearchBothCategories, 1) = Display("roses");
    EXPECT_EQ(SearchText(kSearchEitherCategory, 1), std::string(16, FillCharByte));
    EXPECT_EQ(SearchText(kSearchBothCategories, 0), std::string(16, FillCharByte));
    SearchRequest r = PrepareSearch(kSearchBothCategories);
    EXPECT_EQ(r.First, std::string(16, ' '));
    EXPECT_EQ(r.Second, "ROSES           ");
    EXPECT_EQ(PrepareSearch(kSearchName).First, "ABC");
    ResetSearch();
    EXPECT_EQ(SearchText(kSearchName), std::string(16, FillCharByte));
    EXPECT_EQ(SearchState.ChosenField, kSearchName);
}

TEST_F(SearchTest, CountsGoUpPlantByPlantInNameOrder) {
    for (const char* n : {"Delta", "alpha", "Charlie", "Bravo"}) Add(n);
    SearchText(kSearchName) = Display("a");
    Recorder w;
    SearchResult r = RunSearch(PrepareSearch(kSearchName), w);
    // Name order as the index keeps it: upper case sorts first... the first
    // letter of a name is stored in capitals, so alpha reads Alpha.
    std::vector<std::pair<int32_t, int32_t>> counts = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(w.counts, counts);
    EXPECT_EQ(TrimTrailingBlanks(SearchList.Entries[0].Name), "Alpha");
    EXPECT_EQ(TrimTrailingBlanks(SearchList.Entries[3].Name), "Delta");
    EXPECT_EQ(r.End, SearchEnd::Complete);
}

TEST_F(SearchTest, AStopKeepsThePlantsFoundSoFar) {
    for (const char* n : {"Ash", "Birch", "Cedar", "Dogwood"}) Add(n);
    SearchText(kSearchName) = Display("a");  // Ash, Cedar
    Recorder w;
    w.stopAfter = 3;
    SearchResult r = RunSearch(PrepareSearch(kSearchName), w);
    EXPECT_EQ(r.End, SearchEnd::Stopped);
    EXPECT_EQ(r.Searched, 3);
    EXPECT_EQ(SearchList.Count, 2);
    EXPECT_EQ(TrimTrailingBlanks(SearchList.Entries[1].Name), "Cedar");
}

TEST_F(SearchTest, TheSearchEndsAtThreeHundredPlants) {
    // Added in reverse name order, so record order and name order differ.
    for (int i = 301; i >= 0; --i) Add("Fern " + std::to_string(1000 + i));
    Add("Aardvark fern");
    for (int field : {kSearchName, kSearchDescription}) {
        SearchText(field) = Display("fern");
        Recorder w;
        SearchResult r = RunSearch(PrepareSearch(field), w);
        EXPECT_EQ(r.End, SearchEnd::Full);
        EXPECT_EQ(r.Selected, 300);
        EXPECT_EQ(r.Searched, 300);
        ASSERT_EQ(SearchList.Count, 300);
        EXPECT_EQ(TrimTrailingBlanks(SearchList.Entries[0].Name), "Aardvark fern");
        EXPECT_EQ(TrimTrailingBlanks(SearchList.Entries[299].Name), "Fern 1298");
    }
}

// A stop keeps what the walk in name order found among the plants it had
// searched, whichever order the plants were read in: here the record order
// (Dogwood, Ash, Cedar, Birch) is not the name order.
TEST_F(SearchTest, AStoppedSearchOfRecordsKeepsWhatTheNameWalkFound) {
    Add("Dogwood");
    int32_t ash = Add("Ash"), cedar = Add("Cedar"), birch = Add("Birch");
    SearchText(kSearchDescription) = Display("called");  // every plant
    Recorder w;
    w.stopAfter = 3;
    SearchResult r = RunSearch(PrepareSearch(kSearchDescription), w);
    EXPECT_EQ(r.End, SearchEnd::Stopped);
    EXPECT_EQ(r.Searched, 3);
    EXPECT_EQ(r.Selected, 3);
    ASSERT_EQ(SearchList.Count, 3);
    EXPECT_EQ(SearchList.Entries[0].RecordNumber, ash);
    EXPECT_EQ(SearchList.Entries[1].RecordNumber, birch);
    EXPECT_EQ(SearchList.Entries[2].RecordNumber, cedar);
}

// Stopped anywhere, or run to its end or to the 300 limit, every search gives
// exactly the Search List and counts of the walk that tests each plant in
// name order: a book of 700 plants added in shuffled order, some removed and
// their records reused; some searches find more than 300 plants.
TEST_F(SearchTest, EveryStopGivesTheNameWalksResult) {
    std::mt19937 random(11);
    std::vector<int> order(700);
    for (int i = 0; i < 700; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<int32_t> added;
    auto plantName = [](int i) { return "Plant " + std::to_string(10000 + i) + (i % 3 == 0 ? " Fern" : ""); };
    for (int i : order) added.push_back(Add(plantName(i), {i % 7 == 0 ? "a rare word" : "nothing"}));
    for (int k = 0; k < 40; ++k) RemovePlant(added[static_cast<size_t>(k) * 17]);
    for (int i = 700; i < 730; ++i) Add(plantName(i), {i % 7 == 0 ? "a RARE word" : "nothing"});

    struct Case {
        int field;
        const char* text;
    } fields[] = {{kSearchReference, "rare"}, {kSearchName, "fern"}, {kSearchDescription, "fern"}};
    for (const Case& f : fields) {
        // The walk as the rules give it, plant by plant in name order.
        std::vector<std::pair<int32_t, std::string>> walk;
        std::vector<bool> matches;
        int32_t rec = 0;
        std::string name;
        FirstPlant(rec, name);
        const int32_t start = rec;
        do {
            PlantRecord p;
            const PlantTexts texts = ReadPlant(p, rec);
            std::string hay = f.field == kSearchName          ? name
                              : f.field == kSearchDescription ? p.Description
                                                              : ShownLines(texts.Reference).at(0);
            for (char& c : hay) c = SearchUpper(c);
            std::string needle = f.text;
            for (char& c : needle) c = SearchUpper(c);
            walk.emplace_back(rec, name);
            matches.push_back(hay.find(needle) != std::string::npos);
            StepPlant(kStepForward, rec, name);
        } while (rec != start);
        for (int32_t stop : {1, 2, 57, 300, 333, 450, 689, -1}) {
            std::vector<std::pair<int32_t, std::string>> expected;
            SearchEnd end = stop < 0 ? SearchEnd::Complete : SearchEnd::Stopped;
            int32_t searched = 0;
            for (size_t i = 0; i < walk.size(); ++i) {
                ++searched;
                if (matches[i]) expected.push_back(walk[i]);
                if (expected.size() == kSearchListSize) {
                    end = SearchEnd::Full;
                    break;
                }
                if (searched == stop) break;
            }
            SearchText(f.field) = Display(f.text);
            Recorder w;
            w.stopAfter = stop;
            SearchResult r = RunSearch(PrepareSearch(f.field), w);
            std::vector<std::pair<int32_t, std::string>> found;
            for (int i = 0; i < SearchList.Count; ++i)
                found.emplace_back(SearchList.Entries[i].RecordNumber, SearchList.Entries[i].Name);
            EXPECT_EQ(found, expected) << "field " << f.field << " stop " << stop;
            EXPECT_EQ(r.End, end) << "field " << f.field << " stop " << stop;
            EXPECT_EQ(r.Searched, searched) << "field " << f.field << " stop " << stop;
            EXPECT_EQ(r.Selected, static_cast<int32_t>(expected.size())) << "field " << f.field << " stop " << stop;
        }
    }
}

TEST_F(SearchTest, TagListLoadsWithItsEmptyEntries) {
    int32_t a = Add("Aster"), b = Add("Basil"), c = Add("Canna");
    TagPlant(a, "Aster");
    TagPlant(b, "Basil");
    TagPlant(c, "Canna");
    TagList.Entries[4] = TagList.Entries[2];  // an entry past a gap
    TagList.Entries[2] = PlantListEntry{};
    SearchList.Count = 7;
    SearchList.Entries[6].RecordNumber = 99;
    LoadTagListOntoSearchList();
    EXPECT_TRUE(SearchList.On);
    EXPECT_EQ(SearchList.Count, 5);
    EXPECT_EQ(SearchList.Entries[2].RecordNumber, 0);
    EXPECT_EQ(SearchList.Entries[2].Name, EmptyEntryName);
    EXPECT_EQ(SearchList.Entries[4].RecordNumber, c);
    EXPECT_EQ(SearchList.Entries[6].RecordNumber, 0);  // the old content is gone

    ClearTagList();
    TagPlant(a, "Aster");
    TagPlant(b, "Basil");
    TagPlant(c, "Canna");
    LoadTagListOntoSearchList();
    EXPECT_EQ(SearchList.Count, 3);
}

// The scan reader gives exactly the lines a view buffer shows of a text read,
// whatever the text: long lines, empty lines, more lines than a buffer holds.
TEST_F(SearchTest, ScannedTextsEqualLoadedTexts) {
    std::mt19937 random(7);
    PlantScanRecord scan;
    auto text = std::make_unique<ScannedText>();
    for (int round = 0; round < 80; ++round) {
        // Short texts, texts of more lines than a buffer holds, and texts with
        // lines so long that joining them cuts them.
        std::vector<std::string> lines(random() % (round < 50 ? 40 : 300));
        for (std::string& l : lines) {
            size_t n = random() % 4 == 0 ? 0 : random() % (round < 60 || random() % 8 ? 70 : 400);
            for (size_t i = 0; i < n; ++i) l += static_cast<char>(random() % 5 == 0 ? ' ' : 'a' + random() % 26);
        }
        // Chained block by block, as StoreText chains them.
        std::vector<std::string> chunks = CutIntoChunks(StoredTextOf(lines));
        int32_t link = EndOfChain;
        for (size_t i = chunks.size(); i-- > 0;) {
            int32_t n = 0;
            BlockImage image = TextBlockImage(TextBlock{chunks[i], link, 1});
            db::AddRecord(BookSlot[1].Text, n, image.data());
            link = n;
        }
        StartPlantScan(scan);
        for (bool months : {false, true}) {
            EditorBuffer& b = months ? WorkTaskViewBuffer : ReferenceViewBuffer;
            CopyTextToBuffer(ReadText(link, months), b);
            ScanText(scan, link, months, *text);
            for (int n = 1; n <= kEditorLineCount; ++n)
                ASSERT_EQ(FitLine(std::string(text->Line(n))), LineOf(b, n)) << "round " << round << " line " << n;
            EXPECT_EQ(text->LastUsedLine(), LastUsedLine(b));
            // The whole text, when given, is exactly its first lines.
            std::string joined;
            for (int n = 1; n <= text->WholeLines; ++n) joined += std::string(text->Line(n)) + (n < text->WholeLines ? "\r" : "");
            EXPECT_EQ(std::string(text->Whole), joined) << "round " << round;
        }
        EndPlantScan(scan);
    }
}

// Chains that another writer could have cut otherwise read the same through
// the scan as through ReadText: chunks of any length from 0 to 50, a length
// byte above 50, blocks after the end mark, no end mark at all.
TEST_F(SearchTest, OddChainsScanAsTheyLoad) {
    std::mt19937 random(23);
    PlantScanRecord scan;
    auto text = std::make_unique<ScannedText>();
    for (int round = 0; round < 120; ++round) {
        std::string stored;
        size_t lines = random() % 30;
        for (size_t l = 0; l < lines; ++l) {
            size_t n = random() % (round % 4 == 0 ? 260 : 60);
            for (size_t i = 0; i < n; ++i) stored += static_cast<char>(random() % 6 == 0 ? ' ' : 'a' + random() % 26);
            stored += kLineEnd;
        }
        if (round % 5 != 0) stored += kEndOfText;              // some chains have no end mark
        if (round % 3 == 0) stored += "after the end\rmark\r";  // and text after it
        std::vector<std::string> chunks;
        for (size_t at = 0; at < stored.size();) {
            size_t n = std::min<size_t>(random() % 51, stored.size() - at);
            chunks.push_back(stored.substr(at, n));
            at += n;
        }
        int32_t link = EndOfChain;
        for (size_t i = chunks.size(); i-- > 0;) {
            int32_t n = 0;
            BlockImage image = TextBlockImage(TextBlock{chunks[i], link, 1});
            if (chunks[i].size() == 50 && random() % 4 == 0) image[0] = static_cast<uint8_t>(51 + random() % 200);
            db::AddRecord(BookSlot[1].Text, n, image.data());
            link = n;
        }
        if (chunks.empty()) continue;
        StartPlantScan(scan);
        for (bool months : {false, true}) {
            EditorBuffer& b = months ? WorkTaskViewBuffer : ReferenceViewBuffer;
            CopyTextToBuffer(ReadText(link, months), b);
            ScanText(scan, link, months, *text);
            for (int n = 1; n <= kEditorLineCount; ++n)
                ASSERT_EQ(FitLine(std::string(text->Line(n))), LineOf(b, n)) << "round " << round << " line " << n;
            EXPECT_EQ(text->LastUsedLine(), LastUsedLine(b)) << "round " << round;
        }
        EndPlantScan(scan);
    }
}

// A damaged chain ends in the engine's critical error screen, not in a hang.
TEST_F(SearchTest, DamagedTextChainsEndInTheCriticalScreen) {
    std::vector<std::string> lines(8, std::string(40, 'x'));
    int32_t plant = AddFull("Broken", "d", "z", {}, lines);
    PlantRecord p;
    ReadPlant(p, plant);
    struct Case {
        int32_t next;
        int16_t code;
    } cases[] = {{p.ReferenceHead, db::kDbDamagedFile}, {1 << 20, db::kDbReadFailed}, {-5, db::kDbReadFailed}};
    for (const Case& c : cases) {
        BlockImage image{};
        db::ReadRecord(BookSlot[1].Text, p.ReferenceHead, image.data());
        TextBlock block = TextBlockFromImage(image);
        block.NextBlock = c.next;
        image = TextBlockImage(block);
        db::WriteRecord(BookSlot[1].Text, p.ReferenceHead, image.data());
        db::DbError = 0;
        SearchText(kSearchReference) = Display("zzz");
        Recorder w;
        EXPECT_THROW(testing_support::AsInTheScreenLoop([&] { RunSearch(PrepareSearch(kSearchReference), w); }),
                     plat::ProgramExited);
        EXPECT_EQ(db::DbError, c.code);
        EXPECT_NE(term->Console().find("Critical error has occured!"), std::string::npos);
    }
}

TEST(SearchMatching, HoldsTextAndCategoryCompareOnlyCharacters) {
    EXPECT_TRUE(HoldsText("Lavender", "VEND"));
    EXPECT_TRUE(HoldsText("lavender", "LAVENDER"));
    EXPECT_FALSE(HoldsText("lavender", "LAVENDERS"));
    EXPECT_FALSE(HoldsText("lavender", ""));
    EXPECT_FALSE(HoldsText("a.c", "A?C"));
    EXPECT_TRUE(HoldsText("a?c", "A?C"));
    EXPECT_FALSE(HoldsText("abc", "A.C"));
    // Long texts take another way: the same answers, every character kept.
    std::string padding(120, '-');
    struct Case {
        std::string text, needle;
        bool holds;
    } cases[] = {
        {padding + "Lavender", "LAVENDER", true},
        {padding + "lavendeR" + padding, "LAVENDER", true},
        {"lavender" + padding, "LAVENDER", true},
        {padding + "lavende", "LAVENDER", false},
        {padding + "`{@[", "`{@[", true},
        {padding + "`{@[", "@{@[", false},
        {padding + "\x84\xe1z", "\x84\xe1Z", true},
        {padding + "\x84\xe1z", "\x8E\xe1Z", false},
        {padding + "a\rb", "A\rB", true},
        {padding + "ab", "A\rB", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HoldsText(c.text, c.needle), c.holds) << c.needle;
    // Only a to z change case: other characters are compared as they are.
    EXPECT_FALSE(HoldsText("\x84", "\x8E"));
    std::array<std::string_view, 6> cats = {"roses", "", "Herbs           ", "", "", ""};
    EXPECT_TRUE(HoldsCategory(cats, "ROSES           "));
    EXPECT_TRUE(HoldsCategory(cats, "HERBS           "));
    EXPECT_TRUE(HoldsCategory(cats, std::string(16, ' ')));
    EXPECT_FALSE(HoldsCategory(cats, "ROSE            "));
}

}  // namespace
