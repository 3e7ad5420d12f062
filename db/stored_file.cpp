/*
 * Gives a read-only view of record files as their next open would leave them, changing nothing on
 * disk. OpenStoredFile fixes the record unit and the length, then takes in a complete journal, so
 * it comes before any read. ReadStored looks for a record in the journal first, then in the log,
 * then in the file through a sliding window. At book level the log is read first, because each
 * file is opened with its part of that view.
 */
#include "db/stored_file.h"

#include <algorithm>

#include "db/journal.h"

namespace db {

namespace {

constexpr int64_t kWindowBytes = 64 * 1024;

// Loads the window from record n on, cut at the file's last record, so n must be below f.records.
// With a unit of 242 it asks for 65536 / 242 = 270 records. A short read counts only its whole
// records, and the result is false when not even record n came whole.
bool Fill(StoredFile& f, int32_t n) {
    int32_t per = static_cast<int32_t>(std::max<int64_t>(1, kWindowBytes / f.unit));
    int32_t count = std::min(per, f.records - n);
    f.window.resize(static_cast<size_t>(count) * f.unit);
    uint32_t done = 0;
    if (plat::DosReadAt(f.handle, static_cast<int64_t>(n) * f.unit, f.window.data(),
                        static_cast<uint32_t>(f.window.size()), done) != plat::kDosOk)
        done = 0;
    f.windowStart = n;
    f.windowRecords = static_cast<int32_t>(done / f.unit);
    return f.windowRecords > 0;
}

// A commit cut short after its journal was complete is read as the next
// open completes it; a journal cut short is left out; one naming records no
// commit can have written is a fault, as the open refuses it.
void ReadStoredJournal(const std::string& path, StoredFile& f) {
    int64_t lowest = INT32_MAX, highest = -1;
    JournalState state = ReadJournal(path, f.unit, [&](int32_t n, const uint8_t* bytes) {
        // A number met again replaces the earlier bytes, as a later write in place would.
        f.journaled[n].assign(bytes, bytes + f.unit);
        lowest = std::min<int64_t>(lowest, n);
        highest = std::max<int64_t>(highest, n);
    });
    const int64_t count = static_cast<int64_t>(f.journaled.size());
    switch (state) {
    case JournalState::None:
        return;
    case JournalState::CutShort:
        f.journal.notes.push_back("an unfinished commit journal, which Tendril deletes at its next open (the file "
                                  "was not yet changed)");
        return;
    case JournalState::OtherUnit:
        f.journal.faults.push_back("a commit journal for another record size");
        return;
    case JournalState::Complete:
        break;
    }
    // f.records is still the length on disk here, which the check needs; the journal may raise it
    // only afterwards.
    if (!JournalFitsFile(f.records, count, lowest, highest)) {
        f.journaled.clear();
        f.journal.faults.push_back("a commit journal naming record " + std::to_string(lowest < 0 ? lowest : highest) +
                                   ", which no commit of this file can have written");
        return;
    }
    // Records the journal appends count as present: 10 records on disk and a journal up to record
    // 11 give 12. A journal that touches only earlier records leaves the length alone.
    f.records = std::max<int32_t>(f.records, static_cast<int32_t>(highest + 1));
    f.journal.notes.push_back("a commit was cut short after its journal of " + std::to_string(count) +
                              " records was complete; Tendril completes it at its next open (checked as completed)");
}

}  // namespace

int OpenStoredFile(const std::string& path, int unit, const LoggedRecords& logged, StoredFile& f) {
    f = StoredFile{};
    f.unit = unit;
    f.logged = logged;
    int rc = plat::DosOpen(path, plat::DosOpenMode::Read, f.handle);
    if (rc != plat::kDosOk) {
        f.handle = -1;
        return rc;
    }
    plat::DosFileSize(f.handle, f.size);
    int64_t whole = unit > 0 ? f.size / unit : 0;
    // A length committed in the log overrides the file's own, so records beyond it are not read.
    // The journal is consulted only when the log gives no length.
    if (logged.committedRecords >= 0) whole = logged.committedRecords;
    f.records = static_cast<int32_t>(std::min<int64_t>(whole, INT32_MAX));
    if (logged.committedRecords < 0) ReadStoredJournal(path, f);
    return plat::kDosOk;
}

// Closes only the file's own handle; the log handle copied into f.logged belongs to the book's log
// view.
void CloseStoredFile(StoredFile& f) {
    if (f.handle >= 0) plat::DosClose(f.handle);
    f = StoredFile{};
}

bool ReadStored(StoredFile& f, int32_t n, std::vector<uint8_t>& bytes) {
    if (n < 0 || n >= f.records || f.unit <= 0) return false;
    bytes.assign(static_cast<size_t>(f.unit), 0);
    auto journaled = f.journaled.find(n);
    if (journaled != f.journaled.end()) {
        bytes = journaled->second;
        return true;
    }
    auto logged = f.logged.at.find(n);
    if (logged != f.logged.at.end()) {
        uint32_t done = 0;
        return plat::DosReadAt(f.logged.log, logged->second, bytes.data(), static_cast<uint32_t>(f.unit), done) ==
                   plat::kDosOk &&
               done == static_cast<uint32_t>(f.unit);
    }
    // A window of 270 records starting at 270 serves 270 to 539; record 540 loads a new one. An
    // empty window matches nothing, so the first read always fills it.
    if (n < f.windowStart || n >= f.windowStart + f.windowRecords) {
        if (!Fill(f, n)) return false;
    }
    const uint8_t* at = f.window.data() + static_cast<size_t>(n - f.windowStart) * f.unit;
    std::copy(at, at + f.unit, bytes.begin());
    return true;
}

// The source keeps a reference to f, which must stay open and in place as long as the source is
// used.
RecordSource StoredSource(StoredFile& f) {
    return [&f](int32_t n, std::vector<uint8_t>& bytes) { return ReadStored(f, n, bytes); };
}

bool ReadStoredHeader(StoredFile& f, HeaderValues& header, FileReport& report) {
    std::vector<uint8_t> first;
    if (!ReadStored(f, 0, first)) {
        // Too short for a whole header record: what of it there is.
        first.assign(static_cast<size_t>(std::min<int64_t>(f.size, f.unit)), 0);
        uint32_t done = 0;
        plat::DosReadAt(f.handle, 0, first.data(), static_cast<uint32_t>(first.size()), done);
        first.resize(done);
    }
    // Where log or journal sets the length, whole records are reported; otherwise the true size,
    // so a partial tail shows: 1000 bytes at unit 242, not 968.
    int64_t bytes = f.logged.committedRecords >= 0 || !f.journaled.empty() ? static_cast<int64_t>(f.records) * f.unit
                                                                             : f.size;
    const int64_t onDisk = f.unit > 0 ? f.size / f.unit : 0;
    if (f.logged.committedRecords >= 0 && onDisk > f.records)
        report.notes.push_back(std::to_string(onDisk - f.records) +
                               " records past the length the log last committed, written ahead by a batch that was "
                               "cut short; Tendril cuts them off at its next open");
    for (const std::string& n : f.journal.notes) report.notes.push_back(n);
    for (const std::string& t : f.journal.faults) report.faults.push_back(t);
    if (!f.journal.faults.empty()) return false;
    // RecordTotal is replaced by f.records only once the header values were accepted.
    return ReadHeaderValues(first, bytes, f.unit, header, report) && (header.RecordTotal = f.records, true);
}

// A file that fails to open leaves its code in book.opened and does not stop the others.
void OpenStoredBook(const std::string& path, StoredBook& book) {
    int units[kLogFiles];
    for (int i = 0; i < kLogFiles; ++i) units[i] = kBookFiles[i].unit;
    ReadBookLog(BookLogName(path), units, book.log);
    for (int i = 0; i < kLogFiles; ++i)
        book.opened[i] = OpenStoredFile(path + kBookFiles[i].name, units[i], book.log.files[i], book.files[i]);
}

void CloseStoredBook(StoredBook& book) {
    for (StoredFile& f : book.files) CloseStoredFile(f);
    CloseLogView(book.log);
}

std::vector<std::string> StoredBookNotes(const StoredBook& book) {
    std::vector<std::string> notes;
    if (!book.log.found) return notes;
    notes.push_back("TENDRIL.WAL: the book was not closed cleanly (or is open); its log holds " +
                    std::to_string(book.log.commits) +
                    " commits, read here as part of the book; Tendril writes them into the files at its next open");
    if (book.log.tornTail)
        notes.push_back("TENDRIL.WAL: a commit cut short at the log's end is left out (it never took effect)");
    return notes;
}

}  // namespace db
