#include "db/book_log.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "db/checksum.h"
#include "db/engine.h"

namespace db {

int64_t LogCheckpointBytes = 2 << 20;
LogFaultSwitches LogFaults;

namespace {

constexpr char kLogMagic[4] = {'T', 'D', 'L', 'W'};
constexpr char kCommitMagic[4] = {'T', 'D', 'L', 'C'};
constexpr char kDone[4] = {'D', 'O', 'N', 'E'};
constexpr int32_t kLogVersion = 1;
constexpr int kHeaderBytes = 40;
constexpr int kCommitHead = 16;                       // magic, salt, entry bytes, entry count
constexpr int kCommitTail = 4 * kLogFiles + 8 + 4;    // lengths, checksum, mark
// A log this much larger than the checkpoint size (after a bulk import) is
// cut back when it is emptied.
constexpr int64_t kShrinkFactor = 4;
// The log is written with zeros this far ahead of its commits: a commit then
// overwrites bytes the file already holds, and its force to disk carries no
// change of the file's size.
constexpr int64_t kLogGrowth = 256 * 1024;

void PutSum(uint8_t* at, uint64_t sum) {
    for (int b = 0; b < 8; ++b) at[b] = static_cast<uint8_t>(sum >> (8 * b));
}

uint64_t GetSum(const uint8_t* at) {
    uint64_t sum = 0;
    for (int b = 7; b >= 0; --b) sum = sum << 8 | at[b];
    return sum;
}

uint64_t SumOf(const uint8_t* p, size_t n) {
    Checksum sum;
    sum.Add(p, n);
    return sum.Value();
}

std::vector<uint8_t> HeaderImage(uint32_t salt, const int32_t (&lengths)[kLogFiles]) {
    std::vector<uint8_t> h(kHeaderBytes, 0);
    std::memcpy(h.data(), kLogMagic, 4);
    PutInt32(h.data() + 4, kLogVersion);
    PutInt32(h.data() + 8, static_cast<int32_t>(salt));
    PutInt32(h.data() + 12, kLogFiles);
    for (int i = 0; i < kLogFiles; ++i) PutInt32(h.data() + 16 + 4 * i, lengths[i]);
    PutSum(h.data() + 32, SumOf(h.data(), 32));
    return h;
}

bool ReadAt(plat::DosHandle h, int64_t at, uint8_t* out, uint32_t n) {
    uint32_t done = 0;
    return plat::DosReadAt(h, at, out, n, done) == plat::kDosOk && done == n;
}

// One commit at pos: its records into the view when it is whole and of this
// salt. Returns its length, 0 when there is none.
int64_t ReadCommit(LogView& view, const int (&units)[kLogFiles], uint32_t salt, int64_t pos, int64_t size) {
    uint8_t head[kCommitHead];
    if (pos + kCommitHead + kCommitTail > size || !ReadAt(view.handle, pos, head, kCommitHead)) return 0;
    if (std::memcmp(head, kCommitMagic, 4) != 0 || static_cast<uint32_t>(GetInt32(head + 4)) != salt) return 0;
    int64_t body = GetInt32(head + 8), entries = GetInt32(head + 12);
    if (body < 0 || entries < 0 || pos + kCommitHead + body + kCommitTail > size) return 0;
    std::vector<uint8_t> frame(static_cast<size_t>(kCommitHead + body + kCommitTail));
    if (!ReadAt(view.handle, pos, frame.data(), static_cast<uint32_t>(frame.size()))) return 0;
    const uint8_t* tail = frame.data() + kCommitHead + body;
    if (std::memcmp(tail + 4 * kLogFiles + 8, kDone, 4) != 0 ||
        GetSum(tail + 4 * kLogFiles) != SumOf(frame.data(), static_cast<size_t>(kCommitHead + body + 4 * kLogFiles)))
        return 0;
    // The entries must fill the commit exactly.
    std::vector<std::pair<int, std::pair<int32_t, int64_t>>> found;
    int64_t at = 0;
    for (int64_t k = 0; k < entries; ++k) {
        if (at + 8 > body) return 0;
        int32_t file = GetInt32(frame.data() + kCommitHead + at), n = GetInt32(frame.data() + kCommitHead + at + 4);
        if (file < 0 || file >= kLogFiles || n < 0 || at + 8 + units[file] > body) return 0;
        found.push_back({file, {n, pos + kCommitHead + at + 8}});
        at += 8 + units[file];
    }
    if (at != body) return 0;
    for (const auto& [file, record] : found) view.files[file].at[record.first] = record.second;
    for (int i = 0; i < kLogFiles; ++i) view.files[i].committedRecords = GetInt32(tail + 4 * i);
    return static_cast<int64_t>(frame.size());
}

// The log's end from pos holds only the zeros written ahead of commits.
bool ZerosAt(plat::DosHandle h, int64_t pos, int64_t size) {
    uint8_t head[kCommitHead] = {};
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(kCommitHead, size - pos));
    uint32_t done = 0;
    if (plat::DosReadAt(h, pos, head, n, done) != plat::kDosOk || done != n) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (head[i] != 0) return false;
    return true;
}

int32_t LengthOf(const RecordFile* f) { return f ? detail::RecordsAfterCommit(*f) : 0; }

void WriteHeaderOrFail(BookLog& log) {
    int32_t lengths[kLogFiles] = {};
    for (int i = 0; i < log.count; ++i) lengths[i] = log.files[i]->committedRecords;
    std::vector<uint8_t> h = HeaderImage(log.salt, lengths);
    if (plat::DosWriteAt(log.handle, 0, h.data(), kHeaderBytes) != plat::kDosOk) FailDb(kDbWriteFailed);
    log.end = kHeaderBytes;
}

void ForceOrFail(plat::DosHandle h) {
    if (plat::DosCommit(h) != plat::kDosOk) FailDb(kDbWriteFailed);
}

// Zeros written past the log's end before a commit of bytes reaches them.
// No commit lies there yet, so a power cut while they are written loses
// nothing; the commit's own force brings them to disk.
void GrowFor(BookLog& log, int64_t bytes) {
    if (log.handle < 0 || log.end + bytes <= log.filled) return;
    int64_t size = 0;
    if (plat::DosFileSize(log.handle, size) != plat::kDosOk) size = log.filled;
    log.filled = std::max(log.filled, size);
    if (log.end + bytes <= log.filled) return;
    const int64_t target = log.end + bytes + kLogGrowth;
    static const std::vector<uint8_t> zeros(static_cast<size_t>(kLogGrowth), 0);
    for (int64_t at = log.filled; at < target; at += kLogGrowth) {
        const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(kLogGrowth, target - at));
        if (plat::DosWriteAt(log.handle, at, zeros.data(), n) != plat::kDosOk) FailDb(kDbWriteFailed);
    }
    log.filled = target;
}

// The book files written in place since the last checkpoint, forced to disk.
void ForceWrittenFiles(BookLog& log) {
    for (int i = 0; i < log.count; ++i) {
        if (!log.written[i]) continue;
        ForceOrFail(log.files[i]->file);
        log.written[i] = false;
    }
}

// The log is made on the first commit (or spill) after the open. Its header
// holds the files' committed lengths, and it is forced to disk with its
// directory entry before anything relies on it: a spill or an in-place
// write that a power cut interrupts is then always covered by a log.
bool EnsureLog(BookLog& log) {
    if (log.handle >= 0) return true;
    if (log.unusable) return false;
    if (plat::DosCreate(log.name, log.handle) != plat::kDosOk) {
        log.handle = -1;
        log.unusable = true;
        return false;
    }
    log.salt = 1;
    WriteHeaderOrFail(log);
    ForceOrFail(log.handle);
    return true;
}

std::vector<uint8_t> CommitImage(BookLog& log, const std::vector<int32_t> (&changed)[kLogFiles]) {
    std::vector<uint8_t> frame(kCommitHead);
    int32_t entries = 0;
    for (int i = 0; i < log.count; ++i) {
        const RecordFile& f = *log.files[i];
        for (int32_t n : changed[i]) {
            uint8_t id[8];
            PutInt32(id, i);
            PutInt32(id + 4, n);
            frame.insert(frame.end(), id, id + 8);
            const uint8_t* bytes = detail::HeldRecordBytes(f, n);
            frame.insert(frame.end(), bytes, bytes + f.unit);
            ++entries;
        }
    }
    std::memcpy(frame.data(), kCommitMagic, 4);
    PutInt32(frame.data() + 4, static_cast<int32_t>(log.salt));
    PutInt32(frame.data() + 8, static_cast<int32_t>(frame.size() - kCommitHead));
    PutInt32(frame.data() + 12, entries);
    size_t tail = frame.size();
    frame.resize(tail + kCommitTail, 0);
    for (int i = 0; i < kLogFiles; ++i) PutInt32(frame.data() + tail + 4 * i, i < log.count ? LengthOf(log.files[i]) : 0);
    PutSum(frame.data() + tail + 4 * kLogFiles, SumOf(frame.data(), tail + 4 * kLogFiles));
    std::memcpy(frame.data() + tail + 4 * kLogFiles + 8, kDone, 4);
    return frame;
}

}  // namespace

std::string BookLogName(const std::string& path) { return path + "TENDRIL.WAL"; }

void ReadBookLog(const std::string& logName, const int (&units)[kLogFiles], LogView& view) {
    view = LogView{};
    if (!plat::DosFileExists(logName)) return;
    view.found = true;
    int64_t size = 0;
    if (plat::DosOpen(logName, plat::DosOpenMode::Read, view.handle) != plat::kDosOk) {
        view.handle = -1;
        return;
    }
    for (LoggedRecords& f : view.files) f.log = view.handle;
    uint8_t h[kHeaderBytes];
    // A header cut short is one a power cut stopped as the log was made or
    // emptied: no commit of it reached the book files yet.
    if (plat::DosFileSize(view.handle, size) != plat::kDosOk || !ReadAt(view.handle, 0, h, kHeaderBytes) ||
        std::memcmp(h, kLogMagic, 4) != 0 || GetInt32(h + 4) != kLogVersion || GetInt32(h + 12) != kLogFiles ||
        GetSum(h + 32) != SumOf(h, 32)) {
        view.tornTail = size > 0;
        return;
    }
    uint32_t salt = static_cast<uint32_t>(GetInt32(h + 8));
    view.salt = salt;
    for (int i = 0; i < kLogFiles; ++i) view.files[i].committedRecords = GetInt32(h + 16 + 4 * i);
    int64_t pos = kHeaderBytes;
    while (int64_t length = ReadCommit(view, units, salt, pos, size)) {
        pos += length;
        ++view.commits;
    }
    view.tornTail = pos < size && !ZerosAt(view.handle, pos, size);
}

void CloseLogView(LogView& view) {
    if (view.handle >= 0) plat::DosClose(view.handle);
    view.handle = -1;
    for (LoggedRecords& f : view.files) f = LoggedRecords{};
}

void AttachBookLog(BookLog& log, const std::string& name, RecordFile* (&files)[kLogFiles]) {
    log = BookLog{};
    log.name = name;
    log.count = kLogFiles;
    for (int i = 0; i < kLogFiles; ++i) log.files[i] = files[i];
}

void SettleBookLog(BookLog& log, LogView& view) {
    // The logged commits go in place and every file is cut back to its
    // committed length, forced to disk before the log is emptied: a power
    // cut before that leaves the log, which the next open applies again
    // (its records are whole images, so applying them twice does no harm).
    for (int i = 0; i < log.count; ++i)
        if (detail::ApplyLoggedRecords(*log.files[i])) ForceOrFail(log.files[i]->file);
    bool found = view.found;
    uint32_t salt = view.salt;
    CloseLogView(view);
    if (!found) return;
    if (plat::DosOpen(log.name, plat::DosOpenMode::ReadWrite, log.handle) != plat::kDosOk) {
        // A log that cannot be written is deleted if it can be; its commits
        // are in the book files now.
        log.handle = -1;
        plat::DosDelete(log.name);
        return;
    }
    log.salt = salt != 0 ? salt : static_cast<uint32_t>(std::time(nullptr));
    CheckpointBookLog(log);
}

bool CommitBookLog(BookLog& log) {
    std::vector<int32_t> changed[kLogFiles];
    bool any = false;
    for (int i = 0; i < log.count; ++i) detail::WriteHeader(*log.files[i]);
    for (int i = 0; i < log.count; ++i) {
        changed[i] = detail::ChangedRecords(*log.files[i]);
        any = any || !changed[i].empty() || log.files[i]->spilled;
    }
    if (!any) return true;
    if (!EnsureLog(log)) return false;
    // New records a batch spilled ahead reach the disk before the commit
    // that makes them part of the book; a power cut before the commit mark
    // leaves them past the committed lengths, where the open cuts them off.
    for (int i = 0; i < log.count; ++i) {
        if (!log.files[i]->spilled) continue;
        ForceOrFail(log.files[i]->file);
        log.files[i]->spilled = false;
    }
    std::vector<uint8_t> frame = CommitImage(log, changed);
    GrowFor(log, static_cast<int64_t>(frame.size()));
    if (plat::DosWriteAt(log.handle, log.end, frame.data(), static_cast<uint32_t>(frame.size())) != plat::kDosOk)
        FailDb(kDbWriteFailed);
    // The one force of a commit: once it returns, the commit is durable. A
    // power cut before it leaves at most a torn commit at the log's end,
    // which the open leaves out; the book files are not yet touched.
    if (!LogFaults.commitWithoutFlush) ForceOrFail(log.handle);
    log.end += static_cast<int64_t>(frame.size());
    // In place only after the log is on disk: a power cut while these are
    // written (or before the system writes them back) is mended from the log.
    for (int i = 0; i < log.count; ++i) {
        detail::WriteChangedInPlace(*log.files[i], changed[i]);
        log.written[i] = log.written[i] || !changed[i].empty();
    }
    if (log.end > LogCheckpointBytes) CheckpointBookLog(log);
    return true;
}

bool EnsureBookLog(BookLog& log) { return EnsureLog(log); }

void CheckpointBookLog(BookLog& log) {
    if (log.handle < 0) return;
    // The book files first: the log may be emptied only once what it holds
    // is on disk in them. The emptied header is forced before any new commit
    // is written over the old ones, so that no older commit can be read
    // again after a power cut.
    if (!LogFaults.emptyLogBeforeBookFlush) ForceWrittenFiles(log);
    ++log.salt;
    WriteHeaderOrFail(log);
    ForceOrFail(log.handle);
    // A log grown large is cut back only once its new header is on disk: cut
    // first, a crash would leave the old header alone, whose lengths are
    // those before the commits just checkpointed, and the open would cut
    // the book files back to them. Commits past the new header are of an
    // older salt, never read again, so the cut needs no force of its own.
    int64_t size = 0;
    if (plat::DosFileSize(log.handle, size) == plat::kDosOk && size > kShrinkFactor * LogCheckpointBytes) {
        plat::DosTruncate(log.handle, kHeaderBytes);
        log.filled = kHeaderBytes;
    }
    ForceWrittenFiles(log);
}

void CloseBookLog(BookLog& log) {
    if (log.handle < 0) return;
    // The book files are forced before the log goes. Deleting it needs no
    // force of its own: a log that a power cut brings back holds only
    // commits the book files already hold, and applying them again changes
    // nothing.
    if (!LogFaults.emptyLogBeforeBookFlush) ForceWrittenFiles(log);
    plat::DosClose(log.handle);
    log.handle = -1;
    plat::DosDelete(log.name);
    ForceWrittenFiles(log);
}

}  // namespace db
