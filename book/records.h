// The records of a plant book as they lie on disk: the plant record of the
// primary database, the text block of the text database, and the book header
// (record 1 of the primary database). Each is written and read field by field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr uint16_t kPlantRecordSize = 242;
constexpr uint16_t kTextBlockSize = 59;
constexpr uint8_t kNameKeyLength = 50;
constexpr uint8_t kCategoryKeyLength = 16;

constexpr size_t kNameWidth = 50;
constexpr size_t kDescriptionWidth = 50;
constexpr size_t kZoneWidth = 20;
constexpr size_t kCategoryWidth = 16;
constexpr int kCategoryCount = 6;

// Last block of a text chain; also the high sentinel's data reference.
constexpr int32_t EndOfChain = 0x7FFFFFFF;
// A text of 255 lines of 47 characters takes at most 245 blocks: a chain that
// goes on past this many blocks is a damaged one (perhaps a circle) and is
// not followed further.
constexpr int kChainBlockLimit = 1000;

// The primary database's records: 0 the file's header, 1 the book's own
// record, the plants from 2 on.
constexpr int32_t kBookInfoRecord = 1;
constexpr int32_t kFirstPlantRecord = 2;

using RecordImage = std::array<uint8_t, kPlantRecordSize>;
using BlockImage = std::array<uint8_t, kTextBlockSize>;

struct PlantRecord {
    uint8_t InfoByte1 = 0;
    uint8_t InfoByte2 = 0;
    bool Protected = false;
    std::string PlantName;    // at most 50
    std::string Description;  // at most 50
    std::string Zone;         // at most 20
    std::array<std::string, kCategoryCount> Categories;  // each at most 16
    int32_t ReferenceHead = 0;
    int32_t WorkTaskHead = 0;
};

// The 242-byte image of a plant; masked for the disk, plain for the working
// plant kept in the configuration. Strings longer than their field are cut.
RecordImage PlantRecordImage(const PlantRecord& plant, bool masked);
// The plant an image holds; a length byte beyond its field counts as full.
PlantRecord PlantRecordFromImage(const RecordImage& image, bool masked);

struct TextBlock {
    std::string Chunk;  // at most 50, plain
    int32_t NextBlock = EndOfChain;
    int32_t OwnerPlant = 0;
};
BlockImage TextBlockImage(const TextBlock& block);
TextBlock TextBlockFromImage(const BlockImage& image);

// The book header (record 1 of TENDRIL.DB1).
struct BookInfo {
    uint8_t CustomerNumber = 0;
    uint8_t BookNumber = 0;
    bool ProtectedBook = false;
    std::string DirectoryName;  // at most 8
    std::string BookTitle;      // at most 30
    std::string CompileDate;    // at most 20
};
constexpr uint8_t kTipsCustomerNumber = 254;

// Disk form: strings masked, bytes 64 to 241 pseudo-random values 0 to 49.
RecordImage BookInfoImage(const BookInfo& info);
BookInfo BookInfoFromImage(const RecordImage& image);
