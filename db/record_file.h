// Files of fixed-size records: a header record (record 0) holding the free
// chain, the root of an index file and the record size, then the records.
//
// Record 0, little-endian: FirstFree (4, -1 when no record is free),
// FreeCount (4), RootRef (4), RecordSize (2), then zeros up to RecordSize.
// A free record holds the number of the next free record in its first 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/byte_layout.h"
#include "platform/dosfs.h"

namespace db {

constexpr int kHeaderImageSize = 14;
constexpr int kMinRecordSize = 14;
constexpr int kMaxRecordSize = 242;

// Committed records that a book's log holds and the file itself does not yet
// (see db/book_log.h): read from the log until the open brings the file up
// to date.
struct LoggedRecords {
    plat::DosHandle log = -1;                       // the log, open for reading
    std::unordered_map<int32_t, int64_t> at;        // record number -> offset of its bytes in the log
    int32_t committedRecords = -1;                  // records as last committed; -1: the file's own length
};

struct RecordFile {
    plat::DosHandle file = -1;
    int32_t FirstFree = 0;
    int32_t FreeCount = 0;
    int32_t RootRef = 0;
    uint16_t RecordSize = 0;
    int32_t RecordTotal = 0;
    int32_t unit = 0;  // bytes read and written per record, set at create and open

    std::string name;  // as created or opened: its journal lies beside it

    // Records written since the last commit, and only those: they reach the
    // disk together when the file is committed or closed, in exactly the
    // bytes they would have had, so that between commits the disk holds the
    // file as last committed. Other records are read from the disk (the page
    // stack keeps the index pages in use).
    int32_t diskRecords = 0;                    // whole records in the file on disk
    int32_t heldEnd = 0;                        // one past the highest held record
    std::unordered_map<int32_t, uint32_t> held; // record number -> offset in heldBytes
    std::vector<uint8_t> heldBytes;
    std::vector<uint8_t> diskHeader;            // record 0 as on disk, when known

    LoggedRecords logged;                       // committed in the log, not yet in the file
    int32_t committedRecords = 0;               // the file's length in records as last committed
    bool spilled = false;                       // new records written ahead of the commit, not yet forced
};

void CreateRecordFile(RecordFile& f, const std::string& name, int size);
// Opened with a view of the book's log, the file is read as the log leaves
// it and nothing is written (not even a partial last record cut off): the
// book's open settles the files once it has found them sound.
void OpenRecordFile(RecordFile& f, const std::string& name, int size, const LoggedRecords* view = nullptr);
void CloseRecordFile(RecordFile& f);
void CommitRecordFile(RecordFile& f);
void ReadRecord(RecordFile& f, int32_t n, void* buffer);
// Records first to first + count - 1, as ReadRecord gives each, into buffer
// (count units), with one read of the file for those on disk; count is cut
// to the records the file holds. Returns the records read.
int32_t ReadRecordRun(RecordFile& f, int32_t first, int32_t count, void* buffer);
void WriteRecord(RecordFile& f, int32_t n, const void* buffer);
void ReserveRecord(RecordFile& f, int32_t& n);
void AddRecord(RecordFile& f, int32_t& n, const void* buffer);
void FreeRecord(RecordFile& f, int32_t n);
int32_t RecordCount(const RecordFile& f);
int32_t LiveRecords(const RecordFile& f);

// Writes the held records but the header to disk now, without a journal and
// without forcing them there; they are no longer held. Only for records that
// nothing reaches yet (new plants and texts of a bulk add): a program killed
// before the commit leaves them unreached, and the header as committed.
void SpillRecords(RecordFile& f);

// Records held in memory for the next commit, and their bytes.
size_t HeldRecords(const RecordFile& f);
size_t HeldBytes(const RecordFile& f);
// A read of record n would find a record (on disk, held, or in a gap below
// a held record, which reads as zeros).
bool RecordReadable(const RecordFile& f, int32_t n);

// Shared by the index files, which use other record sizes.
namespace detail {
// Clears f, then creates or opens the file with the given record unit; returns
// the system's result code.
int CreateFileWithUnit(RecordFile& f, const std::string& name, int size);
// Applies a complete journal left by a commit cut short, and deletes any
// journal, before the file is read.
int OpenFileWithUnit(RecordFile& f, const std::string& name, int size, const LoggedRecords* view = nullptr);
// Writes the held records to disk now, without forcing them there.
void WriteHeldRecords(RecordFile& f);
void WriteHeader(RecordFile& f);
// Reads record 0 into the header image and sets RecordTotal. A stored record
// size other than the expected one fails with mismatchCode, even when the
// file is too short for a record of the expected size.
void ReadHeader(RecordFile& f, int expectedSize, int16_t mismatchCode);
// Checks the header values and walks the free chain: fatal when damaged.
void CheckHeaderAndFreeChain(RecordFile& f, bool indexFile);
// Cuts off bytes past the last whole record: a record whose write a kill
// stopped halfway at the end of the file, which nothing can reach yet.
void DropPartialRecord(RecordFile& f);
// The held records a commit must write, lowest first (the header only when
// it differs from the disk's); the bytes of a held record.
std::vector<int32_t> ChangedRecords(const RecordFile& f);
const uint8_t* HeldRecordBytes(const RecordFile& f, int32_t n);
// The file's length in records once the held records are written.
int32_t RecordsAfterCommit(const RecordFile& f);
// Writes those records in place, without forcing them to disk; they are no
// longer held, and the file's committed length is what they make it.
void WriteChangedInPlace(RecordFile& f, const std::vector<int32_t>& numbers);
// Writes the held records at or past the committed length (records nothing
// committed reaches) to disk now, without forcing them there; they are no
// longer held, and the next commit forces the file before it logs.
void SpillNewRecords(RecordFile& f);
// Brings the file up to its logged records and its committed length: they
// are written in place, a longer file cut back. True when the file changed
// (the caller forces it to disk). The log view is dropped.
bool ApplyLoggedRecords(RecordFile& f);
}  // namespace detail

}  // namespace db
