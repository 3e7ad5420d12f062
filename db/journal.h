// The commit journal of an engine file: when a commit must change more than
// one record that is already on disk, or one that crosses a 4096-byte block
// of the file (a write can stop between blocks), the new records are first written,
// complete and forced to disk, to a journal file beside the engine file
// (its name followed by ".JNL"); then the file is written in place, forced
// to disk, and the journal deleted. A program killed while the file is
// written in place leaves a complete journal, which the next open applies,
// so that a commit reaches the disk whole or not at all. A journal cut short
// (killed while it was written) is deleted unused: the file was not touched.
//
// Journal layout, little-endian: "TDLJ", the record unit (4), the record
// count N (4); N times the record number (4) and the record's bytes; then N
// again (4), a 64-bit checksum of every byte before it (FNV-1a over 8-byte
// words), and "DONE".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace db {

std::string JournalName(const std::string& fileName);

// One record of a commit: its number and its unit bytes.
struct JournalRecord {
    int32_t number;
    const uint8_t* bytes;
};

// Writes and forces to disk the journal of these records; false on any error.
bool WriteJournal(const std::string& fileName, int unit, const std::vector<JournalRecord>& records);

enum class JournalState { None, Complete, CutShort, OtherUnit };

// Reads the journal of a file without changing anything. For a complete
// journal of this unit, apply is called once per record in journal order
// (after the whole journal has been checked). A journal that cannot be read
// counts as cut short.
JournalState ReadJournal(const std::string& fileName, int unit,
                         const std::function<void(int32_t number, const uint8_t* bytes)>& apply);

// A complete journal of count records, numbered lowest to highest, that a
// commit of a file holding recordsOnDisk whole records can have written: none
// below 0, none past the records the commit adds at the end. Any other is
// damage, never applied.
inline bool JournalFitsFile(int64_t recordsOnDisk, int64_t count, int64_t lowest, int64_t highest) {
    return count == 0 || (lowest >= 0 && highest < recordsOnDisk + count);
}

}  // namespace db
