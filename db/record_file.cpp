#include "db/record_file.h"

#include <algorithm>
#include <cstring>

#include "db/engine.h"
#include "db/journal.h"

namespace db {

namespace {

constexpr int16_t kFileNotOpen = 103;

std::string CutName(const std::string& name) { return name.size() > kMaxFileName ? name.substr(0, kMaxFileName) : name; }

void ClearRecordFile(RecordFile& f) { f = RecordFile{}; }

int64_t Offset(const RecordFile& f, int32_t n) { return static_cast<int64_t>(n) * f.unit; }

// Reads count bytes at the start of record n from disk, or from the log
// where it holds a newer record; false when fewer came.
bool ReadFromDisk(RecordFile& f, int32_t n, void* buffer, uint32_t count) {
    uint32_t done = 0;
    if (!f.logged.at.empty()) {
        auto it = f.logged.at.find(n);
        if (it != f.logged.at.end())
            return plat::DosReadAt(f.logged.log, it->second, buffer, count, done) == plat::kDosOk && done == count;
    }
    return plat::DosReadAt(f.file, Offset(f, n), buffer, count, done) == plat::kDosOk && done == count;
}

bool WriteToDisk(RecordFile& f, int32_t n, const void* buffer, uint32_t count) {
    return plat::DosWriteAt(f.file, Offset(f, n), buffer, count) == plat::kDosOk;
}

// The unit in which the system writes a file through its cache.
constexpr int64_t kWriteBlock = 4096;

bool CrossesBlock(const RecordFile& f, int32_t n) {
    int64_t start = Offset(f, n);
    return start / kWriteBlock != (start + f.unit - 1) / kWriteBlock;
}

const uint8_t* HeldRecord(const RecordFile& f, int32_t n) {
    auto it = f.held.find(n);
    return it == f.held.end() ? nullptr : f.heldBytes.data() + it->second;
}

void ForgetHeld(RecordFile& f) {
    f.held.clear();
    f.heldBytes.clear();
    // A large commit (a bulk import) gives its memory back.
    if (f.heldBytes.capacity() > (1u << 20)) f.heldBytes.shrink_to_fit();
    if (f.held.bucket_count() > 4096) f.held = {};
    f.heldEnd = 0;
}

// Writes runs of consecutive held records, pieces of at most 1 MB at once.
void WriteRuns(RecordFile& f, const std::vector<int32_t>& numbers) {
    std::vector<uint8_t> run;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t j = i;
        run.clear();
        do {
            const uint8_t* bytes = HeldRecord(f, numbers[j]);
            run.insert(run.end(), bytes, bytes + f.unit);
            ++j;
        } while (j < numbers.size() && numbers[j] == numbers[j - 1] + 1 && run.size() < (1u << 20));
        if (!WriteToDisk(f, numbers[i], run.data(), static_cast<uint32_t>(run.size()))) FailDb(kDbWriteFailed);
        i = j;
    }
}

// Writes every held record to disk; true when a journal was written, which
// the caller deletes once the file is forced to disk.
bool FlushHeld(RecordFile& f) {
    if (f.held.empty()) return false;
    // A header record that holds what the disk holds already need not go.
    const uint8_t* header = HeldRecord(f, 0);
    bool headerSame = header && f.diskHeader.size() == static_cast<size_t>(f.unit) &&
                      std::memcmp(header, f.diskHeader.data(), f.unit) == 0;
    std::vector<int32_t> inPlace, appended;
    for (const auto& [n, at] : f.held) {
        if (n == 0 && headerSame) continue;
        (n < f.diskRecords ? inPlace : appended).push_back(n);
    }
    std::sort(inPlace.begin(), inPlace.end());
    std::sort(appended.begin(), appended.end());
    // One record changed in place is written whole or not at all when it lies
    // inside one block of the system's file cache: a write is cut short, by a
    // kill or a power cut, only between blocks. More records, or one that
    // crosses a block boundary, need the journal, so that a program killed
    // among them leaves no mixture.
    bool journal = inPlace.size() >= 2 || (inPlace.size() == 1 && CrossesBlock(f, inPlace.front()));
    if (journal) {
        std::vector<JournalRecord> records;
        records.reserve(inPlace.size() + appended.size());
        for (const auto* list : {&appended, &inPlace})
            for (int32_t n : *list) records.push_back({n, HeldRecord(f, n)});
        // A directory that takes no new file (a shared home whose files alone
        // may be written) gets the commit without its journal, as before
        // journals: written in place, whole unless the program is killed
        // while it writes.
        if (!WriteJournal(f.name, f.unit, records)) {
            plat::DosDelete(JournalName(f.name));
            journal = false;
        }
    }
    // New records first: what is changed in place may lead to them.
    WriteRuns(f, appended);
    WriteRuns(f, inPlace);
    if (header) f.diskHeader.assign(header, header + f.unit);
    f.diskRecords = std::max(f.diskRecords, f.heldEnd);
    ForgetHeld(f);
    return journal;
}

void EndJournal(RecordFile& f) {
    // The removal reaches the disk before any later commit writes in place
    // without a journal; a journal that came back after a power cut would
    // otherwise be applied over that commit.
    int rc = plat::DosDeleteDurably(JournalName(f.name));
    if (rc != plat::kDosOk && rc != plat::kDosFileNotFound) FailDb(kDbWriteFailed);
}

int64_t RecordsOnDisk(RecordFile& f) {
    int64_t length = 0;
    if (f.unit <= 0 || plat::DosFileSize(f.file, length) != plat::kDosOk) return 0;
    return std::min<int64_t>(length / f.unit, INT32_MAX);
}

// A commit cut short after its journal was complete is finished now; a
// journal cut short is dropped (the file itself was not yet touched). A
// complete journal naming a record the commit cannot have written (below 0,
// or past the records it adds at the end) is damage, and stays for a look.
void RecoverJournal(RecordFile& f) {
    int64_t records = RecordsOnDisk(f), count = 0, lowest = INT32_MAX, highest = -1;
    JournalState state = ReadJournal(f.name, f.unit, [&](int32_t n, const uint8_t*) {
        ++count;
        lowest = std::min<int64_t>(lowest, n);
        highest = std::max<int64_t>(highest, n);
    });
    if (state == JournalState::None || state == JournalState::OtherUnit) return;
    if (state == JournalState::Complete) {
        if (!JournalFitsFile(records, count, lowest, highest)) FailDb(kDbDamagedFile);
        bool failed = false;
        ReadJournal(f.name, f.unit, [&](int32_t n, const uint8_t* bytes) {
            if (!WriteToDisk(f, n, bytes, f.unit)) failed = true;
        });
        if (failed || plat::DosCommit(f.file) != plat::kDosOk) FailDb(kDbWriteFailed);
    }
    EndJournal(f);
}

bool InFile(const RecordFile& f, int32_t n) { return n >= 1 && n < f.RecordTotal; }

}  // namespace

namespace detail {

int CreateFileWithUnit(RecordFile& f, const std::string& name, int size) {
    ClearRecordFile(f);
    // A journal left beside a file of that name belongs to the file about to
    // be emptied: it goes first, so that no moment leaves it beside the new
    // file, to which the next open would apply it.
    plat::DosDelete(JournalName(CutName(name)));
    plat::DosHandle h = -1;
    int rc = plat::DosCreate(CutName(name), h);
    if (rc != plat::kDosOk) return rc;
    f.file = h;
    f.unit = size;
    f.name = CutName(name);
    return plat::kDosOk;
}

int OpenFileWithUnit(RecordFile& f, const std::string& name, int size, const LoggedRecords* view) {
    ClearRecordFile(f);
    if (view) f.logged = *view;
    plat::DosHandle h = -1;
    int rc = plat::DosOpen(CutName(name), plat::DosOpenMode::ReadWrite, h);
    if (rc != plat::kDosOk) return rc;
    f.file = h;
    f.unit = size;
    f.name = CutName(name);
    if (size > 0) RecoverJournal(f);
    f.diskRecords = static_cast<int32_t>(RecordsOnDisk(f));
    // Past the committed length lie only records of a change cut short.
    if (f.logged.committedRecords >= 0) f.diskRecords = std::min(f.diskRecords, f.logged.committedRecords);
    return plat::kDosOk;
}

void WriteHeldRecords(RecordFile& f) {
    if (FlushHeld(f)) {
        if (plat::DosCommit(f.file) != plat::kDosOk) FailDb(kDbWriteFailed);
        EndJournal(f);
    }
}

void WriteHeader(RecordFile& f) {
    std::memset(WorkBuffer, 0, sizeof WorkBuffer);
    PutInt32(WorkBuffer + 0, f.FirstFree);
    PutInt32(WorkBuffer + 4, f.FreeCount);
    PutInt32(WorkBuffer + 8, f.RootRef);
    PutUint16(WorkBuffer + 12, f.RecordSize);
    WriteRecord(f, 0, WorkBuffer);
}

void ReadHeader(RecordFile& f, int expectedSize, int16_t mismatchCode) {
    int64_t length = 0;
    if (plat::DosFileSize(f.file, length) != plat::kDosOk) length = 0;
    int64_t records = f.unit > 0 ? length / f.unit : 0;
    if (f.logged.committedRecords >= 0) records = f.logged.committedRecords;
    f.RecordTotal = static_cast<int32_t>(std::min<int64_t>(records, INT32_MAX));
    f.committedRecords = f.RecordTotal;
    uint8_t image[kHeaderImageSize];
    if (ReadFromDisk(f, 0, image, kHeaderImageSize) && GetUint16(image + 12) != expectedSize) FailDb(mismatchCode);
    if (f.RecordTotal < 1) FailDb(kDbReadFailed);
    ReadRecord(f, 0, WorkBuffer);
    f.diskHeader.assign(WorkBuffer, WorkBuffer + f.unit);
    f.FirstFree = GetInt32(WorkBuffer + 0);
    f.FreeCount = GetInt32(WorkBuffer + 4);
    f.RootRef = GetInt32(WorkBuffer + 8);
    f.RecordSize = GetUint16(WorkBuffer + 12);
}

void DropPartialRecord(RecordFile& f) {
    int64_t length = 0;
    if (f.unit <= 0 || plat::DosFileSize(f.file, length) != plat::kDosOk || length % f.unit == 0) return;
    // Read as the file's length in whole records either way; a file that
    // cannot be cut (read-only media) keeps its tail.
    plat::DosTruncate(f.file, length - length % f.unit);
}

void CheckHeaderAndFreeChain(RecordFile& f, bool indexFile) {
    // A reference past the end of the file is a read past the end (the read
    // error); any other value out of range is damage.
    auto reference = [&](int32_t n, int32_t none) {
        if (n == none) return;
        if (n < 1) FailDb(kDbDamagedFile);
        if (n >= f.RecordTotal) FailDb(kDbReadFailed);
    };
    if (f.FreeCount < 0 || f.FreeCount >= f.RecordTotal || (f.FirstFree == -1) != (f.FreeCount == 0))
        FailDb(kDbDamagedFile);
    reference(f.FirstFree, -1);
    if (indexFile) reference(f.RootRef, 0);
    // The chain must end after exactly FreeCount records, which also rules out
    // a cycle; its links are read aside, leaving the work buffer as it was.
    int32_t at = f.FirstFree;
    for (int32_t steps = 0; at != -1; ++steps) {
        if (steps >= f.FreeCount) FailDb(kDbDamagedFile);
        uint8_t link[4];
        if (!ReadFromDisk(f, at, link, 4)) FailDb(kDbReadFailed);
        at = GetInt32(link);
        reference(at, -1);
        if (at == -1 && steps + 1 != f.FreeCount) FailDb(kDbDamagedFile);
    }
}

std::vector<int32_t> ChangedRecords(const RecordFile& f) {
    const uint8_t* header = HeldRecord(f, 0);
    bool headerSame = header && f.diskHeader.size() == static_cast<size_t>(f.unit) &&
                      std::memcmp(header, f.diskHeader.data(), f.unit) == 0;
    std::vector<int32_t> numbers;
    numbers.reserve(f.held.size());
    for (const auto& [n, at] : f.held)
        if (n != 0 || !headerSame) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

const uint8_t* HeldRecordBytes(const RecordFile& f, int32_t n) { return HeldRecord(f, n); }

int32_t RecordsAfterCommit(const RecordFile& f) { return std::max(f.diskRecords, f.heldEnd); }

void WriteChangedInPlace(RecordFile& f, const std::vector<int32_t>& numbers) {
    WriteRuns(f, numbers);
    if (const uint8_t* header = HeldRecord(f, 0)) f.diskHeader.assign(header, header + f.unit);
    f.diskRecords = RecordsAfterCommit(f);
    f.committedRecords = f.diskRecords;
    ForgetHeld(f);
}

void SpillNewRecords(RecordFile& f) {
    std::vector<int32_t> spilled, kept;
    for (const auto& [n, at] : f.held) (n >= f.committedRecords ? spilled : kept).push_back(n);
    if (spilled.empty()) return;
    std::sort(spilled.begin(), spilled.end());
    WriteRuns(f, spilled);
    std::vector<uint8_t> keptBytes;
    for (int32_t n : kept) keptBytes.insert(keptBytes.end(), HeldRecord(f, n), HeldRecord(f, n) + f.unit);
    f.diskRecords = std::max(f.diskRecords, f.heldEnd);
    ForgetHeld(f);
    for (size_t i = 0; i < kept.size(); ++i) WriteRecord(f, kept[i], keptBytes.data() + i * f.unit);
    f.spilled = true;
}

bool ApplyLoggedRecords(RecordFile& f) {
    bool changed = false;
    std::vector<uint8_t> record(static_cast<size_t>(f.unit));
    for (const auto& [n, at] : f.logged.at) {
        uint32_t done = 0;
        if (plat::DosReadAt(f.logged.log, at, record.data(), f.unit, done) != plat::kDosOk ||
            done != static_cast<uint32_t>(f.unit) || !WriteToDisk(f, n, record.data(), f.unit))
            FailDb(kDbWriteFailed);
        changed = true;
    }
    f.logged = LoggedRecords{};
    int64_t length = 0;
    int64_t committed = static_cast<int64_t>(f.RecordTotal) * f.unit;
    if (plat::DosFileSize(f.file, length) == plat::kDosOk && length > committed) {
        // A file that cannot be cut (read-only media) keeps its tail, read as
        // the committed length all the same.
        changed = plat::DosTruncate(f.file, committed) == plat::kDosOk || changed;
    }
    f.diskRecords = std::max<int32_t>(f.diskRecords, f.RecordTotal);
    f.committedRecords = f.RecordTotal;
    return changed;
}

}  // namespace detail

void CreateRecordFile(RecordFile& f, const std::string& name, int size) {
    DbError = 0;
    if (detail::CreateFileWithUnit(f, name, size) != plat::kDosOk) {
        DbOk = false;
        return;
    }
    DbOk = true;
    if (size > kMaxRecordSize) DbError = kDbRecordTooLarge;
    if (size < kMinRecordSize) DbError = kDbRecordTooSmall;
    ReportDbError();
    f.FirstFree = -1;
    f.RecordSize = static_cast<uint16_t>(size);
    detail::WriteHeader(f);
    detail::WriteHeldRecords(f);  // a new file is its header record, on disk at once
    ReportDbError();
    f.RecordTotal = 1;
    DbOk = true;
}

void OpenRecordFile(RecordFile& f, const std::string& name, int size, const LoggedRecords* view) {
    int rc = detail::OpenFileWithUnit(f, name, size, view);
    DbError = static_cast<int16_t>(rc);
    DbOk = (rc == 0);
    if (!DbOk) return;
    if (size > kMaxRecordSize) DbError = kDbRecordTooLarge;
    if (size < kMinRecordSize) DbError = kDbRecordTooSmall;
    ReportDbError();
    detail::ReadHeader(f, size, kDbRecordSizeMismatch);
    if (f.RecordSize != size) FailDb(kDbRecordSizeMismatch);
    if (!view) detail::DropPartialRecord(f);
    detail::CheckHeaderAndFreeChain(f, false);
}

void CloseRecordFile(RecordFile& f) {
    detail::WriteHeader(f);
    detail::WriteHeldRecords(f);
    DbError = static_cast<int16_t>(plat::DosClose(f.file));
    f.file = -1;
    ForgetHeld(f);
    f.held = {};
    f.heldBytes = {};
    f.diskHeader = {};
    f.diskRecords = 0;
    ReportDbError();
}

void CommitRecordFile(RecordFile& f) {
    detail::WriteHeader(f);
    bool journal = FlushHeld(f);
    DbError = static_cast<int16_t>(plat::DosCommit(f.file));
    ReportDbError();
    if (journal) EndJournal(f);
}

// Each read and write sets DbError to its result: 0 once it has succeeded.
void ReadRecord(RecordFile& f, int32_t n, void* buffer) {
    if (f.file < 0) FailDb(kFileNotOpen);
    if (n < 0) FailDb(kDbReadFailed);
    DbError = 0;
    if (const uint8_t* bytes = HeldRecord(f, n)) {
        std::memcpy(buffer, bytes, f.unit);
        return;
    }
    if (n < f.diskRecords || (n < f.committedRecords && f.logged.at.count(n))) {
        if (!ReadFromDisk(f, n, buffer, f.unit)) FailDb(kDbReadFailed);
        return;
    }
    // Below a held record past the end on disk lies a gap, which the commit
    // leaves as zeros; beyond the last one there is no record.
    if (n >= f.heldEnd) FailDb(kDbReadFailed);
    std::memset(buffer, 0, f.unit);
}

int32_t ReadRecordRun(RecordFile& f, int32_t first, int32_t count, void* buffer) {
    if (f.file < 0) FailDb(kFileNotOpen);
    if (first < 0) FailDb(kDbReadFailed);
    count = std::max(0, std::min(count, std::max(f.diskRecords, f.heldEnd) - first));
    auto* out = static_cast<uint8_t*>(buffer);
    const int32_t onDisk = std::max(0, std::min(count, f.diskRecords - first));
    uint32_t done = 0;
    if (onDisk > 0 && (plat::DosReadAt(f.file, Offset(f, first), out, static_cast<uint32_t>(onDisk) * f.unit,
                                       done) != plat::kDosOk ||
                       done != static_cast<uint32_t>(onDisk) * f.unit))
        FailDb(kDbReadFailed);
    // What is held, or committed in the log and not yet in the file, is read
    // as ReadRecord reads it.
    for (int32_t k = 0; k < count; ++k)
        if (k >= onDisk || HeldRecord(f, first + k) || f.logged.at.count(first + k))
            ReadRecord(f, first + k, out + static_cast<size_t>(k) * f.unit);
    DbError = 0;
    return count;
}

void WriteRecord(RecordFile& f, int32_t n, const void* buffer) {
    if (f.file < 0) FailDb(kFileNotOpen);
    if (n < 0) FailDb(kDbWriteFailed);
    DbError = 0;
    auto [it, added] = f.held.try_emplace(n, static_cast<uint32_t>(f.heldBytes.size()));
    if (added) {
        if (f.heldBytes.size() + f.unit > UINT32_MAX) FailDb(kDbWriteFailed);
        f.heldBytes.resize(f.heldBytes.size() + f.unit);
    }
    std::memcpy(f.heldBytes.data() + it->second, buffer, f.unit);
    f.heldEnd = std::max(f.heldEnd, n + 1);
}

void ReserveRecord(RecordFile& f, int32_t& n) {
    if (f.FirstFree == -1) {
        n = f.RecordTotal;
        f.RecordTotal = f.RecordTotal + 1;
        return;
    }
    n = f.FirstFree;
    ReadRecord(f, n, WorkBuffer);
    int32_t next = GetInt32(WorkBuffer);
    if (f.FreeCount <= 0 || (next != -1 && next < 1)) FailDb(kDbDamagedFile);
    if (next >= f.RecordTotal) FailDb(kDbReadFailed);  // the next free record lies past the end
    f.FirstFree = next;
    f.FreeCount = f.FreeCount - 1;
}

void AddRecord(RecordFile& f, int32_t& n, const void* buffer) {
    ReserveRecord(f, n);
    WriteRecord(f, n, buffer);
}

void FreeRecord(RecordFile& f, int32_t n) {
    if (!InFile(f, n)) FailDb(kDbDamagedFile);  // never the header, never past the end
    PutInt32(WorkBuffer, f.FirstFree);
    WriteRecord(f, n, WorkBuffer);
    f.FirstFree = n;
    f.FreeCount = f.FreeCount + 1;
}

int32_t RecordCount(const RecordFile& f) { return f.RecordTotal; }

int32_t LiveRecords(const RecordFile& f) { return f.RecordTotal - f.FreeCount - 1; }

void SpillRecords(RecordFile& f) {
    if (f.held.empty()) return;
    std::vector<uint8_t> header;
    if (const uint8_t* h = HeldRecord(f, 0)) header.assign(h, h + f.unit);
    std::vector<int32_t> numbers;
    numbers.reserve(f.held.size());
    for (const auto& [n, at] : f.held)
        if (n != 0) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    WriteRuns(f, numbers);
    f.diskRecords = std::max(f.diskRecords, f.heldEnd);
    ForgetHeld(f);
    if (!header.empty()) WriteRecord(f, 0, header.data());
}

size_t HeldRecords(const RecordFile& f) { return f.held.size(); }

size_t HeldBytes(const RecordFile& f) { return f.held.size() * static_cast<size_t>(f.unit); }

bool RecordReadable(const RecordFile& f, int32_t n) {
    return n >= 0 && (f.held.count(n) || n < f.diskRecords || n < f.heldEnd || f.logged.at.count(n));
}

}  // namespace db
