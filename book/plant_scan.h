// Reading the plants of the current book one after another, for the walks
// that look at every plant (the search, the Work List compilation). It gives
// exactly what ReadPlant gives (the record's fields unmasked, the texts as a
// view buffer shows them, CopyTextToBuffer) without the copies: the record and
// text files are read in windows of many records at once, so a walk in record
// order reads each file front to back in large pieces (and any other walk
// reads small pieces where it needs them). A text chain that does not end, or
// a record outside its file, ends in the engine's critical error screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/records.h"
#include "common/editor_buffer.h"

// Where the fields of a plant record lie in its 242 bytes.
namespace plant_layout {
constexpr size_t Name = 5, Description = 56, Zone = 107, Categories = 128, CategoryStride = 17,
                 ReferenceHead = 230, WorkTaskHead = 234;
}  // namespace plant_layout

// Consecutive records of one record file, read in one piece.
struct RecordWindow {
    std::vector<uint8_t> Bytes;
    const uint8_t* Data = nullptr;  // record First
    int32_t First = 0;  // the number of the first record held
    int32_t Held = 0;   // records held
    std::array<uint8_t, kPlantRecordSize> Spare{};  // a record read through the engine
};

struct PlantScanRecord {
    RecordWindow Primary;
    RecordWindow Text;
    int32_t Records = 0;  // records of the primary file when the scan started
};

// Starts and ends a scan of the book in slot 1. Nothing in the book may
// change between the two.
void StartPlantScan(PlantScanRecord& scan);
void EndPlantScan(PlantScanRecord& scan);

// For each record number of the primary file, 1 when the record holds a
// plant and 0 when not: the header, the book's own record and the records on
// the free chain hold none.
std::vector<uint8_t> PlantRecordsInUse(PlantScanRecord& scan);

// The 242 bytes of plant record n as on disk (masked).
const uint8_t* ScanPlantImage(PlantScanRecord& scan, int32_t n);
// A string field of a record image unmasked into out (at least width
// characters); returns its length.
size_t UnmaskField(const uint8_t* field, size_t width, char* out);
int32_t ImageInt32(const uint8_t* image, size_t offset);
// The lines of a text as a view buffer of 255 lines holds them after
// CopyTextToBuffer: lines beyond Count are blank. The lines are views into the
// text's own characters (or the month markers), valid until the next load.
struct ScannedText {
    ScannedText();
    int Count = 0;
    std::array<std::string_view, kEditorLineCount> Lines{};
    // When the lines 1 to WholeLines are, as they stand in Whole, separated by
    // carriage returns and none was cut, a text can be looked for in Whole at
    // once (it never holds a carriage return); Whole is empty otherwise.
    std::string_view Whole;
    int WholeLines = 0;
    // Line n (1-based) without the blanks that fill it to 47.
    std::string_view Line(int n) const { return n >= 1 && n <= Count ? Lines[n - 1] : std::string_view(); }
    // The number of the last line that is not blank, 0 when all are.
    int LastUsedLine() const;
    // Makes the text these lines (each cut to 47), as a loaded text would be.
    void Assign(const std::vector<std::string>& lines);

    // The chain's characters, unmasked, up to its end mark.
    std::string_view Characters() const { return std::string_view(Raw.data(), RawLength); }

    std::vector<char> Raw;
    size_t RawLength = 0;
    bool Ended = false;  // the end mark was met
    int32_t Head = 0;
    bool MonthLayout = false;
};

// Loads the text of a chain (head 0: no text) as the Reference (monthLayout
// false) or the Work Task view buffer shows it (true: a cleared
// buffer shows the twelve month markers).
void ScanText(PlantScanRecord& scan, int32_t head, bool monthLayout, ScannedText& text);
// The same in two steps, for a test that may need no lines: the characters
// of the chain first, then the lines made from them. While LinesAsTheyStand,
// every line is a piece of Characters() (cut to 47), so a text that is not in
// the characters is in no line but the month markers.
void ScanTextCharacters(PlantScanRecord& scan, int32_t head, bool monthLayout, ScannedText& text);
bool LinesAsTheyStand(const ScannedText& text);
void MakeLines(PlantScanRecord& scan, ScannedText& text);
