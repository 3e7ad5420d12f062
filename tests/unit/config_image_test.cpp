/*
 * Checks the fixed byte layout of the configuration record in memory, without a file.
 * ConfigRecordImage turns a ConfigRecord into an image and draws the filler at its end from the
 * caller's state; ConfigRecordFromImage reads it back, refuses an image that is too short and
 * corrects values out of range. Some tests compare single bytes at their offsets, others go there
 * and back, so an error made alike in both directions still shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/config.h"

namespace {

namespace L = config_layout;

ConfigRecord SampleRecord() {
    ConfigRecord r;
    r.PointerChar = 4;
    r.CursorStart = 0;
    r.CursorEnd = 13;
    r.BeeperTone = -7;
    r.HelpBox = false;
    r.WorkListMonth = 11;
    // The literal is split because E is a hex digit and would otherwise become part of the escape.
    r.PrinterCode = "\x1B" "E12";
    // The values differ from byte to byte, so a shifted field shows. They wrap at 256: index 241
    // gives 1687, stored as 151.
    for (size_t i = 0; i < r.WorkingPlant.size(); ++i) r.WorkingPlant[i] = static_cast<uint8_t>(i * 7);
    r.Books[0] = {0, "SAMPLE", "Tendril Sample Book"};
    r.Books[49] = {0, "T_123456", std::string(30, 'Z')};
    r.FormFeed = true;
    return r;
}

void ExpectSameRecord(const ConfigRecord& a, const ConfigRecord& b) {
    EXPECT_EQ(a.PointerChar, b.PointerChar);
    EXPECT_EQ(a.CursorStart, b.CursorStart);
    EXPECT_EQ(a.CursorEnd, b.CursorEnd);
    EXPECT_EQ(a.BeeperTone, b.BeeperTone);
    EXPECT_EQ(a.HelpBox, b.HelpBox);
    EXPECT_EQ(a.WorkListMonth, b.WorkListMonth);
    EXPECT_EQ(a.PrinterCode, b.PrinterCode);
    EXPECT_EQ(a.WorkingPlant, b.WorkingPlant);
    for (int e = 0; e < kBookListEntries; ++e) {
        // The entry number is printed with a mismatch, since the field names alone would not tell
        // which book differs.
        EXPECT_EQ(a.Books[e].Status, b.Books[e].Status) << e;
        EXPECT_EQ(a.Books[e].DirectoryName, b.Books[e].DirectoryName) << e;
        EXPECT_EQ(a.Books[e].Title, b.Books[e].Title) << e;
    }
    EXPECT_EQ(a.FormFeed, b.FormFeed);
}

}  // namespace

TEST(ConfigImage, FieldsAtTheirOffsets) {
    uint32_t state = 1;
    ConfigImage image = ConfigRecordImage(SampleRecord(), state);
    EXPECT_EQ(image[0], 4);
    EXPECT_EQ(image[1], 0);
    EXPECT_EQ(image[2], 13);
    // The tone is a signed number of four bytes at offsets 3 to 6, lowest byte first: -7 is F9 FF
    // FF FF.
    EXPECT_EQ(image[3], 0xF9);  // -7 little-endian
    EXPECT_EQ(image[6], 0xFF);
    EXPECT_EQ(image[7], 0);
    EXPECT_EQ(image[8], 11);
    EXPECT_EQ(image[40], 0);
    EXPECT_EQ(image[41], 7);
    EXPECT_EQ(image[281], static_cast<uint8_t>(241 * 7));
    // A book entry is 41 bytes: status, length and 8 characters of directory name, length and 30
    // characters of title. Entry 1 starts at 283, so its title length is at 293 and entry 2 starts
    // at 324. Entry 50 starts at 283 + 49 * 41 = 2292 and ends just before the form feed byte at
    // 2333.
    EXPECT_EQ(image[283], 0);  // entry 1 in use
    EXPECT_EQ(image[284], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[285]), 6), "SAMPLE");
    EXPECT_EQ(image[293], 19);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[294]), 19), "Tendril Sample Book");
    EXPECT_EQ(image[283 + 41], 255);  // entry 2 free
    EXPECT_EQ(image[283 + 49 * 41 + 1], 8);
    EXPECT_EQ(image[2333], 1);
}

TEST(ConfigImage, RoundTripKeepsEverySetting) {
    uint32_t state = 99;
    ConfigRecord original = SampleRecord();
    ConfigImage image = ConfigRecordImage(original, state);
    ConfigRecord back;
    ASSERT_TRUE(ConfigRecordFromImage(image.data(), image.size(), back));
    ExpectSameRecord(original, back);
}

TEST(ConfigImage, PrinterCodeBlankPaddedOnDiskTrimmedInMemory) {
    // Leading blanks are kept and trailing ones are lost, because they look the same as the
    // padding. A code of 35 characters is cut to the 30 the field holds.
    struct Case {
        std::string inMemory, readBack;
    } cases[] = {{"ABCDE", "ABCDE"}, {"AB ", "AB"}, {"", ""}, {" X", " X"},
                 {std::string(30, 'P'), std::string(30, 'P')},
                 {std::string(35, 'Q'), std::string(30, 'Q')}};
    for (const Case& c : cases) {
        ConfigRecord r;
        r.PrinterCode = c.inMemory;
        uint32_t state = 5;
        ConfigImage image = ConfigRecordImage(r, state);
        EXPECT_EQ(image[L::PrinterCode], 30) << c.inMemory;
        std::string stored(reinterpret_cast<const char*>(&image[L::PrinterCode + 1]), 30);
        std::string expected = c.readBack;
        expected.resize(30, ' ');
        EXPECT_EQ(stored, expected);
        ConfigRecord back;
        ASSERT_TRUE(ConfigRecordFromImage(image.data(), image.size(), back));
        EXPECT_EQ(back.PrinterCode, c.readBack);
    }
}

TEST(ConfigImage, FillerIsTheOnlyDifferenceBetweenSaves) {
    uint32_t state = 12345;
    ConfigRecord r = SampleRecord();
    ConfigImage first = ConfigRecordImage(r, state);
    // The same state variable is passed again. The first call has moved it on, which is why the
    // second filler differs although the record is the same.
    ConfigImage second = ConfigRecordImage(r, state);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + L::Filler, second.begin()));
    EXPECT_FALSE(std::equal(first.begin() + L::Filler, first.end(), second.begin() + L::Filler));
    for (size_t i = L::Filler; i < kConfigRecordSize; ++i) {
        EXPECT_LE(first[i], 254);
        EXPECT_LE(second[i], 254);
    }
}

TEST(ConfigImage, ShortImageRefusedAndOversizedLengthsCut) {
    uint32_t state = 3;
    ConfigImage image = ConfigRecordImage(SampleRecord(), state);
    ConfigRecord untouched;
    untouched.PointerChar = 77;
    EXPECT_FALSE(ConfigRecordFromImage(image.data(), kConfigRecordSize - 1, untouched));
    // A refused image must leave the caller's record as it was; 77 would be gone if fields were
    // filled in before the size is checked.
    EXPECT_EQ(untouched.PointerChar, 77);

    image[L::PrinterCode] = 255;
    image[L::Books + 1] = 200;    // directory name length beyond 8
    image[L::Books + 10] = 250;   // title length beyond 30
    ConfigRecord back;
    ASSERT_TRUE(ConfigRecordFromImage(image.data(), image.size(), back));
    EXPECT_LE(back.PrinterCode.size(), 30u);
    // The length 200 is cut to the field, not to the name that was stored: SAMPLE has 6
    // characters, and the 8 read include two bytes behind it. In the same way the title grows from
    // 19 to 30.
    EXPECT_EQ(back.Books[0].DirectoryName.size(), 8u);
    EXPECT_EQ(back.Books[0].Title.size(), 30u);
}

TEST(ConfigImage, MonthOutsideTheYearReadsAsJanuary) {
    uint32_t state = 8;
    ConfigImage image = ConfigRecordImage(SampleRecord(), state);
    // These values lie just below the year, just above it and at the end of the byte's range. Each
    // reads as 1, so code that uses the month gets a value from 1 to 12; the check after the loop
    // shows that 12 itself is kept.
    for (uint8_t month : {0, 13, 255}) {
        image[L::WorkListMonth] = month;
        ConfigRecord back;
        ASSERT_TRUE(ConfigRecordFromImage(image.data(), image.size(), back));
        // The cast makes the message print a number, as a uint8_t would be printed as a character.
        EXPECT_EQ(back.WorkListMonth, 1) << int(month);
    }
    image[L::WorkListMonth] = 12;
    ConfigRecord back;
    ASSERT_TRUE(ConfigRecordFromImage(image.data(), image.size(), back));
    EXPECT_EQ(back.WorkListMonth, 12);
}
