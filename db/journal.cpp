/*
 * Writes a commit's records to a journal file and reads them back. WriteJournal sends everything
 * through JournalWriter, which sums the bytes as it buffers them, and reports success once the
 * file is forced to disk and closed. ReadJournal runs Pass twice over a journal: first to check it
 * from head to tail, then, if it is complete, to hand each record to the caller.
 */
#include "db/journal.h"

#include <cstring>

#include "db/checksum.h"
#include "platform/byte_layout.h"
#include "platform/dosfs.h"

namespace db {

namespace {

constexpr char kMagic[4] = {'T', 'D', 'L', 'J'};
constexpr char kDone[4] = {'D', 'O', 'N', 'E'};
// Head: magic, unit and count, 4 bytes each. Tail: count (4), checksum (8) and end mark (4).
constexpr size_t kHeadBytes = 12, kTailBytes = 16;
constexpr uint32_t kPiece = 1u << 20;

// Writes through a buffer of kPiece bytes, adding every byte to the checksum.
struct JournalWriter {
    plat::DosHandle h = -1;
    std::vector<uint8_t> buffer;
    Checksum sum;
    // Once false it stays false, so WriteJournal can put all its pieces and test for failure once
    // at the end.
    bool ok = true;

    // Pass summed = false for bytes the checksum does not cover: the checksum itself and the end
    // mark. The buffer is drained the moment it reaches kPiece, so it does not outgrow the space
    // reserved for it.
    void Put(const void* data, size_t n, bool summed = true) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        if (summed) sum.Add(p, n);
        while (n > 0) {
            size_t room = kPiece - buffer.size();
            size_t take = n < room ? n : room;
            buffer.insert(buffer.end(), p, p + take);
            p += take;
            n -= take;
            if (buffer.size() == kPiece) Drain();
        }
    }
    void PutInt(int32_t v) {
        uint8_t b[4];
        PutInt32(b, v);
        Put(b, 4);
    }
    void Drain() {
        uint32_t done = 0;
        // A write that reports success but stores fewer bytes also counts as failed.
        if (!buffer.empty() && (plat::DosWrite(h, buffer.data(), static_cast<uint32_t>(buffer.size()), done) !=
                                    plat::kDosOk ||
                                done != buffer.size()))
            ok = false;
        buffer.clear();
    }
};

// Reads a journal front to back through a buffer.
struct JournalReader {
    plat::DosHandle h = -1;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
    size_t at = 0, filled = 0;

    // Fills out across as many buffer refills as needed. False means a read error or the end of
    // the file before n bytes; part of out may then have been overwritten.
    bool Get(uint8_t* out, size_t n) {
        while (n > 0) {
            if (at == filled) {
                uint32_t done = 0;
                if (plat::DosRead(h, buffer.data(), static_cast<uint32_t>(buffer.size()), done) != plat::kDosOk ||
                    done == 0)
                    return false;
                at = 0;
                filled = done;
            }
            size_t take = n < filled - at ? n : filled - at;
            std::memcpy(out, buffer.data() + at, take);
            at += take;
            out += take;
            n -= take;
        }
        return true;
    }
};

// One pass over the journal: checks it, calling apply per record when given.
JournalState Pass(const std::string& journal, int unit, int64_t size,
                  const std::function<void(int32_t, const uint8_t*)>* apply) {
    plat::DosHandle h = -1;
    if (plat::DosOpen(journal, plat::DosOpenMode::Read, h) != plat::kDosOk) return JournalState::CutShort;
    JournalReader in;
    in.h = h;
    Checksum sum;
    uint8_t head[kHeadBytes];
    JournalState state = JournalState::CutShort;
    if (in.Get(head, kHeadBytes) && std::memcmp(head, kMagic, 4) == 0) {
        sum.Add(head, kHeadBytes);
        int32_t fileUnit = GetInt32(head + 4), count = GetInt32(head + 8);
        // Computed in 64 bits, so a damaged count cannot wrap round to a plausible size. Two
        // records of 242 bytes give 12 + 2 * 246 + 16 = 520. A size of -1, when it could not be
        // read, matches no journal.
        int64_t expected = static_cast<int64_t>(kHeadBytes) + static_cast<int64_t>(count) * (4 + fileUnit) +
                           static_cast<int64_t>(kTailBytes);
        if (fileUnit != unit) {
            state = JournalState::OtherUnit;
        } else if (count >= 0 && unit > 0 && expected == size) {
            // One buffer serves all the records, so the bytes given to apply are valid only during
            // that call.
            std::vector<uint8_t> record(4 + static_cast<size_t>(unit));
            bool whole = true;
            for (int32_t i = 0; i < count && whole; ++i) {
                whole = in.Get(record.data(), record.size());
                if (!whole) break;
                sum.Add(record.data(), record.size());
                // Runs before the tail and checksum of this pass have been seen, which is why
                // ReadJournal first makes a pass without apply.
                if (apply) (*apply)(GetInt32(record.data()), record.data() + 4);
            }
            uint8_t tail[kTailBytes];
            if (whole && in.Get(tail, kTailBytes) && GetInt32(tail) == count && std::memcmp(tail + 12, kDone, 4) == 0) {
                uint64_t stored = 0;
                for (int b = 7; b >= 0; --b) stored = stored << 8 | tail[4 + b];
                // The repeated count is covered by the checksum, so it must be added before the
                // comparison.
                sum.Add(tail, 4);
                if (stored == sum.Value()) state = JournalState::Complete;
            }
        }
    }
    plat::DosClose(h);
    return state;
}

}  // namespace

std::string JournalName(const std::string& fileName) { return fileName + ".JNL"; }

// Each record's bytes must hold at least unit bytes and stay valid until the return. After a false
// result a partial journal may remain on disk, which ReadJournal reports as CutShort. An empty
// list gives a valid journal of 28 bytes.
bool WriteJournal(const std::string& fileName, int unit, const std::vector<JournalRecord>& records) {
    std::string journal = JournalName(fileName);
    plat::DosHandle h = -1;
    if (plat::DosCreate(journal, h) != plat::kDosOk) return false;
    JournalWriter out;
    out.h = h;
    out.buffer.reserve(kPiece);
    out.Put(kMagic, 4);
    out.PutInt(unit);
    out.PutInt(static_cast<int32_t>(records.size()));
    for (const JournalRecord& r : records) {
        out.PutInt(r.number);
        out.Put(r.bytes, static_cast<size_t>(unit));
    }
    out.PutInt(static_cast<int32_t>(records.size()));
    uint8_t sum[8];
    // Lowest byte first, as Pass rebuilds it. The sum is taken here, after the second count and
    // before anything else is put.
    for (int b = 0; b < 8; ++b) sum[b] = static_cast<uint8_t>(out.sum.Value() >> (8 * b));
    out.Put(sum, 8, false);
    out.Put(kDone, 4, false);
    // The last partial buffer must be written before DosCommit, or the forced file would lack its
    // tail.
    out.Drain();
    bool ok = out.ok && plat::DosCommit(h) == plat::kDosOk;
    // DosClose stands first in the condition so that the handle is closed even when an earlier
    // step failed.
    ok = plat::DosClose(h) == plat::kDosOk && ok;
    return ok;
}

JournalState ReadJournal(const std::string& fileName, int unit,
                         const std::function<void(int32_t number, const uint8_t* bytes)>& apply) {
    std::string journal = JournalName(fileName);
    // Tested apart from the open, so that a missing journal is None while one that exists but
    // cannot be opened is CutShort.
    if (!plat::DosFileExists(journal)) return JournalState::None;
    plat::DosHandle h = -1;
    int64_t size = -1;
    if (plat::DosOpen(journal, plat::DosOpenMode::Read, h) != plat::kDosOk) return JournalState::CutShort;
    if (plat::DosFileSize(h, size) != plat::kDosOk) size = -1;
    plat::DosClose(h);
    JournalState state = Pass(journal, unit, size, nullptr);
    // The second pass opens and checks the journal anew, and its state is the one returned. With
    // an empty apply, the journal is just checked.
    if (state == JournalState::Complete && apply) state = Pass(journal, unit, size, &apply);
    return state;
}

}  // namespace db
