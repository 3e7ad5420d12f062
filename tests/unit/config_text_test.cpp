/*
 * Checks that ParseConfigDescription turns a text of settings into a ConfigRecord, and that
 * EmptiedWorkingPlant builds the expected bytes. The parser returns true and fills the record, or
 * returns false with a message in its error string. The first test reads the description file from
 * disk; the others use texts written here, so they need no data file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/config_text.h"
#include "common/fill_char.h"

namespace {

std::string ShippedDescription() {
    const char* source = std::getenv("TENDRIL_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/data/config/tendril-cfg.txt");
    // A file that cannot be opened gives an empty string here, which the caller has to rule out
    // before it parses.
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(ConfigDescription, ShippedDescriptionListsTheSampleBook) {
    std::string text = ShippedDescription();
    ASSERT_FALSE(text.empty());
    ConfigRecord r;
    std::string error;
    ASSERT_TRUE(ParseConfigDescription(text, r, error)) << error;
    EXPECT_EQ(r.Books[0].Status, 0);
    EXPECT_EQ(r.Books[0].DirectoryName, "SAMPLE");
    EXPECT_EQ(r.Books[0].Title, "Tendril Sample Book");
    // Status 0 marks an entry that a book line filled; entries without one read 255.
    for (int e = 1; e < kBookListEntries; ++e) EXPECT_EQ(r.Books[e].Status, 255) << e;
    EXPECT_GE(r.WorkListMonth, 1);
    EXPECT_LE(r.WorkListMonth, 12);
    EXPECT_LE(r.CursorStart, r.CursorEnd);
}

TEST(ConfigDescription, ReadsEverySetting) {
    const char* text =
        "# comment\n"
        "pointer-character = 30   # a triangle\n"
        "cursor-start-line = 0\n"
        "cursor-end-line = 13\n"
        "beeper-tone = 0\n"
        "help-box = no\n"
        "work-list-month = 12\n"
        "printer-code = \"\\x1B(s#3\\\"\"\n"
        "form-feed = no\n"
        "book = ROSES \"Old Roses\"\n"
        "book = VEG_1 \"Kitchen # Garden\"\n";
    ConfigRecord r;
    std::string error;
    ASSERT_TRUE(ParseConfigDescription(text, r, error)) << error;
    EXPECT_EQ(r.PointerChar, 30);
    EXPECT_EQ(r.CursorStart, 0);
    EXPECT_EQ(r.CursorEnd, 13);
    EXPECT_EQ(r.BeeperTone, 0);
    EXPECT_FALSE(r.HelpBox);
    EXPECT_EQ(r.WorkListMonth, 12);
    // The text holds the escapes \x1B and \", which become one byte each, and the # inside the
    // quotes does not start a comment.
    EXPECT_EQ(r.PrinterCode, "\x1B(s#3\"");
    EXPECT_FALSE(r.FormFeed);
    EXPECT_EQ(r.Books[0].Status, 0);
    EXPECT_EQ(r.Books[0].DirectoryName, "ROSES");
    EXPECT_EQ(r.Books[0].Title, "Old Roses");
    EXPECT_EQ(r.Books[1].Status, 0);
    EXPECT_EQ(r.Books[1].DirectoryName, "VEG_1");
    EXPECT_EQ(r.Books[1].Title, "Kitchen # Garden");
    EXPECT_EQ(r.Books[2].Status, 255);
}

TEST(ConfigDescription, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"work-list-month = 13\n", "line 1: work-list-month"},
        {"\nhelp-box = maybe\n", "line 2: help-box must be yes or no"},
        {"colour = red\n", "line 1: unknown setting colour"},
        {"book = toolongname \"X\"\n", "line 1: book directory"},
        {"book = SAMPLE\n", "line 1: book needs"},
        {"book = A \"T\"\nbook = B \"T\"\n", "line 2: book listed twice"},
        {"book = A \"" "0123456789012345678901234567890" "\"\n", "line 1: book title"},
        {"printer-code = \"unterminated\n", "line 1: printer-code"},
        {"pointer-character = 256\n", "line 1: pointer-character"},
        {"just words\n", "line 1: expected name = value"},
        {"cursor-start-line = 9\ncursor-end-line = 2\n", "cursor-start-line must not"},
    };
    for (const Case& c : cases) {
        ConfigRecord r;
        // A value that no case sets, so a parser that wrote to the record before it found the
        // fault would show up below.
        r.PointerChar = 99;
        std::string error;
        EXPECT_FALSE(ParseConfigDescription(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(r.PointerChar, 99) << "a failed description leaves the record alone";
    }
}

TEST(ConfigDescription, EmptiedWorkingPlantHoldsFillCharsAtFullWidth) {
    auto plant = EmptiedWorkingPlant();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plant[i], 0);
    // A length byte comes before each text field: 50 at offset 5 covers bytes 6 to 55, so the next
    // length is at 56, and 20 at 107 covers 108 to 127.
    EXPECT_EQ(plant[5], 50);
    EXPECT_EQ(plant[6], FillChar);
    EXPECT_EQ(plant[55], FillChar);
    EXPECT_EQ(plant[56], 50);
    EXPECT_EQ(plant[107], 20);
    EXPECT_EQ(plant[127], FillChar);
    for (int k = 0; k < 6; ++k) {
        // Six fields of 17 bytes, a length of 16 and its text: the last starts at 128 + 17 * 5 =
        // 213 and ends at 229, just before the zeros.
        EXPECT_EQ(plant[128 + 17 * k], 16);
        EXPECT_EQ(plant[128 + 17 * k + 16], FillChar);
    }
    for (int i = 230; i < 242; ++i) EXPECT_EQ(plant[i], 0);
}
