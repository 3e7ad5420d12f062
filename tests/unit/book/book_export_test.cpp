// The whole book as text: the Sample Book exported in the tagged layout and
// as CSV and imported into new books gives back every plant field for field
// and line for line; the CSV rules one by one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "book/book_export.h"
#include "book/csv_layout.h"
#include "book/import.h"
#include "book/text_chain.h"
#include "db/record_file.h"
#include "support/book_fixture.h"
#include "support/kill_harness.h"

namespace {

using testing_support::BookTest;

// Gives back an empty string when TENDRIL_SOURCE_DIR is unset or the file cannot be opened.
// Callers assert that the text is not empty, so a missing sample fails the test instead of letting
// it compare empty books.
std::string ReadSampleSource() {
    const char* root = std::getenv("TENDRIL_SOURCE_DIR");
    if (root == nullptr) return {};
    std::ifstream in(std::string(root) + "/data/books/sample/plants.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One plant as the book holds it: its fields as stored and its texts' lines.
struct StoredPlant {
    PlantRecord plant;
    std::vector<std::string> workTask, reference;
    // Block numbers such as ReferenceHead stay out of the comparison: they say where a book keeps
    // a text, and two books with equal plants may keep it in different blocks. The lines
    // themselves are compared instead.
    bool operator==(const StoredPlant& o) const {
        auto fields = [](const PlantRecord& p) {
            return std::tuple(p.PlantName, p.Description, p.Zone, p.Categories, p.Protected, p.InfoByte1,
                              p.InfoByte2);
        };
        return fields(plant) == fields(o.plant) && workTask == o.workTask && reference == o.reference;
    }
};

// Every plant of the open book in name order.
std::vector<StoredPlant> Snapshot() {
    std::vector<StoredPlant> all;
    int32_t first = 0, rec = 0;
    std::string name;
    // The loop below reads a plant before it tests for its end, so an empty book must leave here.
    if (PlantCount() == 0) return all;
    FirstPlant(first, name);
    rec = first;
    // Goes round the names once: the step after the last one has to come back to the first record,
    // which ends the loop. Comparing record numbers rather than names keeps two plants of the same
    // name apart.
    do {
        StoredPlant s;
        const PlantTexts texts = ReadPlant(s.plant, rec);
        s.workTask = StoredLines(texts.WorkTask);
        s.reference = StoredLines(texts.Reference);
        all.push_back(s);
        StepPlant(kStepForward, rec, name);
    } while (rec != first);
    return all;
}

// Works with one open book at a time, in slot 1. Snapshot and ExportBook take no book argument, so
// whatever is needed from a book has to be read before OpenNewBook replaces it.
class BookExportTest : public BookTest {
protected:
    // Closes the current book and opens a new empty one in a directory of C:.
    void OpenNewBook(const std::string& dirName) {
        // Slot 1 is closed before it gets another path, and the path is set before OpenBook, which
        // is told only the slot number. The function must return void, since ASSERT_EQ leaves it
        // with a plain return.
        CloseBook(1);
        ASSERT_EQ(plat::DosMakeDirectory("C:\\" + dirName), plat::kDosOk);
        BookInfo info;
        info.BookTitle = "Round trip";
        info.DirectoryName = dirName;
        CreateBookAt("C:\\" + dirName + "\\", info);
        BookSlot[1].Path = "C:\\" + dirName + "\\";
        int32_t f = 0;
        OpenBook(1, f);
    }
    void ReopenFirstBook() {
        CloseBook(1);
        BookSlot[1].Path = "C:\\";
        int32_t f = 0;
        OpenBook(1, f);
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST_F(BookExportTest, SampleBookComesBackWholeThroughBothLayouts) {
    std::string source = ReadSampleSource();
    ASSERT_FALSE(source.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
    ImportResult first = ImportTaggedPlants(source);
    ASSERT_TRUE(first.Problems.empty()) << Joined(first.Problems);
    const std::vector<StoredPlant> original = Snapshot();
    ASSERT_EQ(original.size(), 50u);

    // Both texts are made while the original is still open; the first OpenNewBook closes it.
    BookExportResult tagged = ExportBook(false);
    BookExportResult csv = ExportBook(true);
    EXPECT_EQ(tagged.Plants, 50);
    EXPECT_EQ(csv.Plants, 50);
    EXPECT_TRUE(tagged.Problems.empty() && csv.Problems.empty()) << Joined(csv.Problems);

    OpenNewBook("TAGGED");
    ImportResult fromTagged = ImportTaggedPlants(tagged.Text);
    EXPECT_TRUE(fromTagged.Problems.empty()) << Joined(fromTagged.Problems);
    std::vector<StoredPlant> t = Snapshot();

    OpenNewBook("CSV");
    std::istringstream csvInput(csv.Text);
    // A small buffer, so that rows and quoted line breaks cross its ends.
    ImportResult fromCsv = ImportPlants(*CsvPlantSource(csvInput, true, 7));
    EXPECT_TRUE(fromCsv.Problems.empty()) << Joined(fromCsv.Problems);
    std::vector<StoredPlant> c = Snapshot();

    // Both new lists are in name order like the original, so equal places should hold the same
    // plant. The sizes are asserted first because the loop uses one index for all three.
    ASSERT_EQ(t.size(), original.size());
    ASSERT_EQ(c.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_TRUE(t[i] == original[i]) << "tagged: " << original[i].plant.PlantName;
        EXPECT_TRUE(c[i] == original[i]) << "csv: " << original[i].plant.PlantName;
    }
}

TEST_F(BookExportTest, CsvRowsFollowRfc4180InUtf8) {
    // Quotes doubled, commas and line breaks inside quoted fields, PC
    // characters as their Unicode forms, control characters as they are.
    Add("Caf\x82 \"Rose\", red", {"Line one, with comma", "", "Last \x1b line"}, {"Jan: \xF8 5"}, {"Shrubs", "Roses"});
    // Add takes the reference lines before the work task lines, while the CSV columns run the
    // other way round. The stored byte 0x82 (é) leaves as C3 A9 and 0xF8 (the degree sign) as C2
    // B0. The three reference lines become one quoted field with an empty line in its middle, and
    // the categories come out in lower case, joined by a semicolon.
    BookExportResult r = ExportBook(true);
    EXPECT_EQ(r.Text,
              "\"Name\",\"Description\",\"Zone\",\"Categories\",\"Work Task\",\"Reference\"\r\n"
              "\"Caf\xC3\xA9 \"\"Rose\"\", red\",\"A plant called Caf\xC3\xA9 \"\"Rose\"\", red\",\"5-9\","
              "\"shrubs;roses\",\"Jan: \xC2\xB0 5\",\"Line one, with comma\r\n\r\nLast \x1b line\"\r\n");
    // And back.
    TaggedParseResult back = ParseCsvPlants(r.Text);
    ASSERT_EQ(back.Plants.size(), 1u);
    EXPECT_TRUE(back.Problems.empty());
    const TaggedPlant& p = back.Plants[0];
    EXPECT_EQ(p.Plant.PlantName, "Caf\x82 \"Rose\", red");
    EXPECT_EQ(p.Plant.Categories[0], "shrubs");
    EXPECT_EQ(p.Plant.Categories[1], "roses");
    EXPECT_EQ(p.Reference, (std::vector<std::string>{"Line one, with comma", "", "Last \x1b line"}));
    EXPECT_EQ(p.WorkTask, (std::vector<std::string>{"Jan: \xF8 5"}));
}

TEST(CsvLayout, ReadsWhatSpreadsheetsWrite) {
    // A byte order mark, a header in another case, LF line ends, unquoted
    // fields, blanks around the categories, an empty line.
    TaggedParseResult r = ParseCsvPlants(
        "\xEF\xBB\xBFname,description,zone,categories,work task,reference\n"
        "Fern,Likes shade,4-9, shade ; woodland ,\"Jan:\nFeb: divide\",\n"
        "\n"
        "Moss,,,,,\n");
    ASSERT_EQ(r.Plants.size(), 2u) << Joined(r.Problems);
    EXPECT_EQ(r.Plants[0].Plant.PlantName, "Fern");
    EXPECT_EQ(r.Plants[0].Plant.Categories[0], "shade");
    EXPECT_EQ(r.Plants[0].Plant.Categories[1], "woodland");
    EXPECT_EQ(r.Plants[0].WorkTask, (std::vector<std::string>{"Jan:", "Feb: divide"}));
    EXPECT_TRUE(r.Plants[0].Reference.empty());
    EXPECT_EQ(r.Plants[1].Plant.PlantName, "Moss");
    EXPECT_EQ(r.Plants[1].FirstLine, 5);

    // With --no-header, a first plant called "Name" is a plant.
    TaggedParseResult named = ParseCsvPlants("Name,a plant,,,,\r\nOther,,,,,\r\n", false);
    ASSERT_EQ(named.Plants.size(), 2u);
    EXPECT_EQ(named.Plants[0].Plant.PlantName, "Name");
}

TEST(CsvLayout, TheHeaderMapsColumnsByNameInAnyOrderAndCase) {
    // A spreadsheet's own order and spellings; missing columns stay blank.
    struct Case {
        std::string header, row;
    } cases[] = {
        {"Description,Name,Zone,Categories,Work Task,Reference", "Likes shade,Fern,4-9,shade;woodland,Jan: divide,Moist"},
        {"plant,DESC,hardiness zone,tags,work_task,notes", "Fern,Likes shade,4-9,shade;woodland,Jan: divide,Moist"},
        {"Reference,Work-Task,Category,Zones,Common Name,Description",
         "Moist,Jan: divide,shade;woodland,4-9,Fern,Likes shade"},
        {" Plant Name ,Description,Zone,Categories,WorkTask,Ref", "Fern,Likes shade,4-9,shade;woodland,Jan: divide,Moist"},
    };
    // Each row is laid out in the order of its own header, so all four must give the same Fern. A
    // reader that went by position would name the first plant "Likes shade". The headers also try
    // other names for a column, such as tags for Categories.
    for (const Case& c : cases) {
        TaggedParseResult r = ParseCsvPlants(c.header + "\r\n" + c.row + "\r\n");
        ASSERT_EQ(r.Plants.size(), 1u) << c.header << Joined(r.Problems);
        EXPECT_TRUE(r.Problems.empty()) << Joined(r.Problems);
        const TaggedPlant& p = r.Plants[0];
        EXPECT_EQ(p.Plant.PlantName, "Fern") << c.header;
        EXPECT_EQ(p.Plant.Description, "Likes shade") << c.header;
        EXPECT_EQ(p.Plant.Zone, "4-9") << c.header;
        EXPECT_EQ(p.Plant.Categories[1], "woodland") << c.header;
        EXPECT_EQ(p.WorkTask, std::vector<std::string>{"Jan: divide"}) << c.header;
        EXPECT_EQ(p.Reference, std::vector<std::string>{"Moist"}) << c.header;
        EXPECT_EQ(p.FirstLine, 2) << c.header;
    }
    TaggedParseResult two = ParseCsvPlants("Zone,Name\nSun,Yarrow\n");
    ASSERT_EQ(two.Plants.size(), 1u) << Joined(two.Problems);
    EXPECT_EQ(two.Plants[0].Plant.PlantName, "Yarrow");
    EXPECT_EQ(two.Plants[0].Plant.Zone, "Sun");
    EXPECT_TRUE(two.Plants[0].Plant.Description.empty());
}

TEST(CsvLayout, UnknownAndRepeatedColumnsAreNamedAndLeftOut) {
    // Plant is another spelling of Name, and the first column of that meaning wins: Rose stays
    // Rose and "Other" is dropped. Colour matches no field, so "red" is dropped with it.
    TaggedParseResult r = ParseCsvPlants("Name,Colour,Zone,Plant\r\nRose,red,5-9,Other\r\nLily,white,4\r\n");
    ASSERT_EQ(r.Plants.size(), 1u) << Joined(r.Problems);
    EXPECT_EQ(r.Plants[0].Plant.PlantName, "Rose");
    EXPECT_EQ(r.Plants[0].Plant.Zone, "5-9");
    EXPECT_EQ(r.Plants[0].Plant.Description, "");
    ASSERT_EQ(r.Problems.size(), 3u) << Joined(r.Problems);
    EXPECT_EQ(r.Problems[0].rfind("Line 1: column 2 \"Colour\" is no plant field (Name, Description, Zone,", 0), 0u)
        << r.Problems[0];
    EXPECT_EQ(r.Problems[1], "Line 1: column 4 \"Plant\" names the Name of column 1 again; it is left out");
    // A row's width is held against the whole header, left-out columns included: 4 cells are
    // wanted though only Name and Zone are used. Lily has 3, so the row is refused.
    EXPECT_EQ(r.Problems[2], "Line 3: plant \"Lily\" refused: it has 3 fields, not 4");
}

TEST(CsvLayout, AHeaderWithoutANameColumnReadsNothing) {
    // Three ways to lack a Name column: the first line is already a plant, the header leaves the
    // name out, or its opening quote is never closed, so that the line break and the rest of the
    // file fall inside the quoted field.
    for (const std::string& text : {std::string("Fern,Likes shade,4-9,,,\r\nMoss,,,,,\r\n"),
                                     std::string("Description,Zone\r\nLikes shade,4-9\r\n"),
                                     std::string("\"Name,Zone\r\nFern,4\r\n")}) {
        std::istringstream in(text);
        std::unique_ptr<PlantSource> source = CsvPlantSource(in);
        TaggedPlant p;
        std::vector<std::string> problems;
        // The refusal comes on the first call, before a plant is handed out, and as one message
        // for the file: the first text has two rows and still gives a single problem.
        EXPECT_FALSE(source->Next(p, problems)) << text;
        EXPECT_TRUE(source->Unusable()) << text;
        ASSERT_EQ(problems.size(), 1u) << text << Joined(problems);
        EXPECT_EQ(problems[0].rfind("Line 1: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find("nothing is imported"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("--no-header"), std::string::npos) << problems[0];
    }
    // By position the first file is two plants.
    EXPECT_EQ(ParseCsvPlants("Fern,Likes shade,4-9,,,\r\nMoss,,,,,\r\n", false).Plants.size(), 2u);
}

TEST(CsvLayout, RowsThatCannotBeStoredAreRefusedByName) {
    // The name, the zone, the category count and the reference line each go one past their limit:
    // 51 for 50, 21 for 20, 7 for 6 and 48 for 47. The long category has 21 characters against 16.
    struct Case {
        std::string row, why;
    } cases[] = {
        {"A,b,c,d,e\r\n", "it has 5 fields, not 6"},
        {"A,b,c,d,e,f,g\r\n", "it has 7 fields, not 6"},
        {"\"" + std::string(51, 'n') + "\",,,,,\r\n", "its Name is longer than 50 characters"},
        {"A,,\"" + std::string(21, 'z') + "\",,,\r\n", "its Zone is longer than 20 characters"},
        {"A,,,a;b;c;d;e;f;g,,\r\n", "it has more than 6 categories"},
        {"A,,,averyverylongcategory,,\r\n", "longer than 16 characters"},
        {"A,,,,," + std::string(48, 'x') + "\r\n", "line 1 of its Reference text is longer than 47 characters"},
        {"A,\"caf\xC3\",,,,\r\n", "its Description holds byte 195, which is not UTF-8"},
        {"A,\"\xE2\x80\x94\",,,,\r\n",
         "its Description holds \"\xE2\x80\x94\" (U+2014), which the PC character set has no place for"},
        {",b,c,,,\r\n", "the name is blank"},
        {"\x01" "A,,,,,\r\n", "the name begins with character 1"},
        {"A,b\"c\",,,,\r\n", "its quotes are not set as CSV sets them"},
        {"A,\"open,,,,\r\n", "its quotes are not set as CSV sets them"},
    };
    // The case for character 1 has its literal in two parts because a hex escape takes in every
    // hex digit that follows: written in one piece, the A would become part of the number.
    for (const Case& c : cases) {
        TaggedParseResult r = ParseCsvPlants(c.row, false);
        EXPECT_TRUE(r.Plants.empty()) << c.row;
        ASSERT_EQ(r.Problems.size(), 1u) << c.row;
        EXPECT_NE(r.Problems[0].find(c.why), std::string::npos) << r.Problems[0];
        EXPECT_EQ(r.Problems[0].rfind("Line 1: plant \"", 0), 0u) << r.Problems[0];
    }
    // A text of 256 lines is refused; of 255 taken.
    std::string lines255, lines256;
    for (int i = 0; i < 255; ++i) lines255 += "x\n";
    lines256 = lines255 + "x";
    EXPECT_EQ(ParseCsvPlants("A,,,,\"" + lines255 + "\",\r\n", false).Plants.size(), 1u);
    EXPECT_EQ(ParseCsvPlants("A,,,,\"" + lines256 + "\",\r\n", false).Plants.size(), 0u);
}

TEST_F(BookExportTest, ACategoryWithASemicolonIsNamedAsAProblem) {
    // CSV joins the categories with semicolons, so "a;b" would be read back as two. The tagged
    // layout ends a category with a colon, so there the same plant gives no problem.
    Add("Odd", {}, {}, {"a;b"});
    BookExportResult r = ExportBook(true);
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_NE(r.Problems[0].find("\"Odd\""), std::string::npos);
    EXPECT_TRUE(ExportBook(false).Problems.empty());
}

TEST_F(BookExportTest, ACategoryBeginningWithABlankIsNamedAsAProblem) {
    // The reader trims the blanks around each category, as spreadsheets
    // write them; a stored leading blank would be lost without a word.
    Add("Odd", {}, {}, {" herbs"});
    BookExportResult r = ExportBook(true);
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_NE(r.Problems[0].find("begins with a blank"), std::string::npos) << r.Problems[0];
    EXPECT_TRUE(ExportBook(false).Problems.empty());
}

TEST_F(BookExportTest, TaggedLayoutOfTheToolHoldsTheStoredLinesOnly) {
    // A Work Task text of two lines comes out as two lines, without the
    // month labels the view page shows below them.
    Add("Rose", {"Ref"}, {"Jan: prune", "Feb:"}, {"Shrubs"});
    BookExportResult r = ExportBook(false);
    EXPECT_EQ(r.Text, "<1>\r\nRose" + std::string(46, ' ') + "\r\nA plant called Rose" + std::string(31, ' ') + "\r\n5-9" +
                          std::string(17, ' ') + "\r\nshrubs:\r\n<2>\r\nJan: prune" + std::string(37, ' ') +
                          "\r\nFeb:" + std::string(43, ' ') + "\r\n<3>\r\nRef" + std::string(44, ' ') + "\r\n\r\n");
}

}  // namespace

namespace {

// Every byte of the PC character set in a plant's fields and texts: the
// description takes all bytes but the field fill character (250, a blank in
// a field), the texts all but the line feed, a lone CR among them. A text
// line holding a line feed is named as a problem.
TEST_F(BookExportTest, EveryPcCharacterComesBackThroughCsv) {
    std::vector<std::string> workTask, reference;
    std::string line;
    // 254 bytes remain after the two left out, which makes six lines of 40 and one of 14. The
    // first four go to the work task, the rest to the reference. 40 stays below the 47 characters
    // a text line may have.
    for (int b = 0; b < 256; ++b) {
        if (b == ' ' || b == '\n') continue;
        line += static_cast<char>(b);
        if (line.size() == 40) {
            (workTask.size() < 4 ? workTask : reference).push_back(line);
            line.clear();
        }
    }
    reference.push_back(line);
    Add("Bytes", reference, workTask);
    // The starts are 1, 41, 81 and so on to 241, which makes seven plants. 40 bytes fit the 50
    // characters of a description; the last plant holds 241 to 255 without 250, so 14.
    for (int from = 1; from < 256; from += 40) {
        std::string description;
        for (int b = from; b < from + 40 && b < 256; ++b)
            if (b != ' ' && b != 250) description += static_cast<char>(b);
        // Built by hand and stored with AddPlant, because the fixture's Add writes a description
        // of its own ("A plant called ...").
        PlantRecord p;
        p.PlantName = "Desc " + std::to_string(from);
        p.Description = description;
        p.Zone = "z\x01\x7f\xff";
        ASSERT_GT(AddPlant(1, p, PlantTexts{}), 0);
    }
    const std::vector<StoredPlant> original = Snapshot();
    BookExportResult csv = ExportBook(true);
    EXPECT_TRUE(csv.Problems.empty()) << Joined(csv.Problems);

    OpenNewBook("CSV");
    std::istringstream csvInput(csv.Text);
    ImportResult back = ImportPlants(*CsvPlantSource(csvInput));
    EXPECT_TRUE(back.Problems.empty()) << Joined(back.Problems);
    const std::vector<StoredPlant> c = Snapshot();
    ASSERT_EQ(c.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_TRUE(c[i] == original[i]) << "csv: " << original[i].plant.PlantName;
}

TEST_F(BookExportTest, WhatTheTaggedLayoutCannotGiveBackIsNamedAsAProblem) {
    struct Case {
        std::vector<std::string> reference, categories;
        const char* why;
    } cases[] = {
        {{}, {"bulbs:spring"}, "a category holds a \":\""},
        {{"one\ntwo"}, {}, "line feed"},
    };
    // A colon ends a category in the tagged layout and a line feed ends a text line, so either one
    // inside a value would split it on the way back.
    for (const Case& c : cases) {
        const int32_t rec = Add("Odd", c.reference, {}, c.categories);
        BookExportResult r = ExportBook(false);
        ASSERT_EQ(r.Problems.size(), 1u) << c.why;
        EXPECT_NE(r.Problems[0].find("\"Odd\""), std::string::npos);
        EXPECT_NE(r.Problems[0].find(c.why), std::string::npos) << r.Problems[0];
        // The next round exports the same open book and asserts exactly one problem, so this
        // round's plant has to go first. The check after the loop needs the same.
        RemovePlant(rec);
    }
    // A lone CR inside a line and a ";" in a category read back as they are.
    Add("Fine", {"a\rb"}, {}, {"a;b"});
    EXPECT_TRUE(ExportBook(false).Problems.empty());
}

TEST_F(BookExportTest, ATextLineWithALineFeedIsNamedAsAProblem) {
    // Inside a quoted CSV field a line break parts the lines of a text, so this one stored line
    // would come back as two.
    Add("Split", {"one\ntwo"});
    BookExportResult r = ExportBook(true);
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_NE(r.Problems[0].find("\"Split\""), std::string::npos);
    EXPECT_NE(r.Problems[0].find("line feed"), std::string::npos);
}

}  // namespace

namespace {

// Problem lines go to a terminal: a name with an escape sequence in it is
// shown with its control characters spelt out, never as the raw bytes.
TEST_F(BookExportTest, ProblemLinesShowControlCharactersSpeltOut) {
    // Looks for two forms that can start a terminal sequence: the byte ESC, and U+009B, the
    // one-character form of ESC [, as its UTF-8 bytes C2 9B.
    auto raw = [](const std::string& s) {
        return s.find('\x1b') != std::string::npos || s.find("\xC2\x9B") != std::string::npos;
    };
    // The literal is broken after \x9B because the "1" that follows is a hex digit and would be
    // drawn into the escape.
    TaggedParseResult csv = ParseCsvPlants("\"Red\x1b[2J\xC2\x9B" "1m\",,,,," + std::string(48, 'x') + "\r\n", false);
    ASSERT_EQ(csv.Problems.size(), 1u);
    EXPECT_FALSE(raw(csv.Problems[0]));
    EXPECT_NE(csv.Problems[0].find("Red\\x1B[2J\\x9B1m"), std::string::npos) << csv.Problems[0];

    TaggedParseResult tagged = ParseTaggedPlants("<1>\r\nRed\x1b[2J\x82\r\nd\r\nz\r\n\r\n<2>\r\n");
    ASSERT_EQ(tagged.Problems.size(), 1u);
    EXPECT_FALSE(raw(tagged.Problems[0]));
    // The PC byte 0x82 in the name is a letter, not a control character, so it is shown as é in
    // UTF-8.
    EXPECT_NE(tagged.Problems[0].find("Red\\x1B[2J\xC3\xA9"), std::string::npos) << tagged.Problems[0];

    // Here the odd name is stored in the book, and the semicolon in the category is what brings
    // out a problem line that quotes the name.
    Add("Red\x1b[2J", {}, {}, {"a;b"});
    BookExportResult book = ExportBook(true);
    ASSERT_EQ(book.Problems.size(), 1u);
    EXPECT_FALSE(raw(book.Problems[0]));
    EXPECT_NE(book.Problems[0].find("Red\\x1B[2J"), std::string::npos) << book.Problems[0];
}

}  // namespace

// A record that cannot be read stops tendril-export in the middle of the
// book: the error comes back to the tool, which shows the critical error
// text, fails, and removes the file it was writing. The old file stays.
TEST_F(BookExportTest, TheToolStoppedByADamagedTextChainLeavesTheOldFile) {
    // The damaged plant stands between the other two both by name and by order of adding, so the
    // export stops with one plant behind it and one still to come.
    Add("Aster", {"aster reference"});
    int32_t broken = Add("Bellis", std::vector<std::string>(8, std::string(40, 'b')));
    Add("Crocus", {"crocus reference"});
    PlantRecord p;
    ReadPlant(p, broken);
    BlockImage image{};
    // The block is decoded, given a new NextBlock and encoded again, so that the bad link is the
    // one thing changed in it.
    db::ReadRecord(BookSlot[1].Text, p.ReferenceHead, image.data());
    TextBlock block = TextBlockFromImage(image);
    block.NextBlock = 1 << 20;  // past the end of the file
    image = TextBlockImage(block);
    db::WriteRecord(BookSlot[1].Text, p.ReferenceHead, image.data());
    // Closed before the tool runs, so that the altered block is in the files the tool opens.
    CloseBook(1);

    const std::string out = dir + "/out";
    std::filesystem::create_directory(out);
    {
        std::ofstream old(out + "/plants.txt");
        old << "the old export";
    }
    testing_support::CheckToolRun run;
    testing_support::RunTool("tendril-export", {dir, out + "/plants.txt"}, run);
    // WEXITSTATUS has a meaning only after a normal exit, so a tool ended by a signal must fail
    // here first.
    ASSERT_TRUE(WIFEXITED(run.status)) << run.said;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.said;
    EXPECT_NE(run.said.find("Critical error has occured!"), std::string::npos) << run.said;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"plants.txt"});
    std::ifstream in(out + "/plants.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the old export");
}

// tendril-export killed at any moment leaves the old file or the whole new
// one, and no file of its own beside them.
TEST_F(BookExportTest, TheToolKilledAtAnyMomentLeavesNoFileOfItsOwn) {
    std::string source = ReadSampleSource();
    ASSERT_FALSE(source.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
    std::string many;
    for (int i = 0; i < 20; ++i) many += source;
    std::istringstream input(many);
    ImportOptions oneBatch;
    // One batch takes all 1000 plants, 20 copies of the 50 in the sample; the book accepts the
    // repeated names.
    oneBatch.BatchPlants = 1000;
    ASSERT_EQ(ImportPlants(*TaggedPlantSource(input), oneBatch).Added, 1000);
    CloseBook(1);
    const std::string out = dir + "/out", target = out + "/plants.txt";
    std::filesystem::create_directory(out);
    const std::string tool = testing_support::ToolPath("tendril-export");
    // Checked here because the child's output goes to /dev/null: a tool that cannot be started
    // would show later only as exit code 127.
    ASSERT_EQ(access(tool.c_str(), X_OK), 0) << tool;
    auto start = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(tool.c_str(), tool.c_str(), dir.c_str(), target.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the forked copy of the test program without
            // running its exit handlers or writing out its buffered output a second time.
            _exit(127);
        }
        return pid;
    };
    auto began = std::chrono::steady_clock::now();
    // This run is let through to its end. It gives both the time that the kill moments are drawn
    // from and the complete export that later rounds are compared with.
    ASSERT_EQ(testing_support::KillAfter(start(), -1), 0);
    long runUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
    std::ifstream whole(target, std::ios::binary);
    const std::string complete((std::istreambuf_iterator<char>(whole)), {});
    ASSERT_GT(complete.size(), 1000000u);
    std::mt19937 rng(7);
    for (int round = 0; round < testing_support::KillRounds(); ++round) {
        {
            // Each round starts from the old file again; otherwise one finished export would leave
            // the new text in place for the rounds after it.
            std::ofstream old(target, std::ios::binary | std::ios::trunc);
            old << "the old export";
        }
        // The delay lies between 0 and runUs - 1 microseconds: for a run of 50000, at most 49999.
        // An export may still finish first, which is why the check below takes the complete new
        // text as well as the old one.
        testing_support::KillAfter(start(), static_cast<long>(rng() % static_cast<unsigned>(runUs)));
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(out)) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"plants.txt"}) << "round " << round;
        std::ifstream in(target, std::ios::binary);
        std::string now((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(now == "the old export" || now == complete) << "round " << round << ": " << now.size() << " bytes";
        // EXPECT lets the rounds go on after a failure, so a leftover is removed here to keep it
        // from failing the next round too.
        for (const std::string& name : left)
            if (name != "plants.txt") std::filesystem::remove(out + "/" + name);
    }
}
