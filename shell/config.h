// The settings record kept in TENDRIL.CFG (2533 bytes, little-endian).
#pragma once

#include <array>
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
