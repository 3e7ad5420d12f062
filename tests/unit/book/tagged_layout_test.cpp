/*
 * Checks the text form in which plants are exchanged: "<1>" opens a plant and its four lines of
 * name, description, zone and categories, "<2>" its Work Task lines and "<3>" its Reference lines.
 * ParseTaggedPlants turns such text into plants plus a list of problems, TaggedPlantLines writes
 * the same form, and ImportTaggedPlants puts the parsed plants into the book. A plant that cannot
 * be stored is left out and named in Problems, while the plants around it are still read.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "book/csv_layout.h"
#include "book/import.h"
#include "book/tagged_layout.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

namespace {

// The first plant ends its lines with CR LF and the second with LF alone, so both line ends are
// read in one input. Mint leaves zone, categories and both texts empty, yet its zone and category
// lines must still be present.
const char* const kTwoPlants =
    "<1>\r\n"
    "Lavender\r\n"
    "Fragrant grey-leaved shrub\r\n"
    "5-9\r\n"
    "shrub:fragrant:herbs:\r\n"
    "<2>\r\n"
    "Jan:\r\n"
    "Feb:\r\n"
    "Mar: cut back hard\r\n"
    "<3>\r\n"
    "Full sun, lean soil.\r\n"
    "     Do not overwater.\r\n"
    "\r\n"
    "<1>\n"
    "Mint\n"
    "Spreading herb\n"
    "\n"
    "\n"
    "<2>\n"
    "<3>\n"
    "\n";

}  // namespace

TEST(TaggedLayout, ParsesFieldsCategoriesAndTexts) {
    TaggedParseResult r = ParseTaggedPlants(kTwoPlants);
    EXPECT_TRUE(r.Problems.empty());
    ASSERT_EQ(r.Plants.size(), 2u);
    const TaggedPlant& lav = r.Plants[0];
    EXPECT_EQ(lav.Plant.PlantName, "Lavender");
    EXPECT_EQ(lav.Plant.Zone, "5-9");
    // Each category name is closed by a colon. The three names fill slots 0 to 2 and the other
    // slots stay empty.
    EXPECT_EQ(lav.Plant.Categories[0], "shrub");
    EXPECT_EQ(lav.Plant.Categories[2], "herbs");
    EXPECT_EQ(lav.Plant.Categories[3], "");
    ASSERT_EQ(lav.WorkTask.size(), 3u);
    EXPECT_EQ(lav.WorkTask[2], "Mar: cut back hard");
    ASSERT_EQ(lav.Reference.size(), 2u) << "the empty line after the plant is not text";
    EXPECT_EQ(lav.Reference[1], "     Do not overwater.");
    const TaggedPlant& mint = r.Plants[1];
    EXPECT_EQ(mint.Plant.Zone, "");
    EXPECT_TRUE(mint.WorkTask.empty());
    EXPECT_TRUE(mint.Reference.empty());
    EXPECT_EQ(mint.FirstLine, 14);
}

TEST(TaggedLayout, WriterAndReaderAgree) {
    PlantRecord p;
    p.PlantName = "Rosa";
    p.Description = "Climbing rose";
    p.Zone = "6";
    p.Categories = {"roses           ", "vines", "", "", "", ""};
    std::vector<std::string> lines = TaggedPlantLines(p, {"Jun: deadhead"}, {"Feed in spring"});
    EXPECT_EQ(lines[4], "roses:vines:") << "trailing blanks of categories removed";
    std::string file;
    for (const std::string& l : lines) file += l + "\r\n";
    TaggedParseResult r = ParseTaggedPlants(file);
    ASSERT_EQ(r.Plants.size(), 1u);
    EXPECT_EQ(r.Plants[0].Plant.Categories[1], "vines");
    EXPECT_EQ(r.Plants[0].Reference, std::vector<std::string>{"Feed in spring"});
}

// Five plants go in, four are refused for different reasons and the last is kept, which shows that
// reading picks up again at the next "<1>". Problems keep the order of the input.
TEST(TaggedLayout, RefusesPlantsThatCannotBeStoredAndNamesThem) {
    std::string bad = std::string("<1>\n\x01Odd\nd\nz\n\n<2>\n<3>\n\n") +  // name below 32
                      "<1>\nGood\nd\nz\n\xE9t\xE9:\n<2>\n<3>\n\n" +        // category above 126
                      "<1>\n   \nd\nz\n\n<2>\n<3>\n\n" +                     // blank name
                      "<1>\nTruncated\nd\n<2>\n<3>\n" +                    // lines missing
                      "<1>\nKept\nd\nz\n\n<2>\n<3>\n";
    TaggedParseResult r = ParseTaggedPlants(bad);
    ASSERT_EQ(r.Plants.size(), 1u);
    EXPECT_EQ(r.Plants[0].Plant.PlantName, "Kept");
    ASSERT_EQ(r.Problems.size(), 4u);
    EXPECT_NE(r.Problems[0].find("Line 1: plant \"\\x01Odd\" refused: the name begins with character 1"),
              std::string::npos)
        << r.Problems[0];
    EXPECT_NE(r.Problems[1].find("\"Good\""), std::string::npos);
    EXPECT_NE(r.Problems[1].find("category"), std::string::npos);
    EXPECT_NE(r.Problems[2].find("blank"), std::string::npos);
    EXPECT_NE(r.Problems[3].find("\"Truncated\""), std::string::npos);
}

TEST(TaggedLayout, TooManyTextLinesRefused) {
    std::string file = "<1>\nLong\nd\nz\n\n<2>\n<3>\n";
    // 256 lines are one more than a text may have. The plant is refused as a whole, not stored
    // with its text cut short.
    for (int i = 0; i < 256; ++i) file += "line\n";
    TaggedParseResult r = ParseTaggedPlants(file);
    EXPECT_TRUE(r.Plants.empty());
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_NE(r.Problems[0].find("more than 255 lines"), std::string::npos);
}

TEST(TaggedLayout, UtfEightLinesAreTakenIntoThePcCharacterSet) {
    // The literals are split before "F" and "dash" because a hex escape takes in every hex digit
    // that follows; "\xB0F" would be one escape that is too large for a char.
    const std::string text = "<1>\nCaf\xC3\xA9\n\xC2\xBD hardy\n-20\xC2\xB0" "F\nrose:\n<2>\nJan: \xC2\xB7 prune\n<3>\nok\n\n"
                             "<1>\nEm\xE2\x80\x94" "dash\n\n\n\n<2>\n<3>\n\n";
    TaggedParseResult r = ParseTaggedPlants(text, true);
    ASSERT_EQ(r.Plants.size(), 1u);
    // One character of two UTF-8 bytes becomes one byte of code page 437: C3 A9 becomes 82, C2 BD
    // becomes AB, C2 B0 becomes F8 and C2 B7 becomes FA.
    EXPECT_EQ(r.Plants[0].Plant.PlantName, "Caf\x82");
    EXPECT_EQ(r.Plants[0].Plant.Description, "\xAB hardy");
    EXPECT_EQ(r.Plants[0].Plant.Zone, "-20\xF8" "F");
    EXPECT_EQ(r.Plants[0].WorkTask[0], "Jan: \xFA prune");
    // A character the PC character set lacks refuses its plant, named.
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_NE(r.Problems[0].find("line 12 holds \"\xE2\x80\x94\" (U+2014), which the PC character set has no place for"),
              std::string::npos)
        << r.Problems[0];
    // Read as code page 437 the same bytes stand as they are.
    EXPECT_EQ(ParseTaggedPlants(text).Plants[0].Plant.PlantName, "Caf\xC3\xA9");
}

// A wrong yes would convert text that is already in code page 437, so one bad sequence anywhere
// decides against UTF-8. The byte 0x82 in the second case is a continuation byte with no lead byte
// before it.
TEST(TaggedLayout, AnInputIsTakenAsUtfEightOnlyWhenItIsAndHoldsMoreThanAscii) {
    struct Case {
        std::string text;
        bool utf8;
    } cases[] = {
        {"<1>\nCaf\xC3\xA9\n", true},
        {"<1>\nCaf\x82 Ros\x82\n", false},     // code page 437
        {"<1>\nplain\n", false},                 // nothing to tell
        {"Caf\xC3\xA9 then \x82\n", false},       // UTF-8 at first, then not
        {"\xC0\xAF\n", false},                    // an overlong form
        // A character across the end of the first 64 KiB read.
        {std::string(kDefaultReadBuffer - 1, 'a') + "\xC3\xA9", true},
        {std::string(kDefaultReadBuffer - 2, 'a') + "\xE2\x80\x94", true},
        {std::string(kDefaultReadBuffer - 1, 'a') + "\xC3", false},  // cut short at the end
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(StreamIsUtf8BeyondAscii(in), c.utf8) << c.text.substr(0, 40) << " of " << c.text.size();
    }
}

TEST_F(BookTest, ImportAddsPlantsWithTextsAndCategories) {
    ImportResult r = ImportTaggedPlants(kTwoPlants);
    EXPECT_EQ(r.Added, 2);
    EXPECT_EQ(PlantCount(), 2);
    int32_t rec = 0;
    std::string name;
    FirstPlant(rec, name);
    PlantRecord p;
    const PlantTexts texts = ReadPlant(p, rec);
    // Stored fields come back padded with blanks, the category to 16 characters, so the name is
    // compared by its beginning only.
    EXPECT_EQ(p.PlantName.substr(0, 9), "Lavender ");
    EXPECT_EQ(p.Categories[1], "fragrant        ");
    ASSERT_GE(texts.WorkTask.Lines.size(), 3u);
    EXPECT_EQ(texts.WorkTask.Lines[2].substr(0, 18), "Mar: cut back hard");
    EXPECT_EQ(StoredLines(texts.Reference).size(), 2u);
    // Step code 12 goes on to the next plant in name order, from Lavender to Mint.
    StepPlant(12, rec, name);
    ReadPlant(p, rec);
    EXPECT_EQ(p.WorkTaskHead, 0) << "no Work Task lines: no text stored";
    EXPECT_EQ(p.ReferenceHead, 0);
}
