/*
 * Finds data records that are neither in use nor free and gives them back. BookHasUnreachedRecords
 * compares two counts; if they differ, OpenBook calls ReclaimUnreachedRecords, which marks all
 * that the names, the text chains and the free chains lead to and frees the rest. Both need the
 * slot's files open and leave the name index at its reset position.
 */
#include "book/book_repair.h"

#include <vector>

#include "platform/byte_layout.h"

namespace {

constexpr int kChainLimit = 1000;
constexpr int32_t kBookInfoRecord = 1;

// The record numbers of every name entry between the sentinels.
std::vector<int32_t> NamedPlants(db::IndexFile& names) {
    std::vector<int32_t> plants;
    db::ResetPosition(names);
    int32_t ref = 0;
    std::string key;
    while (true) {
        db::NextEntry(names, ref, key);
        if (!db::DbOk) break;
        if (key != LowSentinel && key != HighSentinel) plants.push_back(ref);
    }
    db::ResetPosition(names);
    return plants;
}

bool InFile(const db::RecordFile& f, int32_t n) { return n >= 1 && n < f.RecordTotal; }

// A free record holds the number of the next one in its first four bytes, and -1 ends the chain.
// These records are marked too, or they would be freed a second time. FreeCount bounds the walk if
// the chain loops.
void MarkFreeChain(db::RecordFile& f, std::vector<bool>& reached) {
    std::vector<uint8_t> record(f.RecordSize);
    for (int32_t at = f.FirstFree, steps = 0; at != -1 && InFile(f, at) && steps <= f.FreeCount; ++steps) {
        reached[at] = true;
        db::ReadRecord(f, at, record.data());
        at = GetInt32(record.data());
    }
}

void MarkChain(db::RecordFile& text, int32_t head, std::vector<bool>& reached) {
    BlockImage image{};
    for (int32_t at = head, steps = 0; at != EndOfChain && InFile(text, at) && steps < kChainLimit; ++steps) {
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

}  // namespace

bool BookHasUnreachedRecords(BookSlotRecord& slot) {
    // Counted, not listed: a large book is walked in constant memory.
    int64_t named = 0;
    db::IndexFile& names = slot.Names;
    db::ResetPosition(names);
    int32_t ref = 0;
    std::string key;
    for (db::NextEntry(names, ref, key); db::DbOk; db::NextEntry(names, ref, key))
        if (key != LowSentinel && key != HighSentinel) ++named;
    db::ResetPosition(names);
    // One live record is the book header. With 12 live records, 11 names match; 10 names mean that
    // a plant record has no name entry.
    return db::LiveRecords(slot.Primary) - 1 != named;
}

int ReclaimUnreachedRecords(BookSlotRecord& slot) {
    db::RecordFile& primary = slot.Primary;
    db::RecordFile& text = slot.Text;
    std::vector<bool> plants(static_cast<size_t>(primary.RecordTotal), false);
    std::vector<bool> blocks(static_cast<size_t>(text.RecordTotal), false);
    // No name leads to the header, so without this mark it would be freed.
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
    int freed = FreeUnreached(text, blocks) + FreeUnreached(primary, plants);
    // Text goes first: if the program stops between the two commits, the primary count on disk
    // still differs and the next open reclaims again.
    db::CommitRecordFile(text);
    db::CommitRecordFile(primary);
    return freed;
}
