#include "book/records.h"

#include <algorithm>
#include <random>

#include "book/mask.h"

namespace {

constexpr size_t kNameAt = 5;
constexpr size_t kDescriptionAt = 56;
constexpr size_t kZoneAt = 107;
constexpr size_t kCategoriesAt = 128;
constexpr size_t kReferenceHeadAt = 230;
constexpr size_t kWorkTaskHeadAt = 234;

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

void PutString(uint8_t* at, size_t width, const std::string& text) {
    size_t n = std::min(width, text.size());
    at[0] = static_cast<uint8_t>(n);
    std::fill(at + 1, at + 1 + width, 0);
    std::copy(text.begin(), text.begin() + n, at + 1);
}

std::string GetString(const uint8_t* at, size_t width) {
    size_t n = std::min<size_t>(at[0], width);
    return std::string(reinterpret_cast<const char*>(at + 1), n);
}

void PutInt32(uint8_t* at, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

RecordImage PlantRecordImage(const PlantRecord& plant, bool masked) {
    RecordImage image{};
    image[0] = plant.InfoByte1;
    image[1] = plant.InfoByte2;
    image[4] = plant.Protected ? 1 : 0;
    PutString(&image[kNameAt], kNameWidth, Masked(plant.PlantName.substr(0, kNameWidth), masked));
    PutString(&image[kDescriptionAt], kDescriptionWidth,
              Masked(plant.Description.substr(0, kDescriptionWidth), masked));
    PutString(&image[kZoneAt], kZoneWidth, Masked(plant.Zone.substr(0, kZoneWidth), masked));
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
