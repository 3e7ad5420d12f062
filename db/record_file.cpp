#include "db/record_file.h"

#include <algorithm>
#include <cstring>

#include "db/engine.h"

namespace db {

namespace {

constexpr uint8_t kNotLoaded = 0, kClean = 1, kWritten = 2;
constexpr int16_t kFileNotOpen = 103;

std::string CutName(const std::string& name) { return name.size() > kMaxFileName ? name.substr(0, kMaxFileName) : name; }

void ClearRecordFile(RecordFile& f) { f = RecordFile{}; }

int64_t Offset(const RecordFile& f, int32_t n) { return static_cast<int64_t>(n) * f.unit; }

// Reads count bytes at the start of record n from disk; false when fewer came.
bool ReadFromDisk(RecordFile& f, int32_t n, void* buffer, uint32_t count) {
    int64_t at = 0;
    uint32_t done = 0;
    if (plat::DosSeek(f.file, Offset(f, n), plat::DosSeekFrom::Start, at) != plat::kDosOk) return false;
    return plat::DosRead(f.file, buffer, count, done) == plat::kDosOk && done == count;
}

bool WriteToDisk(RecordFile& f, int32_t n, const void* buffer, uint32_t count) {
    int64_t at = 0;
    uint32_t done = 0;
    if (plat::DosSeek(f.file, Offset(f, n), plat::DosSeekFrom::Start, at) != plat::kDosOk) return false;
    return plat::DosWrite(f.file, buffer, count, done) == plat::kDosOk && done == count;
}

// The cached bytes of record n, loaded from disk on first use; null when the
// file holds no such record.
uint8_t* CachedRecord(RecordFile& f, int32_t n) {
    if (n >= f.cacheRecords) return nullptr;
    uint8_t* bytes = f.cache.data() + Offset(f, n);
    if (f.cacheState[n] == kNotLoaded) {
        // Records past the end on disk lie in a gap left by a later write: zeros.
        if (n < f.diskRecords && !ReadFromDisk(f, n, bytes, f.unit)) return nullptr;
        f.cacheState[n] = kClean;
    }
    return bytes;
}

void GrowCache(RecordFile& f, int32_t records) {
    if (records <= f.cacheRecords) return;
    f.cache.resize(static_cast<size_t>(records) * f.unit, 0);
    f.cacheState.resize(records, kNotLoaded);
    f.cacheRecords = records;
}

// Writes every written record of the cache to disk, consecutive ones at once.
void FlushCache(RecordFile& f) {
    if (!f.cached) return;
    int32_t n = 0;
    while (n < f.cacheRecords) {
        if (f.cacheState[n] != kWritten) {
            ++n;
            continue;
        }
        int32_t end = n;
        while (end < f.cacheRecords && f.cacheState[end] == kWritten) ++end;
        uint64_t bytes = static_cast<uint64_t>(end - n) * f.unit;
        const uint8_t* from = f.cache.data() + Offset(f, n);
        while (bytes > 0) {  // in pieces that a 32-bit count can carry
            uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(bytes, 1u << 30));
            int64_t at = 0;
            uint32_t done = 0;
            if (plat::DosSeek(f.file, from - f.cache.data(), plat::DosSeekFrom::Start, at) != plat::kDosOk ||
                plat::DosWrite(f.file, from, piece, done) != plat::kDosOk || done != piece) {
                FailDb(kDbWriteFailed);
                return;
            }
            from += piece;
            bytes -= piece;
        }
        std::fill(f.cacheState.begin() + n, f.cacheState.begin() + end, kClean);
        n = end;
    }
    f.diskRecords = std::max(f.diskRecords, f.cacheRecords);
}

bool InFile(const RecordFile& f, int32_t n) { return n >= 1 && n < f.RecordTotal; }

}  // namespace

namespace detail {

int CreateFileWithUnit(RecordFile& f, const std::string& name, int size) {
    ClearRecordFile(f);
    plat::DosHandle h = -1;
    int rc = plat::DosCreate(CutName(name), h);
    if (rc != plat::kDosOk) return rc;
    f.file = h;
    f.unit = size;
    return plat::kDosOk;
}

int OpenFileWithUnit(RecordFile& f, const std::string& name, int size, bool cached) {
    ClearRecordFile(f);
    plat::DosHandle h = -1;
    int rc = plat::DosOpen(CutName(name), plat::DosOpenMode::ReadWrite, h);
    if (rc != plat::kDosOk) return rc;
    f.file = h;
    f.unit = size;
    if (cached) StartCache(f);
    return plat::kDosOk;
}

void StartCache(RecordFile& f) {
    if (f.unit <= 0) return;
    int64_t length = 0;
    if (plat::DosFileSize(f.file, length) != plat::kDosOk) length = 0;
    int64_t records = length / f.unit;
    if (records > INT32_MAX) records = INT32_MAX;
    f.cached = true;
    f.diskRecords = static_cast<int32_t>(records);
    GrowCache(f, f.diskRecords);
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
    f.RecordTotal = static_cast<int32_t>(std::min<int64_t>(records, INT32_MAX));
    uint8_t image[kHeaderImageSize];
    if (ReadFromDisk(f, 0, image, kHeaderImageSize) && GetUint16(image + 12) != expectedSize) FailDb(mismatchCode);
    ReadRecord(f, 0, WorkBuffer);
    f.FirstFree = GetInt32(WorkBuffer + 0);
    f.FreeCount = GetInt32(WorkBuffer + 4);
    f.RootRef = GetInt32(WorkBuffer + 8);
    f.RecordSize = GetUint16(WorkBuffer + 12);
}

void CheckHeaderAndFreeChain(RecordFile& f, bool indexFile) {
    bool ok = (f.FirstFree == -1 || InFile(f, f.FirstFree)) && f.FreeCount >= 0 && f.FreeCount < f.RecordTotal &&
              (!indexFile || f.RootRef == 0 || InFile(f, f.RootRef));
    // The chain must end after exactly FreeCount records, which also rules out
    // a cycle; its links are read aside, leaving the work buffer as it was.
    int32_t at = f.FirstFree;
    for (int32_t steps = 0; ok && at != -1; ++steps) {
        uint8_t link[4];
        if (steps >= f.FreeCount) {
            ok = false;
            break;
        }
        if (f.cached) {
            const uint8_t* bytes = CachedRecord(f, at);
            if (!bytes) FailDb(kDbReadFailed);
            std::memcpy(link, bytes, 4);
        } else if (!ReadFromDisk(f, at, link, 4)) {
            FailDb(kDbReadFailed);
        }
        at = GetInt32(link);
        ok = (at == -1 || InFile(f, at)) && (at != -1 || steps + 1 == f.FreeCount);
    }
    if (ok && f.FirstFree == -1 && f.FreeCount != 0) ok = false;
    if (!ok) FailDb(kDbDamagedFile);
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
    ReportDbError();
    f.RecordTotal = 1;
    DbOk = true;
}

void OpenRecordFile(RecordFile& f, const std::string& name, int size) {
    int rc = detail::OpenFileWithUnit(f, name, size, false);
    DbError = static_cast<int16_t>(rc);
    DbOk = (rc == 0);
    if (!DbOk) return;
    if (size > kMaxRecordSize) DbError = kDbRecordTooLarge;
    if (size < kMinRecordSize) DbError = kDbRecordTooSmall;
    ReportDbError();
    detail::ReadHeader(f, size, kDbRecordSizeMismatch);
    if (f.RecordSize != size) FailDb(kDbRecordSizeMismatch);
    detail::CheckHeaderAndFreeChain(f, false);
}

void CloseRecordFile(RecordFile& f) {
    detail::WriteHeader(f);
    FlushCache(f);
    DbError = static_cast<int16_t>(plat::DosClose(f.file));
    f.file = -1;
    f.cache = {};
    f.cacheState = {};
    f.cached = false;
    f.cacheRecords = f.diskRecords = 0;
    ReportDbError();
}

void CommitRecordFile(RecordFile& f) {
    detail::WriteHeader(f);
    FlushCache(f);
    DbError = static_cast<int16_t>(plat::DosCommit(f.file));
    ReportDbError();
}

// Each read and write sets DbError to its result: 0 once it has succeeded.
void ReadRecord(RecordFile& f, int32_t n, void* buffer) {
    if (f.file < 0) FailDb(kFileNotOpen);
    if (n < 0) FailDb(kDbReadFailed);
    DbError = 0;
    if (f.cached) {
        const uint8_t* bytes = CachedRecord(f, n);
        if (!bytes) FailDb(kDbReadFailed);
        std::memcpy(buffer, bytes, f.unit);
        return;
    }
    if (!ReadFromDisk(f, n, buffer, f.unit)) FailDb(kDbReadFailed);
}

void WriteRecord(RecordFile& f, int32_t n, const void* buffer) {
    if (f.file < 0) FailDb(kFileNotOpen);
    if (n < 0) FailDb(kDbWriteFailed);
    DbError = 0;
    if (f.cached) {
        GrowCache(f, n + 1);
        std::memcpy(f.cache.data() + Offset(f, n), buffer, f.unit);
        f.cacheState[n] = kWritten;
        return;
    }
    if (!WriteToDisk(f, n, buffer, f.unit)) FailDb(kDbWriteFailed);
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
    if (f.FreeCount <= 0 || (next != -1 && !InFile(f, next))) FailDb(kDbDamagedFile);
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

}  // namespace db
