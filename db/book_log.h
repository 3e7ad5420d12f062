// The write-ahead log of a book: one file beside the book's engine files
// that makes a change of all of them durable with one force to disk.
//
// A commit appends the records it changes in every file, with the files'
// lengths, a checksum and a commit mark, to the log and forces the log to
// disk once; then it writes the same records in place in the book files,
// without forcing them. A checkpoint (when the log passes a size, at Save
// Files, at close) forces the book files to disk and empties the log. At a
// clean close the log is deleted, so a book at rest is its four files alone.
// An open that finds a log reads the files through it (a torn last commit
// is left out) and, once the book is found sound, writes its commits in
// place, cuts each file back to its committed length, and empties it.
//
// Layout, little-endian. Header (40 bytes): "TDLW", version 1, salt, file
// count, each file's committed length in records (4 x 4), a checksum of the
// 32 bytes before it (8). Commit: "TDLC", salt, the bytes of its entries,
// the entry count; per entry the file (4), the record number (4) and the
// record's bytes; then each file's length in records (4 x 4), a checksum of
// the commit from its "TDLC" on (8) and "DONE". The salt grows at every
// checkpoint, so commits of an emptied log that still lie past its header
// are never taken for new ones.
#pragma once

#include <cstdint>
#include <string>

#include "db/record_file.h"

namespace db {

constexpr int kLogFiles = 4;

// What the log of a book holds, read without changing anything.
struct LogView {
    plat::DosHandle handle = -1;
    bool found = false;        // a log lies beside the book: it was not closed cleanly
    int commits = 0;           // whole commits read
    bool tornTail = false;     // bytes past the last whole commit (left out)
    uint32_t salt = 0;         // of the log's header; 0 when it has none
    LoggedRecords files[kLogFiles];
};

struct BookLog {
    std::string name;                 // DOS path of the log
    plat::DosHandle handle = -1;      // open once the log exists
    RecordFile* files[kLogFiles] = {};
    int count = 0;
    uint32_t salt = 0;
    int64_t end = 0;                  // where the next commit goes
    int64_t filled = 0;               // bytes of the file written (commits, or zeros ahead of them)
    bool unusable = false;            // no log can be made here: commits go straight to the files
    bool written[kLogFiles] = {};     // written in place since the last checkpoint
};

// A checkpoint follows the commit that takes the log past this many bytes.
extern int64_t LogCheckpointBytes;

// Faults a test can inject: a commit that does not force its log to disk,
// and a checkpoint (or close) that empties (or deletes) the log before it
// forces the book files. Both off in the program.
struct LogFaultSwitches {
    bool commitWithoutFlush = false;
    bool emptyLogBeforeBookFlush = false;
};
extern LogFaultSwitches LogFaults;

// The name of the log of the book whose files lie in path (ending with a
// backslash).
std::string BookLogName(const std::string& path);

// Reads the log (units: the record size of each file, in log order). The
// view's handle stays open for the files' reads; CloseLogView closes it.
void ReadBookLog(const std::string& logName, const int (&units)[kLogFiles], LogView& view);
void CloseLogView(LogView& view);

// The log of the opened files (opened with the view's records). Settling
// brings the files up to date with the view and cuts them to their committed
// lengths, forcing them to disk, then empties a log that was found; nothing
// is written when there was nothing to do.
void AttachBookLog(BookLog& log, const std::string& name, RecordFile* (&files)[kLogFiles]);
void SettleBookLog(BookLog& log, LogView& view);

// Commits every held record of the files with their headers (the caller has
// flushed the index pages). False when no log can be made
// beside the book, with nothing written: the caller commits file by file.
bool CommitBookLog(BookLog& log);
// Makes the log if it is not there yet, holding the committed lengths (a
// batch's new records spilled to disk ahead of its commit lie past them).
// False as for CommitBookLog.
bool EnsureBookLog(BookLog& log);
// Forces the files written in place to disk and empties the log.
void CheckpointBookLog(BookLog& log);
// A checkpoint, then the log closed and deleted: a clean close.
void CloseBookLog(BookLog& log);

}  // namespace db
