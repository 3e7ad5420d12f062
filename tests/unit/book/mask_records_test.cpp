/*
 * Pins the disk layout of plant, text block and book information records and the masking of their
 * strings. The first tests tie MaskString to entries of MaskTable. The later ones build an image
 * from a record, compare single bytes by offset and read the image back. Where they expect a
 * masked string they take it from MaskString itself, so they rely on the tests before them to
 * prove the masking.
 */
#include <gtest/gtest.h>

#include "book/mask.h"
#include "book/records.h"
#include "platform/byte_layout.h"

TEST(MaskTable, FirstAndLastValuesNeverChange) {
    // Books on disk depend on every value of the table; these pin its ends.
    EXPECT_EQ(MaskTable.front(), 0xC2);
    EXPECT_EQ(MaskTable[1], 0xE6);
    EXPECT_EQ(MaskTable[303], 0xFF);
    EXPECT_EQ(MaskTable.back(), 0xD0);
}

TEST(MaskString, KeepsTheFifthCharacterAndMasksTheRestFromItsBase) {
    std::string plain = "Tomato plant";
    std::string masked = MaskString(plain);
    ASSERT_EQ(masked.size(), plain.size());
    EXPECT_EQ(masked[4], plain[4]);
    // The fifth character stays plain because it selects where in the table the masking starts:
    // 't' is 116, so base is 92 and position 1 uses entry 92. Adding 256 keeps characters below 24
    // from giving a negative index.
    int base = (static_cast<uint8_t>(plain[4]) - 24 + 256) % 256;
    for (size_t i = 1; i <= plain.size(); ++i) {
        if (i == 5) continue;
        EXPECT_EQ(static_cast<uint8_t>(masked[i - 1]),
                  static_cast<uint8_t>(plain[i - 1]) ^ MaskTable[base + i - 1])
            << "position " << i;
    }
    // XOR with the same entries undoes itself, so one function masks and unmasks, provided the
    // fifth character survives to give the same base again.
    EXPECT_EQ(MaskString(masked), plain);
}

TEST(MaskString, BaseOneForCarriageReturnAnd248) {
    // The usual formula would give base 245 for a carriage return (13) and 224 for 248; both use
    // base 1 instead.
    for (char keep : {'\r', static_cast<char>(248)}) {
        std::string plain = std::string("abcd") + keep + "efgh";
        std::string masked = MaskString(plain);
        EXPECT_EQ(static_cast<uint8_t>(masked[0]), 'a' ^ MaskTable[1]);  // base 1, position 1
        EXPECT_EQ(static_cast<uint8_t>(masked[8]), 'h' ^ MaskTable[9]);
        EXPECT_EQ(MaskString(masked), plain);
    }
}

TEST(MaskString, ShortStringsKeepTheLastCharacterAndLongOnesAreCut) {
    EXPECT_EQ(MaskString(""), "");
    std::string three = "abc";
    EXPECT_EQ(MaskString(three)[2], 'c');
    EXPECT_EQ(MaskString(MaskString(three)), three);
    std::string sixty(60, 'x');
    EXPECT_EQ(MaskString(sixty).size(), 50u);
    // The widest base (character 23 gives 255) reaches the table's last value.
    std::string wide(50, 'q');
    wide[4] = 23;
    EXPECT_EQ(static_cast<uint8_t>(MaskString(wide)[49]), 'q' ^ MaskTable[304]);
}

TEST(PlantRecordImage, FieldsAtTheirOffsetsMaskedOnDiskPlainInMemory) {
    PlantRecord p;
    p.InfoByte1 = 7;
    p.InfoByte2 = 9;
    p.Protected = true;
    p.PlantName = "Rosa rugosa";
    p.Description = "Hardy shrub rose";
    p.Zone = "Zone 2-9";
    p.Categories = {"roses", "shrub", "", "", "", "fragrant"};
    p.ReferenceHead = 12;
    p.WorkTaskHead = -1;
    RecordImage disk = PlantRecordImage(p, true);
    EXPECT_EQ(disk[0], 7);
    EXPECT_EQ(disk[1], 9);
    EXPECT_EQ(disk[4], 1);
    EXPECT_EQ(disk[5], 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&disk[6]), 11), MaskString("Rosa rugosa"));
    // Categories start at 128 and take 17 bytes each, a length byte and 16 characters: 128 + 5 *
    // 17 = 213.
    EXPECT_EQ(disk[213], 8);  // sixth category
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&disk[214]), 8), MaskString("fragrant"));
    EXPECT_EQ(disk[230], 12);
    EXPECT_EQ(disk[234], 0xFF);
    EXPECT_EQ(disk[237], 0xFF);
    PlantRecord back = PlantRecordFromImage(disk, true);
    EXPECT_EQ(back.PlantName, p.PlantName);
    EXPECT_EQ(back.Description, p.Description);
    EXPECT_EQ(back.Zone, p.Zone);
    EXPECT_EQ(back.Categories, p.Categories);
    EXPECT_EQ(back.WorkTaskHead, -1);
    EXPECT_TRUE(back.Protected);
    RecordImage plain = PlantRecordImage(p, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&plain[108]), 8), "Zone 2-9");
}

TEST(PlantRecordImage, OverlongFieldsAreCutAndBadLengthBytesClamped) {
    PlantRecord p;
    p.Zone = std::string(30, 'z');
    RecordImage image = PlantRecordImage(p, false);
    EXPECT_EQ(image[107], 20);
    image[5] = 200;  // a length byte beyond the name field
    PlantRecord back = PlantRecordFromImage(image, false);
    // A length of 200 would run on into the fields behind the name, so the reader limits it to the
    // 50 characters the name field holds.
    EXPECT_EQ(back.PlantName.size(), 50u);
    EXPECT_EQ(back.Zone, std::string(20, 'z'));
}

TEST(TextBlockImage, ChunkMaskedWithLinks) {
    TextBlock b{"line one\r", EndOfChain, 33};
    BlockImage image = TextBlockImage(b);
    EXPECT_EQ(image[0], 9);
    // The chunk has 50 bytes reserved after its length byte however short it is, which keeps the
    // links at 51 and 55.
    EXPECT_EQ(GetInt32(&image[51]), 0x7FFFFFFF);
    EXPECT_EQ(GetInt32(&image[55]), 33);
    TextBlock back = TextBlockFromImage(image);
    EXPECT_EQ(back.Chunk, b.Chunk);
    EXPECT_EQ(back.OwnerPlant, 33);
}

TEST(BookInfoImage, MaskedStringsAndFillerBelowFifty) {
    BookInfo info{254, 3, true, "ROSES", "My Rose Book", "December 2026"};
    RecordImage image = BookInfoImage(info);
    EXPECT_EQ(image[0], 254);
    EXPECT_EQ(image[2], 1);
    EXPECT_EQ(image[3], 5);
    EXPECT_EQ(image[12], 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[13]), 12), MaskString("My Rose Book"));
    EXPECT_EQ(image[43], 13);
    for (size_t i = 64; i < image.size(); ++i) EXPECT_LT(image[i], 50) << i;
    BookInfo back = BookInfoFromImage(image);
    EXPECT_EQ(back.DirectoryName, "ROSES");
    EXPECT_EQ(back.BookTitle, "My Rose Book");
    EXPECT_EQ(back.CompileDate, "December 2026");
    EXPECT_TRUE(back.ProtectedBook);
}
