// Files of fixed-size records: a header record (record 0) holding the free
// chain, the root of an index file and the record size, then the records.
//
// Record 0, little-endian: FirstFree (4, -1 when no record is free),
// FreeCount (4), RootRef (4), RecordSize (2), then zeros up to RecordSize.
// A free record holds the number of the next free record in its first 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_layout.h"
#include "platform/dosfs.h"

namespace db {

constexpr int kHeaderImageSize = 14;
constexpr int kMinRecordSize = 14;
constexpr int kMaxRecordSize = 242;

struct RecordFile {
    plat::DosHandle file = -1;
    int32_t FirstFree = 0;
    int32_t FreeCount = 0;
    int32_t RootRef = 0;
    uint16_t RecordSize = 0;
    int32_t RecordTotal = 0;
    int32_t unit = 0;  // bytes read and written per record, set at create and open

    // Write-back copy of the file's records, kept for index files: records are
    // read from disk once, and written ones reach the disk together when the
    // file is committed or closed, in exactly the bytes they would have had.
    bool cached = false;
    int32_t diskRecords = 0;         // whole records in the file on disk
    int32_t cacheRecords = 0;        // records the file holds, written ones included
    std::vector<uint8_t> cache;      // cacheRecords x RecordSize bytes
    std::vector<uint8_t> cacheState; // per record: 0 not loaded, 1 as on disk, 2 written
};

void CreateRecordFile(RecordFile& f, const std::string& name, int size);
void OpenRecordFile(RecordFile& f, const std::string& name, int size);
void CloseRecordFile(RecordFile& f);
void CommitRecordFile(RecordFile& f);
void ReadRecord(RecordFile& f, int32_t n, void* buffer);
void WriteRecord(RecordFile& f, int32_t n, const void* buffer);
void ReserveRecord(RecordFile& f, int32_t& n);
void AddRecord(RecordFile& f, int32_t& n, const void* buffer);
void FreeRecord(RecordFile& f, int32_t n);
int32_t RecordCount(const RecordFile& f);
int32_t LiveRecords(const RecordFile& f);

// Shared by the index files, which use other record sizes.
namespace detail {
// Clears f, then creates or opens the file with the given record unit; returns
// the system's result code.
int CreateFileWithUnit(RecordFile& f, const std::string& name, int size);
int OpenFileWithUnit(RecordFile& f, const std::string& name, int size, bool cached);
// Keeps the file's records in memory from now on (see RecordFile::cached).
void StartCache(RecordFile& f);
void WriteHeader(RecordFile& f);
// Reads record 0 into the header image and sets RecordTotal. A stored record
// size other than the expected one fails with mismatchCode, even when the
// file is too short for a record of the expected size.
void ReadHeader(RecordFile& f, int expectedSize, int16_t mismatchCode);
// Checks the header values and walks the free chain: fatal when damaged.
void CheckHeaderAndFreeChain(RecordFile& f, bool indexFile);
}  // namespace detail

}  // namespace db
