// An engine file read as it stands for a reader that changes nothing (the
// checks, the look before opening a book): whole records through a window of
// the file, each record the book's log holds read from the log instead, and
// the file's length the committed one. Memory stays within the window
// whatever the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/book_log.h"
#include "db/check.h"

namespace db {

struct StoredFile {
    plat::DosHandle handle = -1;
    int unit = 0;
    int64_t size = 0;           // bytes on disk
    int32_t records = 0;        // whole records a reader takes: as committed, or as on disk
    LoggedRecords logged;
    // A complete commit journal beside the file (left when a commit made
    // without the book's log was cut short): its records, read in place of
    // the file's, and what the check says of it.
    std::unordered_map<int32_t, std::vector<uint8_t>> journaled;
    FileReport journal;
    int64_t windowStart = -1;   // first record in the window
    int32_t windowRecords = 0;
    std::vector<uint8_t> window;
};

// Opens the file read-only; the system's result code.
int OpenStoredFile(const std::string& path, int unit, const LoggedRecords& logged, StoredFile& f);
void CloseStoredFile(StoredFile& f);
// Record n (unit bytes); false past the records a reader takes.
bool ReadStored(StoredFile& f, int32_t n, std::vector<uint8_t>& bytes);
RecordSource StoredSource(StoredFile& f);
// The header values (fault lines on failure); notes a partial last record
// and what a commit journal beside the file adds.
bool ReadStoredHeader(StoredFile& f, HeaderValues& header, FileReport& report);

// The four files of a book with its log, in the order of kBookFiles.
struct StoredBook {
    LogView log;
    StoredFile files[kLogFiles];
    int opened[kLogFiles] = {};   // result code of each open
};
void OpenStoredBook(const std::string& path, StoredBook& book);
void CloseStoredBook(StoredBook& book);
// What the log adds to the files, as note lines (none without a log).
std::vector<std::string> StoredBookNotes(const StoredBook& book);

}  // namespace db
