/*
 * Converts plants, text blocks and the book's own record to and from the fixed byte images that
 * the record files hold. Each pair of functions shares one set of offsets, so a field moved in the
 * writer moves in the reader too. Strings pass through MaskString in both directions, since the
 * same call masks and unmasks, while numbers and flags are stored as they are. Nothing here
 * touches a file or keeps state: the plant store reads and writes the images.
 */
#include "book/records.h"

#include <random>

#include "book/mask.h"
#include "platform/byte_layout.h"

namespace {

// These offsets are repeated in plant_layout for the scan, which reads images without this code,
// so both sets must change together. A string field takes its width plus one byte.
constexpr size_t kNameAt = 5;
constexpr size_t kDescriptionAt = 56;
constexpr size_t kZoneAt = 107;
constexpr size_t kCategoriesAt = 128;
constexpr size_t kReferenceHeadAt = 230;
constexpr size_t kWorkTaskHeadAt = 234;

// The 50 characters start at byte 0 and their field takes 51 bytes, which puts the link at 51 and
// the owner four bytes later.
constexpr size_t kChunkWidth = 50;
constexpr size_t kNextBlockAt = 51;
constexpr size_t kOwnerAt = 55;

constexpr size_t kDirectoryAt = 3;
constexpr size_t kTitleAt = 12;
constexpr size_t kCompileDateAt = 43;
constexpr size_t kInfoFillerAt = 64;
constexpr size_t kDirectoryWidth = 8;
constexpr size_t kTitleWidth = 30;
constexpr size_t kCompileDateWidth = 20;

std::string Masked(const std::string& s, bool masked) { return masked ? MaskString(s) : s; }

}  // namespace

// Bytes that no field covers, such as 2 and 3, stay zero.
RecordImage PlantRecordImage(const PlantRecord& plant, bool masked) {
    RecordImage image{};
    image[0] = plant.InfoByte1;
    image[1] = plant.InfoByte2;
    image[4] = plant.Protected ? 1 : 0;
    // Cut to the field's width before masking, so an overlong name loses its end instead of
    // running into the description.
    PutString(&image[kNameAt], kNameWidth, Masked(plant.PlantName.substr(0, kNameWidth), masked));
    PutString(&image[kDescriptionAt], kDescriptionWidth,
              Masked(plant.Description.substr(0, kDescriptionWidth), masked));
    PutString(&image[kZoneAt], kZoneWidth, Masked(plant.Zone.substr(0, kZoneWidth), masked));
    // With a stride of 17, category 2 starts at 128 + 2 * 17 = 162.
    for (int c = 0; c < kCategoryCount; ++c)
        PutString(&image[kCategoriesAt + c * (kCategoryWidth + 1)], kCategoryWidth,
                  Masked(plant.Categories[c].substr(0, kCategoryWidth), masked));
    PutInt32(&image[kReferenceHeadAt], plant.ReferenceHead);
    PutInt32(&image[kWorkTaskHeadAt], plant.WorkTaskHead);
    return image;
}

PlantRecord PlantRecordFromImage(const RecordImage& image, bool masked) {
    PlantRecord plant;
    plant.InfoByte1 = image[0];
    plant.InfoByte2 = image[1];
    // Any value but zero counts as set, though the writer stores only 1.
    plant.Protected = image[4] != 0;
    plant.PlantName = Masked(GetString(&image[kNameAt], kNameWidth), masked);
    plant.Description = Masked(GetString(&image[kDescriptionAt], kDescriptionWidth), masked);
    plant.Zone = Masked(GetString(&image[kZoneAt], kZoneWidth), masked);
    for (int c = 0; c < kCategoryCount; ++c)
        plant.Categories[c] =
            Masked(GetString(&image[kCategoriesAt + c * (kCategoryWidth + 1)], kCategoryWidth), masked);
    plant.ReferenceHead = GetInt32(&image[kReferenceHeadAt]);
    plant.WorkTaskHead = GetInt32(&image[kWorkTaskHeadAt]);
    return plant;
}

BlockImage TextBlockImage(const TextBlock& block) {
    BlockImage image{};
    PutString(&image[0], kChunkWidth, MaskString(block.Chunk.substr(0, kChunkWidth)));
    PutInt32(&image[kNextBlockAt], block.NextBlock);
    PutInt32(&image[kOwnerAt], block.OwnerPlant);
    return image;
}

TextBlock TextBlockFromImage(const BlockImage& image) {
    TextBlock block;
    block.Chunk = MaskString(GetString(&image[0], kChunkWidth));
    block.NextBlock = GetInt32(&image[kNextBlockAt]);
    block.OwnerPlant = GetInt32(&image[kOwnerAt]);
    return block;
}

RecordImage BookInfoImage(const BookInfo& info) {
    RecordImage image{};
    image[0] = info.CustomerNumber;
    image[1] = info.BookNumber;
    image[2] = info.ProtectedBook ? 1 : 0;
    PutString(&image[kDirectoryAt], kDirectoryWidth, MaskString(info.DirectoryName.substr(0, kDirectoryWidth)));
    PutString(&image[kTitleAt], kTitleWidth, MaskString(info.BookTitle.substr(0, kTitleWidth)));
    PutString(&image[kCompileDateAt], kCompileDateWidth,
              MaskString(info.CompileDate.substr(0, kCompileDateWidth)));
    std::random_device seed;
    std::minstd_rand filler(seed());
    // Filler from 0 to 49, drawn anew on each call and ignored by the reader: two images of the
    // same info differ, so compare the fields, not the bytes.
    for (size_t i = kInfoFillerAt; i < image.size(); ++i) image[i] = static_cast<uint8_t>(filler() % 50);
    return image;
}

BookInfo BookInfoFromImage(const RecordImage& image) {
    BookInfo info;
    info.CustomerNumber = image[0];
    info.BookNumber = image[1];
    info.ProtectedBook = image[2] != 0;
    info.DirectoryName = MaskString(GetString(&image[kDirectoryAt], kDirectoryWidth));
    info.BookTitle = MaskString(GetString(&image[kTitleAt], kTitleWidth));
    info.CompileDate = MaskString(GetString(&image[kCompileDateAt], kCompileDateWidth));
    return info;
}
