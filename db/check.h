// Integrity checks of engine files: the header, the free chain and, for index
// files, the tree. They read only, and report every fault they find as one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/index_file.h"

namespace db {

// Reads the disk form of record n (unit bytes); false when there is no such record.
using RecordSource = std::function<bool(int32_t n, std::vector<uint8_t>& bytes)>;

struct HeaderValues {
    int32_t FirstFree = -1;
    int32_t FreeCount = 0;
    int32_t RootRef = 0;
    int32_t RecordSize = 0;
    int32_t RecordTotal = 0;
};

struct FileReport {
    int32_t records = 0;      // header record included
    int32_t freeLength = 0;   // records on the free chain as walked
    int32_t treePages = 0;
    int depth = 0;            // levels of the tree, 0 when empty
    int64_t entries = 0;
    std::vector<int32_t> freeRecords;       // the chain as walked
    std::vector<int32_t> entryRefs;         // data references of the entries, in order
    std::vector<std::string> faults;
    // Data records neither in use nor free: plants the name index misses,
    // or texts no plant owns. A fault: no change of Tendril leaves them.
    int32_t unreached = 0;
    // Lines about the file that are no fault (a journal left by a commit).
    std::vector<std::string> notes;
};

// The header and free chain of a record file; `live` marks records that are in
// use (index pages, or records the caller knows to be reached), which must not
// be on the chain.
void CheckFreeChain(const RecordSource& source, const HeaderValues& header, const std::vector<bool>& live,
                    FileReport& report);

// The tree of an index file: page sizes, 23 to 46 items in every page but the
// root, keys ascending across pages, all leaves at one depth, no page twice,
// then its free chain. Fills report.entries, depth and entryRefs.
void CheckIndex(const RecordSource& source, const HeaderValues& header, int keyLength, bool duplicates,
                FileReport& report);

// An open index file as it stands, cached pages included, without changing
// what the engine will do next.
void CheckOpenIndex(IndexFile& x, FileReport& report);

// Applies the journal a commit cut short left beside a file (see
// db/journal.h) to the file's bytes, as the next open will, with a note;
// a journal cut short is noted and left out.
void ApplyJournal(const std::string& fileName, int unit, std::vector<uint8_t>& image, FileReport& report);

// A whole file's bytes as a record source.
RecordSource ImageSource(const std::vector<uint8_t>& image, int unit);
// Reads the header values of a file image; false (with a fault) when too short.
bool ReadHeaderValues(const std::vector<uint8_t>& image, int unit, HeaderValues& header, FileReport& report);
// The same from the first record's bytes of a file of fileBytes bytes.
bool ReadHeaderValues(const std::vector<uint8_t>& image, int64_t fileBytes, int unit, HeaderValues& header,
                      FileReport& report);

}  // namespace db

namespace db {

// The four engine files of a book, as the book keeps them.
struct BookFileSpec {
    const char* name;
    int unit;        // record or page size
    int keyLength;   // 0 for a data file
    bool duplicates;
};
inline constexpr BookFileSpec kBookFiles[4] = {
    {"TENDRIL.DB1", 242, 0, false},
    {"TENDRIL.DB2", 59, 0, false},
    {"TENDRIL.DX1", PageSize(16), 16, false},
    {"TENDRIL.DX2", PageSize(50), 50, true},
};

struct StoredBook;
// Checks a book's four files as its log leaves them (reports in the order
// of kBookFiles), reading them through a window. Beyond each file on its
// own: every name entry names a plant record inside the primary database
// that is not free, every text chain of those plants stays inside the text
// database without a cycle; records of the data files neither reached nor
// free are counted in unreached.
void CheckBook(StoredBook& book, FileReport (&reports)[4]);

}  // namespace db
