#include <gtest/gtest.h>

#include "book/import.h"
#include "book/tagged_layout.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

namespace {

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
    for (int i = 0; i < 256; ++i) file += "line\n";
    TaggedParseResult r = ParseTaggedPlants(file);
    EXPECT_TRUE(r.Plants.empty());
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_NE(r.Problems[0].find("more than 255 lines"), std::string::npos);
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
    EXPECT_EQ(p.PlantName.substr(0, 9), "Lavender ");
    EXPECT_EQ(p.Categories[1], "fragrant        ");
    ASSERT_GE(texts.WorkTask.Lines.size(), 3u);
    EXPECT_EQ(texts.WorkTask.Lines[2].substr(0, 18), "Mar: cut back hard");
    EXPECT_EQ(StoredLines(texts.Reference).size(), 2u);
    StepPlant(12, rec, name);
    ReadPlant(p, rec);
    EXPECT_EQ(p.WorkTaskHead, 0) << "no Work Task lines: no text stored";
    EXPECT_EQ(p.ReferenceHead, 0);
}
