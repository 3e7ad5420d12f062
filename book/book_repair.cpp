/*
 * Judges how a book was left and gives back records that nothing reaches. Two hidden files beside
 * the book carry state between runs: one holds the stamps of the data files after a clean close,
 * the other exists while an emptying is under way. Damage is found by walking the name index and
 * comparing what it names with the live records. Reclaiming marks what the names and the free
 * chains reach, then frees the rest, so it needs a name index that can be relied on.
 */
#include "book/book_repair.h"

#include <vector>

#include "db/check.h"
#include "platform/byte_layout.h"
#include "platform/dosfs.h"

namespace {

constexpr const char* kCleanCloseName = ".tendril-closed";
constexpr const char* kEmptyingName = ".tendril-emptying";

// The record numbers of every name entry between the sentinels.
std::vector<int32_t> NamedPlants(db::IndexFile& names) {
    std::vector<int32_t> plants;
    ForEachEntry(names, [&](int32_t ref, const std::string&) { plants.push_back(ref); });
    return plants;
}

bool InFile(const db::RecordFile& f, int32_t n) { return n >= 1 && n < f.RecordTotal; }

// Free records count as reached, or FreeUnreached would put them on the chain a second time. The
// step limit ends the walk when a damaged chain loops.
void MarkFreeChain(db::RecordFile& f, std::vector<bool>& reached) {
    std::vector<uint8_t> record(f.RecordSize);
    for (int32_t at = f.FirstFree, steps = 0; at != -1 && InFile(f, at) && steps <= f.FreeCount; ++steps) {
        reached[at] = true;
        db::ReadRecord(f, at, record.data());
        // A free record begins with the number of the next free one, and -1 ends the chain.
        at = GetInt32(record.data());
    }
}

void MarkChain(db::RecordFile& text, int32_t head, std::vector<bool>& reached) {
    BlockImage image{};
    for (int32_t at = head, steps = 0; at != EndOfChain && InFile(text, at) && steps < kChainBlockLimit; ++steps) {
        // A block already marked ends the walk, which covers both a loop and two texts running
        // into the same block.
        if (reached[at]) return;
        reached[at] = true;
        db::ReadRecord(text, at, image.data());
        at = TextBlockFromImage(image).NextBlock;
    }
}

int FreeUnreached(db::RecordFile& f, const std::vector<bool>& reached) {
    int freed = 0;
    for (int32_t n = 1; n < f.RecordTotal; ++n) {
        if (reached[n]) continue;
        db::FreeRecord(f, n);
        ++freed;
    }
    return freed;
}


// One line per file: its name and its stamp; empty when one cannot be had.
std::string BookStamps(const std::string& path) {
    std::string all;
    for (const db::BookFileSpec& file : db::kBookFiles) {
        std::string stamp;
        // One file without a stamp voids the whole list, as a partial list could not vouch for the
        // book.
        if (plat::DosFileStamp(path + file.name, stamp) != plat::kDosOk) return "";
        all += std::string(file.name) + " " + stamp + "\n";
    }
    return all;
}

}  // namespace

void ForEachEntry(db::IndexFile& index, const std::function<void(int32_t, const std::string&)>& each) {
    db::ResetPosition(index);
    int32_t ref = 0;
    std::string key;
    for (db::NextEntry(index, ref, key); db::DbOk; db::NextEntry(index, ref, key))
        if (key != LowSentinel && key != HighSentinel) each(ref, key);
    db::ResetPosition(index);
}

std::string BookDamage(BookSlotRecord& slot) {
    // Counted, not listed: a large book is walked in constant memory.
    int64_t named = 0;
    int32_t outside = 0;
    ForEachEntry(slot.Names, [&](int32_t ref, const std::string&) {
        ++named;
        // With 50 records the last valid reference is 49; only the first one outside is kept for
        // the message.
        if ((ref < kFirstPlantRecord || ref >= db::RecordCount(slot.Primary)) && outside == 0) outside = ref;
    });
    // One live record is the book's own and has no name, so 41 live records mean 40 plants.
    return NameIndexDamage(named, db::LiveRecords(slot.Primary) - 1, outside, db::RecordCount(slot.Primary));
}

std::string NameIndexDamage(int64_t named, int64_t plants, int32_t outside, int32_t records) {
    // Tested before the counts, since a stray reference can stand in for a missing plant and leave
    // the totals equal.
    if (outside != 0)
        return "TENDRIL.DB1 holds " + std::to_string(records) + " records, but its name index leads to record " +
               std::to_string(outside);
    if (plants != named)
        return "TENDRIL.DX2 names " + std::to_string(named) + " plants, TENDRIL.DB1 holds " + std::to_string(plants);
    return "";
}

void RecordCleanClose(const std::string& path) {
    std::string stamps = BookStamps(path);
    if (!stamps.empty()) plat::DosWriteHiddenFile(path, kCleanCloseName, stamps, false);
}

bool ClosedCleanly(const std::string& path) {
    std::string recorded;
    if (plat::DosReadHiddenFile(path, kCleanCloseName, recorded) != plat::kDosOk) return false;
    // An empty record never matches, even when the stamps cannot be had and BookStamps is empty
    // too.
    return !recorded.empty() && recorded == BookStamps(path);
}

void ForgetCleanClose(const std::string& path) { plat::DosDeleteHiddenFile(path, kCleanCloseName); }

int ReclaimUnreachedRecords(BookSlotRecord& slot) {
    db::RecordFile& primary = slot.Primary;
    db::RecordFile& text = slot.Text;
    std::vector<bool> plants(static_cast<size_t>(primary.RecordTotal), false);
    std::vector<bool> blocks(static_cast<size_t>(text.RecordTotal), false);
    // No name leads to this record, so without the mark it would be freed.
    if (InFile(primary, kBookInfoRecord)) plants[kBookInfoRecord] = true;
    RecordImage image{};
    for (int32_t r : NamedPlants(slot.Names)) {
        if (!InFile(primary, r) || plants[r]) continue;
        plants[r] = true;
        db::ReadRecord(primary, r, image.data());
        PlantRecord p = PlantRecordFromImage(image, true);
        if (p.ReferenceHead > 0) MarkChain(text, p.ReferenceHead, blocks);
        if (p.WorkTaskHead > 0) MarkChain(text, p.WorkTaskHead, blocks);
    }
    MarkFreeChain(primary, plants);
    MarkFreeChain(text, blocks);
    // Both free chains must be marked by now. With a RecordTotal of 10 and records 1 to 6 marked,
    // 7, 8 and 9 are freed.
    int freed = FreeUnreached(text, blocks) + FreeUnreached(primary, plants);
    CommitBookFiles(slot);
    return freed;
}

void BeginEmptying(const std::string& path) {
    // Failing here keeps the emptying from going ahead without its mark.
    if (plat::DosWriteHiddenFile(path, kEmptyingName, "emptying\n", true) != plat::kDosOk) db::FailDb(db::kDbWriteFailed);
}

void EndEmptying(const std::string& path) { plat::DosDeleteHiddenFile(path, kEmptyingName); }

bool EmptyingCutShort(const std::string& path) {
    std::string said;
    // The file's presence is the whole signal; its content is not looked at.
    return plat::DosReadHiddenFile(path, kEmptyingName, said) == plat::kDosOk;
}
