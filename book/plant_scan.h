// Reading the plants of the current book one after another, for the walks
// that look at every plant (the search, the Work List compilation). It gives
// exactly what ReadPlant gives (the record's fields unmasked, the texts as
// LoadText puts them in a view buffer) without the copies: the record and
// text files are read through a mapped view when the system offers one, and
// through the engine's reads otherwise. A text chain that does not end, or a
// record outside its file, ends in the engine's critical error screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "book/records.h"
#include "platform/dosmap.h"
#include "texts/editor_buffer.h"

// Where the fields of a plant record lie in its 242 bytes.
namespace plant_layout {
constexpr size_t Name = 5, Description = 56, Zone = 107, Categories = 128, CategoryStride = 17,
                 ReferenceHead = 230, WorkTaskHead = 234;
}  // namespace plant_layout

struct PlantScanRecord {
    plat::DosFileView Primary;
    plat::DosFileView Text;
    RecordImage Spare{};  // a record read through the engine when not mapped
    int32_t Records = 0;  // records of the primary file when the scan started
};

// Starts and ends a scan of the book in slot 1. Nothing in the book may
// change between the two.
void StartPlantScan(PlantScanRecord& scan);
void EndPlantScan(PlantScanRecord& scan);
// A walk of the name index that has met more plants than the book has records
// can only be running round a damaged index: the critical error screen.
void CheckWalkLength(const PlantScanRecord& scan, int64_t plantsMet);

// The 242 bytes of plant record n as on disk (masked).
const uint8_t* ScanPlantImage(PlantScanRecord& scan, int32_t n);
// A string field of a record image unmasked into out (at least width
// characters); returns its length.
size_t UnmaskField(const uint8_t* field, size_t width, char* out);
int32_t ImageInt32(const uint8_t* image, size_t offset);

// The lines of a text as a view buffer of 255 lines holds them after
// ReadPlant: lines beyond Count are blank.
struct ScannedText {
    int Count = 0;
    std::array<uint8_t, kEditorLineCount> Length{};
    std::array<std::array<char, kEditorLineWidth>, kEditorLineCount> Chars{};
    // Line n (1-based) without the blanks that fill it to 47.
    std::string_view Line(int n) const {
        if (n < 1 || n > Count) return {};
        return std::string_view(Chars[n - 1].data(), Length[n - 1]);
    }
    // The number of the last line that is not blank, 0 when all are.
    int LastUsedLine() const;
};

// Loads the text of a chain (head 0: no text) as ReadPlant loads it into the
// Reference (monthLayout false) or the Work Task view buffer (true: a cleared
// buffer shows the twelve month markers).
void ScanText(PlantScanRecord& scan, int32_t head, bool monthLayout, ScannedText& text);
