#include "book/book_repair.h"

#include "platform/dosfs.h"

namespace {

constexpr const char* kCleanCloseName = ".tendril-closed";
constexpr const char* kBookFileNames[] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"};
constexpr int32_t kFirstPlantRecord = 2;

// One line per file: its name and its stamp; empty when one cannot be had.
std::string BookStamps(const std::string& path) {
    std::string all;
    for (const char* name : kBookFileNames) {
        std::string stamp;
        if (plat::DosFileStamp(path + name, stamp) != plat::kDosOk) return "";
        all += std::string(name) + " " + stamp + "\n";
    }
    return all;
}

}  // namespace

std::string BookDamage(BookSlotRecord& slot) {
    // Counted, not listed: a large book is walked in constant memory.
    int64_t named = 0;
    int32_t outside = 0;
    db::IndexFile& names = slot.Names;
    db::ResetPosition(names);
    int32_t ref = 0;
    std::string key;
    for (db::NextEntry(names, ref, key); db::DbOk; db::NextEntry(names, ref, key)) {
        if (key == LowSentinel || key == HighSentinel) continue;
        ++named;
        if ((ref < kFirstPlantRecord || ref >= db::RecordCount(slot.Primary)) && outside == 0) outside = ref;
    }
    db::ResetPosition(names);
    int64_t plants = db::LiveRecords(slot.Primary) - 1;
    if (outside != 0)
        return "TENDRIL.DB1 holds " + std::to_string(db::RecordCount(slot.Primary)) +
               " records, but its name index leads to record " + std::to_string(outside);
    if (plants != named)
        return "TENDRIL.DX2 names " + std::to_string(named) + " plants, TENDRIL.DB1 holds " + std::to_string(plants);
    return "";
}

void RecordCleanClose(const std::string& path) {
    std::string stamps = BookStamps(path);
    if (!stamps.empty()) plat::DosWriteHiddenFile(path, kCleanCloseName, stamps);
}

bool ClosedCleanly(const std::string& path) {
    std::string recorded;
    if (plat::DosReadHiddenFile(path, kCleanCloseName, recorded) != plat::kDosOk) return false;
    return !recorded.empty() && recorded == BookStamps(path);
}
