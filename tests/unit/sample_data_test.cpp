// Checks the source of the shipped sample book: the tagged export layout,
// the field and text limits of a plant, the categories of a new book, the
// month layout of the Work Task texts and the spread of plant kinds.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/import.h"
#include "book/tagged_layout.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

namespace {

// Order matters: the index of a name is the number of month lines that must come before it, and
// CheckWorkTask and WithoutTasks both index this array. Names stay three letters long because the
// checker compares exactly three characters and then looks for the colon at index 3.
const std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr",
                                             "May", "Jun", "Jul", "Aug",
                                             "Sep", "Oct", "Nov", "Dec"};

// The kinds the sample book must show, each named by its category.
const std::array<const char*, 9> kKinds = {
    "tree",  "shrub",     "roses", "perennial",   "annuals",
    "bulbs", "vegetable", "herbs", "house plants"};

// Field and text limits of a stored plant.
constexpr size_t kNameMax = kNameWidth, kDescriptionMax = kDescriptionWidth, kZoneMax = kZoneWidth;
// The category count is used twice: as the most a source plant may list, and as the number of
// stored slots compared after the import.
constexpr size_t kCategoryMax = kCategoryWidth, kMaxCategories = kCategoryCount;
// The export width bounds a whole line of the file, while the text width bounds a Work Task or
// Reference line, which is the tighter limit. Several messages spell these limits out as digits
// (79, 47, 255), and the fault table searches for some of that wording, so a changed limit needs
// its messages and fixtures changed too.
constexpr size_t kTextWidth = kEditorLineWidth, kTextLines = kEditorLineCount, kExportWidth = 79;
// Minimums for the content of the sample, not limits of the book. The fixtures sit right at two of
// them, with 40 plants and 5 Reference lines, so raising either makes the good fixture fail.
constexpr size_t kMinPlants = 40, kMinTaskMonths = 4, kMinReferenceLines = 5;

// One plant as it stands in the source, before any checking. Text lines keep their leading blanks,
// since the month layout depends on the indent.
struct SamplePlant {
    std::string name, description, zone;
    std::vector<std::string> categories;
    std::vector<std::string> workTask, reference;
};

// Problems from splitting, parsing and checking collect in one list, and an empty list means the
// source passed. After a parse error, plants holds just those completed before it.
struct SampleCheck {
    std::vector<SamplePlant> plants;
    std::vector<std::string> problems;
};

// Accepts codes 32 to 126, so a tab or a stray CR inside a line fails as well as a byte such as
// 0xFA. The cast makes that byte count as 250 whether or not char is signed. An empty string
// passes.
bool IsPlainAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 126;
    });
}

// The empty test must come first, because back() on an empty string is undefined.
bool HasTrailingBlank(const std::string& s) { return !s.empty() && s.back() == ' '; }

// These three strings are reserved: a text line equal to one of them is taken as layout, never as
// text.
bool IsMarker(const std::string& s) { return s == "<1>" || s == "<2>" || s == "<3>"; }

// Splits the file into lines; every line must end with CR LF.
std::vector<std::string> SplitCrLf(const std::string& bytes, std::vector<std::string>& problems) {
    // Problems are noted but the lines are still kept, so one bad line ending does not hide later
    // faults. For "<3>\n" the missing CR is reported and "<3>" still reaches the parser as a
    // marker. Empty input gives no lines and no problem here; CheckBook then reports the lack of
    // plants.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        // Text after the last LF is kept as a line of its own, and the loop has to stop here
        // because there is no next start position.
        if (lf == std::string::npos) {
            problems.push_back("last line has no CR LF");
            lines.push_back(bytes.substr(start));
            break;
        }
        std::string line = bytes.substr(start, lf - start);
        if (line.empty() || line.back() != '\r')
            problems.push_back("line " + std::to_string(lines.size() + 1) + " ends without CR");
        else
            line.pop_back();
        lines.push_back(line);
        start = lf + 1;
    }
    // Runs after the CRs are removed, so a proper line ending counts neither as a control
    // character nor towards the 79 columns.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!IsPlainAscii(lines[i]))
            problems.push_back("line " + std::to_string(i + 1) + " is not plain ASCII");
        if (lines[i].size() > kExportWidth)
            problems.push_back("line " + std::to_string(i + 1) + " is longer than 79");
    }
    return lines;
}

// Reads the tagged layout: "<1>", name, description, zone, categories, "<2>",
// Work Task lines, "<3>", Reference lines, one empty line.
void ParsePlants(const std::vector<std::string>& lines, SampleCheck& out) {
    // The index moves forward through one pass over the lines. Most layout errors end the parse,
    // since there is no search for the next "<1>"; the plant being read is then dropped and those
    // after it are not seen. A single fault can therefore also bring reports of too few plants or
    // missing kinds.
    size_t i = 0;
    // Captures i by reference, so a message carries the position at the moment of the call,
    // counted from 1.
    auto fail = [&](const std::string& what) {
        out.problems.push_back("line " + std::to_string(i + 1) + ": " + what);
    };
    while (i < lines.size()) {
        if (lines[i] != "<1>") {
            fail("expected <1>");
            return;
        }
        ++i;
        // Five lines must remain: name, description, zone, categories and "<2>". This one test
        // covers the four reads below and the look at lines[i] for "<2>", which have no bounds
        // checks of their own.
        if (i + 5 > lines.size()) {
            fail("plant cut short");
            return;
        }
        SamplePlant p;
        p.name = lines[i++];
        p.description = lines[i++];
        p.zone = lines[i++];
        const std::string categoryLine = lines[i++];
        // The colon needs its own test because getline splits "shrub:shade" and "shrub:shade:"
        // into the same two categories. Parsing goes on after this problem. An empty line passes
        // here and yields no categories, which CheckCategories reports.
        if (!categoryLine.empty() && categoryLine.back() != ':') fail("category line must end with ':'");
        std::stringstream cs(categoryLine);
        for (std::string c; std::getline(cs, c, ':');) p.categories.push_back(c);
        if (lines[i] != "<2>") {
            fail("expected <2>");
            return;
        }
        ++i;
        // An empty line does not end the Work Task, so it is stored and later reported by
        // CheckTextLines. If "<3>" is missing, the loop runs on through the Reference lines until
        // it meets the next plant's "<1>" or the end of the file.
        while (i < lines.size() && lines[i] != "<3>") {
            if (IsMarker(lines[i])) {
                fail("expected <3>");
                return;
            }
            p.workTask.push_back(lines[i++]);
        }
        if (i == lines.size()) {
            fail("expected <3>");
            return;
        }
        ++i;
        // Here an empty line does end the plant. An empty line in the middle of a Reference
        // therefore shows up as "expected <1>" at the text that follows it.
        while (i < lines.size() && !lines[i].empty()) {
            if (IsMarker(lines[i])) {
                fail("plant must end with an empty line");
                return;
            }
            p.reference.push_back(lines[i++]);
        }
        // Reaching the end of the lines means the closing empty line is absent; it is required
        // after the last plant too.
        if (i == lines.size()) {
            fail("plant must end with an empty line");
            return;
        }
        ++i;
        // Stored as the last step, so the checks that follow see complete plants.
        out.plants.push_back(std::move(p));
    }
}

void CheckFields(const SamplePlant& p, std::vector<std::string>& problems) {
    // Names the plant in front of each message, since messages from the whole book end up in one
    // list.
    const std::string who = "plant \"" + p.name + "\": ";
    if (p.name.empty() || p.name.size() > kNameMax) problems.push_back(who + "name length");
    // The cast is needed because isupper is undefined for negative values other than EOF, which a
    // signed char can hold.
    if (!p.name.empty() && !std::isupper(static_cast<unsigned char>(p.name[0])))
        problems.push_back(who + "name must start with a capital letter");
    if (p.description.empty() || p.description.size() > kDescriptionMax)
        problems.push_back(who + "description length");
    if (!p.description.empty() && !std::isupper(static_cast<unsigned char>(p.description[0])))
        problems.push_back(who + "description must start with a capital letter");
    if (p.zone.size() > kZoneMax) problems.push_back(who + "zone length");
    for (const auto* field : {&p.name, &p.description, &p.zone})
        if (HasTrailingBlank(*field) || (!field->empty() && field->front() == ' '))
            problems.push_back(who + "field with a leading or trailing blank");

    // Static, so the pattern is compiled once and not for each plant. The longest form with
    // two-digit zones, "Zones 10-11; indoors", has 20 characters. At most two digits per number
    // keeps stoi within range.
    static const std::regex zonePattern(R"(Zones (\d{1,2})-(\d{1,2})(; indoors)?|Annual; all zones)");
    std::smatch m;
    if (!std::regex_match(p.zone, m, zonePattern)) {
        // The groups are unmatched for "Annual; all zones", which therefore skips the range test.
        // Otherwise the low zone must be below the high one: 4-8 passes, while 8-4 and 5-5 are
        // reported.
        problems.push_back(who + "zone \"" + p.zone + "\" is not a USDA range");
    } else if (m[1].matched) {
        int low = std::stoi(m[1]), high = std::stoi(m[2]);
        if (low < 1 || high > 13 || low >= high) problems.push_back(who + "zone range out of order");
    }
}

void CheckCategories(const SamplePlant& p, std::vector<std::string>& problems) {
    const std::string who = "plant \"" + p.name + "\": ";
    if (p.categories.empty() || p.categories.size() > kMaxCategories)
        problems.push_back(who + "needs 1 to 6 categories");
    // Catches a repeat within this plant; the same category in different plants is expected. The
    // comparison is exact, so "Shrub" does not match the default "shrub".
    std::set<std::string> seen;
    for (const auto& c : p.categories) {
        if (c.empty() || c.size() > kCategoryMax) problems.push_back(who + "category length");
        if (std::find(std::begin(DefaultCategories), std::end(DefaultCategories), c) == std::end(DefaultCategories))
            problems.push_back(who + "category \"" + c + "\" is not a default category");
        if (!seen.insert(c).second) problems.push_back(who + "category \"" + c + "\" twice");
    }
}

// Limits shared by Work Task and Reference; the caller passes the prefix that says which text is
// meant. A line of blanks alone is reported twice, as a trailing blank and as an empty line.
void CheckTextLines(const std::string& who, const std::vector<std::string>& text,
                    std::vector<std::string>& problems) {
    if (text.size() > kTextLines) problems.push_back(who + "more than 255 lines");
    for (const auto& line : text) {
        if (line.size() > kTextWidth) problems.push_back(who + "line over 47 columns: " + line);
        if (HasTrailingBlank(line)) problems.push_back(who + "trailing blank: " + line);
        if (line.find_first_not_of(' ') == std::string::npos) problems.push_back(who + "empty line");
    }
}

// The month layout: "Jan:" to "Dec:" in order, each alone or followed by a
// blank and its first task from column 6; every other line belongs to the
// month above it and is indented by exactly five blanks.
void CheckWorkTask(const SamplePlant& p, std::vector<std::string>& problems) {
    const std::string who = "plant \"" + p.name + "\" Work Task: ";
    CheckTextLines(who, p.workTask, problems);
    // The number of month lines accepted so far, which is also the index of the name expected
    // next.
    size_t month = 0, monthsWithTasks = 0;
    for (size_t i = 0; i < p.workTask.size(); ++i) {
        const std::string& line = p.workTask[i];
        // With a start position of 0, rfind tests just the prefix. This must come before the month
        // test, or continuation lines would be taken for bad month lines. A four-blank indent
        // falls through and is reported as a missing month line; a six-blank one is caught by the
        // look at line[5].
        if (line.rfind("     ", 0) == 0) {
            if (month == 0) problems.push_back(who + "indented line before Jan:");
            if (line.size() <= 5 || line[5] == ' ') problems.push_back(who + "indent is not 5 blanks: " + line);
            continue;
        }
        // The size test comes first so that kMonths is not indexed past December. After twelve
        // months, any further line that is not indented gives "expected no month line".
        if (month == kMonths.size() || line.compare(0, 3, kMonths[month]) != 0 ||
            line.size() < 4 || line[3] != ':') {
            problems.push_back(who + "expected " + (month < 12 ? kMonths[month] : "no") +
                               " month line: " + line);
            // Stops at the first line out of order, as the later lines would otherwise be compared
            // with the wrong month. The totals below are then skipped.
            return;
        }
        // Four characters are just "Jan:", a month without a task. In "Jan: Task" the colon is
        // column 4, the blank column 5 and the task starts in column 6. A month whose text stands
        // only on indented lines does not add to monthsWithTasks.
        if (line.size() > 4) {
            if (line[4] != ' ' || line.size() < 6 || line[5] == ' ')
                problems.push_back(who + "task must start in column 6: " + line);
            ++monthsWithTasks;
        }
        ++month;
    }
    if (month != kMonths.size()) problems.push_back(who + "needs all twelve month lines");
    if (monthsWithTasks < kMinTaskMonths) problems.push_back(who + "too few months with tasks");
}

void CheckReference(const SamplePlant& p, std::vector<std::string>& problems) {
    const std::string who = "plant \"" + p.name + "\" Reference: ";
    CheckTextLines(who, p.reference, problems);
    if (p.reference.size() < kMinReferenceLines) problems.push_back(who + "too short");
}

void CheckBook(const std::vector<SamplePlant>& plants, std::vector<std::string>& problems) {
    if (plants.size() < kMinPlants) problems.push_back("fewer than 40 plants");
    std::set<std::string> names;
    for (const auto& p : plants) {
        // Names are compared in lower case, so "PLANT 2" duplicates "Plant 2"; the message shows
        // the name as written.
        std::string key = p.name;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (!names.insert(key).second) problems.push_back("duplicate name \"" + p.name + "\"");
    }
    for (const char* kind : kKinds) {
        bool found = std::any_of(plants.begin(), plants.end(), [&](const SamplePlant& p) {
            return std::find(p.categories.begin(), p.categories.end(), kind) != p.categories.end();
        });
        if (!found) problems.push_back(std::string("no plant of kind \"") + kind + "\"");
    }
}

// Runs the whole check on bytes in memory, so the shipped file and the made-up fixtures go through
// the same code. Splitting comes before parsing, and the checks per plant and per book use what
// the parser stored.
SampleCheck CheckSampleSource(const std::string& bytes) {
    SampleCheck result;
    std::vector<std::string> lines = SplitCrLf(bytes, result.problems);
    ParsePlants(lines, result);
    for (const auto& p : result.plants) {
        CheckFields(p, result.problems);
        CheckCategories(p, result.problems);
        CheckWorkTask(p, result.problems);
        CheckReference(p, result.problems);
    }
    CheckBook(result.plants, result.problems);
    return result;
}

// Returns an empty string both when the variable is unset and when the file can't be opened, so
// callers must assert that the result is not empty before using it. Binary mode keeps the CR LF
// pairs as they are, which the line check and the byte comparison need.
std::string ReadSampleSource() {
    const char* root = std::getenv("TENDRIL_SOURCE_DIR");
    if (root == nullptr) return {};
    std::ifstream in(std::string(root) + "/data/books/sample/plants.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
}

// One well-formed plant in the tagged layout, for the checker's own tests.
std::string GoodPlant(const std::string& name, const std::string& categories = "shrub:shade:") {
    std::string s = "<1>\r\n" + name + "\r\nA plant for testing\r\nZones 4-8\r\n" + categories + "\r\n<2>\r\n";
    // Gives twelve month lines with a task each, each task starting in column 6.
    for (const char* m : kMonths) s += std::string(m) + ": Task\r\n";
    s += "<3>\r\n";
    for (int i = 0; i < 5; ++i) s += "Reference line\r\n";
    return s + "\r\n";
}

// A file of 40 good plants covering every kind, the given one first.
std::string FixtureWith(const std::string& first) {
    std::string s = first;
    // The first plant, plants 2 to 38 and the two below make 40. The plants in the loop supply
    // "shrub", and plants 39 and 40 supply the other eight kinds, so a fault in plant 1 does not
    // remove a kind. The first plant must not be named like one of these.
    for (int i = 2; i < 39; ++i) s += GoodPlant("Plant " + std::to_string(i));
    s += GoodPlant("Plant 39", "herbs:house plants:");
    return s + GoodPlant("Plant 40", "tree:roses:perennial:annuals:bulbs:vegetable:");
}

// Changes the first occurrence alone, and returns the text unchanged if there is none. A fault
// whose search text no longer occurs in GoodPlant is then not planted, and its test fails.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The plant with the tasks of its first n months taken away.
std::string WithoutTasks(std::string plant, size_t n) {
    for (size_t m = 0; m < n; ++m) plant = Replace(plant, std::string(kMonths[m]) + ": Task", std::string(kMonths[m]) + ":");
    return plant;
}

}  // namespace

TEST(SampleData, EveryPlantOfTheSampleBookIsWellFormed) {
    std::string bytes = ReadSampleSource();
    ASSERT_FALSE(bytes.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
    SampleCheck check = CheckSampleSource(bytes);
    EXPECT_TRUE(check.problems.empty()) << Joined(check.problems);
    EXPECT_GE(check.plants.size(), kMinPlants);
}

TEST(SampleData, EveryKindIsRepresentedMoreThanOnce) {
    std::string bytes = ReadSampleSource();
    ASSERT_FALSE(bytes.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
    SampleCheck check = CheckSampleSource(bytes);
    // Counts plants per category; a kind that no plant has reads as 0 and fails the test below.
    std::map<std::string, int> perKind;
    for (const auto& p : check.plants)
        for (const auto& c : p.categories) ++perKind[c];
    for (const char* kind : kKinds) EXPECT_GE(perKind[kind], 2) << kind;
}

TEST(SampleData, CheckerAcceptsTheGoodFixture) {
    // Shows that the base fixture raises no problem, so what the fault test finds comes from the
    // planted change.
    SampleCheck check = CheckSampleSource(FixtureWith(GoodPlant("Plant 1")));
    EXPECT_TRUE(check.problems.empty()) << Joined(check.problems);
    EXPECT_EQ(check.plants.size(), 40u);
}

// Each fault, planted in plant 1 of the good fixture, must be reported.
TEST(SampleData, CheckerReportsEachFault) {
    const std::string good = GoodPlant("Plant 1");
    // The expected text is a part of a message, searched for in the joined list, so rewording a
    // message can break its row here.
    struct Fault {
        const char* what;
        std::string plant;
        const char* expected;
    };
    const std::vector<Fault> faults = {
        {"name over 50", Replace(good, "Plant 1", "Plant 1" + std::string(44, 'x')), "name length"},
        {"lower-case name", Replace(good, "Plant 1", "plant 1"), "capital letter"},
        {"description over 50",
         Replace(good, "A plant for testing", "A" + std::string(50, 'b')), "description length"},
        {"zone over 20", Replace(good, "Zones 4-8", "Zones 4-8 in sheltered spots"), "zone length"},
        {"zone without range", Replace(good, "Zones 4-8", "Hardy"), "USDA range"},
        {"zone reversed", Replace(good, "Zones 4-8", "Zones 8-4"), "out of order"},
        {"unknown category", Replace(good, "shrub:shade:", "shrub:bamboo:"), "not a default category"},
        {"category in capitals", Replace(good, "shrub:shade:", "Shrub:"), "not a default category"},
        {"seven categories", Replace(good, "shrub:shade:", "shrub:shade:gift:lawn:fruit:berry:tree:"),
         "1 to 6 categories"},
        {"no colon after category", Replace(good, "shrub:shade:", "shrub:shade"), "end with ':'"},
        {"line over 47", Replace(good, "Reference line\r\n", std::string(48, 'r') + "\r\n"), "47 columns"},
        {"trailing blank", Replace(good, "Reference line\r\n", "Reference line \r\n"), "trailing blank"},
        {"empty Reference line", Replace(good, "Reference line\r\n", "\r\nmore\r\n"), "expected <1>"},
        {"empty Work Task line", Replace(good, "Apr: Task\r\n", "Apr: Task\r\n\r\n"), "empty line"},
        {"months out of order", Replace(good, "Feb: Task", "Mar: Task"), "expected Feb"},
        {"month missing", Replace(good, "Dec: Task\r\n", ""), "twelve month lines"},
        {"task in column 5", Replace(good, "Mar: Task", "Mar:Task"), "column 6"},
        {"four-blank indent", Replace(good, "Apr: Task\r\n", "Apr: Task\r\n    more\r\n"), "expected May"},
        {"six-blank indent", Replace(good, "Apr: Task\r\n", "Apr: Task\r\n      more\r\n"), "5 blanks"},
        {"indent before Jan", Replace(good, "<2>\r\n", "<2>\r\n     early\r\n"), "before Jan"},
        {"too few tasks", WithoutTasks(good, 9), "too few months"},
        {"LF only", Replace(good, "<3>\r\n", "<3>\n"), "without CR"},
        {"non-ASCII byte", Replace(good, "Reference line", "Reference \xfa line"), "plain ASCII"},
        {"no empty line after plant", good.substr(0, good.size() - 2), "empty line"},
        {"missing <3>", Replace(good, "<3>\r\n", ""), "expected"},
        {"duplicate name", Replace(good, "Plant 1", "PLANT 2"), "duplicate name"},
    };
    for (const auto& f : faults) {
        SampleCheck check = CheckSampleSource(FixtureWith(f.plant));
        std::string all = Joined(check.problems);
        // Looks for the expected message among others, because one fault often causes further
        // reports.
        EXPECT_NE(all.find(f.expected), std::string::npos) << f.what << " gave:\n" << all;
    }
}

TEST(SampleData, CheckerReportsTooFewPlantsAndMissingKinds) {
    SampleCheck check = CheckSampleSource(GoodPlant("Only One"));
    std::string all = Joined(check.problems);
    EXPECT_NE(all.find("fewer than 40 plants"), std::string::npos) << all;
    EXPECT_NE(all.find("no plant of kind \"herbs\""), std::string::npos) << all;
    // The single plant is a shrub, so this kind must not be reported as missing.
    EXPECT_EQ(all.find("no plant of kind \"shrub\""), std::string::npos) << all;
}

// The book's own reader takes every plant, and writing them back in the
// tagged layout gives the source byte for byte.
TEST(SampleData, BookReaderTakesEveryPlantAndWritesTheSameFile) {
    std::string bytes = ReadSampleSource();
    ASSERT_FALSE(bytes.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
    TaggedParseResult parsed = ParseTaggedPlants(bytes);
    EXPECT_TRUE(parsed.Problems.empty()) << Joined(parsed.Problems);
    // Compares the book's reader with the separate parser above, so a plant dropped by one of them
    // shows up.
    EXPECT_EQ(parsed.Plants.size(), CheckSampleSource(bytes).plants.size());
    std::string written;
    // Nothing but CR LF is added here, so the markers and the empty line after a plant must come
    // from TaggedPlantLines.
    for (const TaggedPlant& p : parsed.Plants)
        for (const std::string& line : TaggedPlantLines(p.Plant, p.WorkTask, p.Reference)) written += line + "\r\n";
    EXPECT_EQ(written, bytes);
}

namespace {

// Cuts trailing blanks only, so the five-blank indent of Work Task lines survives for the
// comparison. A field of blanks becomes an empty string.
std::string Trimmed(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::vector<std::string> TextOf(const BookText& text) {
    std::vector<std::string> lines;
    for (const std::string& line : StoredLines(text)) lines.push_back(Trimmed(line));
    return lines;
}

}  // namespace

// Imported into a new book, every plant reads back as written and the book
// keeps exactly its default categories.
TEST_F(BookTest, SampleBookImportsAndReadsBackIntact) {
    std::string bytes = ReadSampleSource();
    ASSERT_FALSE(bytes.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
    SampleCheck source = CheckSampleSource(bytes);
    ImportResult imported = ImportTaggedPlants(bytes);
    EXPECT_TRUE(imported.Problems.empty()) << Joined(imported.Problems);
    // Stops the test on a mismatch, because the loop below takes this count as its number of
    // steps.
    ASSERT_EQ(imported.Added, static_cast<int>(source.plants.size()));
    ASSERT_EQ(PlantCount(), imported.Added);

    std::map<std::string, const SamplePlant*> byName;
    // The map points into source.plants, so that vector must stay unchanged while the map is in
    // use.
    for (const auto& p : source.plants) byName[p.name] = &p;
    int32_t rec = 0;
    std::string name;
    FirstPlant(rec, name);
    for (int i = 0; i < imported.Added; ++i) {
        PlantRecord got;
        const PlantTexts texts = ReadPlant(got, rec);
        auto it = byName.find(Trimmed(got.PlantName));
        ASSERT_NE(it, byName.end()) << got.PlantName;
        const SamplePlant& want = *it->second;
        EXPECT_EQ(Trimmed(got.Description), want.description) << want.name;
        EXPECT_EQ(Trimmed(got.Zone), want.zone) << want.name;
        // Goes through every slot, not just those used: for a plant with two categories the other
        // four must be blank.
        for (size_t c = 0; c < kMaxCategories; ++c)
            EXPECT_EQ(Trimmed(got.Categories[c]), c < want.categories.size() ? want.categories[c] : "") << want.name;
        EXPECT_EQ(TextOf(texts.WorkTask), want.workTask) << want.name;
        EXPECT_EQ(TextOf(texts.Reference), want.reference) << want.name;
        // Each source plant can be matched once, so meeting a name again fails the lookup above,
        // and anything left at the end was never read back. The reference want stays valid because
        // it refers to the plant, not to the map entry.
        byName.erase(it);
        StepPlant(kStepForward, rec, name);
    }
    EXPECT_TRUE(byName.empty());

    std::string category = " ";  // below every category, above the low sentinel
    FindCategory(category);
    const std::string firstCategory = category;
    int distinct = 1;
    // Steps forward until the first category comes round again. With three categories the count
    // goes 1, 2, 3 and the next step breaks before adding. The bound of 100 ends the loop if the
    // first one never returns, and the count of 101 then fails the comparison unless there are
    // that many defaults.
    for (std::string next; distinct <= 100; ++distinct) {
        StepCategory(next, kStepForward, category);
        if (next == firstCategory) break;
        category = next;
    }
    EXPECT_EQ(distinct, static_cast<int>(std::size(DefaultCategories))) << "the sample book adds no category";
}
