// The settings record kept in TENDRIL.CFG (2533 bytes, little-endian).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct BookListEntry {
    uint8_t Status = 255;        // 255 free, 0 in use
    std::string DirectoryName;   // at most 8 characters, below HomePath
    std::string Title;           // at most 30 characters
};

struct ConfigRecord {
    uint8_t PointerChar = 219;
    uint8_t CursorStart = 6;
    uint8_t CursorEnd = 7;
    int32_t BeeperTone = 0;          // hertz; 0 or less is silent
    bool HelpBox = true;             // hints on the help line, welcome box
    uint8_t WorkListMonth = 1;       // 1 to 12
    std::string PrinterCode;         // at most 30 characters, no trailing blanks in memory
    std::array<uint8_t, 242> WorkingPlant{};  // the New Plant form's PlantRecord image
    uint8_t Reserved = 0;
    std::array<BookListEntry, 50> Books{};
    bool FormFeed = false;
};
extern ConfigRecord Config;

constexpr uint32_t kConfigRecordSize = 2533;
constexpr int kBookListEntries = 50;
constexpr size_t kPrinterCodeMax = 30;
constexpr size_t kBookDirectoryMax = 8;
constexpr size_t kBookTitleMax = 30;
inline const char* const kConfigFileName = "TENDRIL.CFG";

// Offsets of the record's fields in the file.
namespace config_layout {
constexpr size_t PointerChar = 0, CursorStart = 1, CursorEnd = 2, BeeperTone = 3, HelpBox = 7,
                 WorkListMonth = 8, PrinterCode = 9, WorkingPlant = 40, Reserved = 282,
                 Books = 283, BookEntrySize = 41, FormFeed = 2333, Filler = 2334,
                 FillerSize = 199;
}  // namespace config_layout

using ConfigImage = std::array<uint8_t, kConfigRecordSize>;

// The file image of a record: the printer code blank-padded to 30 characters,
// the filler bytes drawn from the given generator state (values 0 to 254).
ConfigImage ConfigRecordImage(const ConfigRecord& record, uint32_t& fillerState);
// Reads a record from a file image. False (record unchanged) when the image is
// shorter than one record. The printer code comes back without trailing blanks
// and every string is cut to its declared maximum; a Work List month outside
// 1 to 12 is read as 1.
bool ConfigRecordFromImage(const uint8_t* bytes, size_t size, ConfigRecord& record);

// Reads TENDRIL.CFG in HomePath into Config. A file that cannot be opened or
// holds less than one record ends the program through CriticalFileError.
void LoadConfiguration();
// Writes Config to TENDRIL.CFG in HomePath, replacing the old file atomically,
// so that a failed save leaves the previous file whole. Returns the DOS error
// code (0 when saved); nothing is shown to the user.
int SaveConfiguration();

// Puts Config back to its start-up values (tests start clean).
void ResetConfig();
