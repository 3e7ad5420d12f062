/*
 * Turns a set number into a run of visits and hands a visit's false straight back to the caller.
 * The stepped walk depends on the shared walk position between visits, while the whole-book walk
 * gathers its record numbers beforehand. The two lists are read directly from their arrays.
 */
#include "book/plant_set.h"

#include <string>
#include <vector>

#include "book/book.h"
#include "book/plant_lists.h"

void CheckWalkLength(int64_t plantsMet) {
    // The count includes records 0 and 1, which hold no plant: with 10 records at most 8 are
    // plants, yet only the 11th met fails.
    if (plantsMet > db::RecordCount(BookSlot[1].Primary)) db::FailDb(db::kDbDamagedFile);
}

namespace {

using Visit = std::function<bool(int number, int32_t recordNumber)>;

bool WalkAsStepped(const Visit& visit) {
    // In an empty book FirstPlant would land on the high sentinel, whose reference EndOfChain
    // passes the test for first below.
    if (PlantCount() <= 0) return true;
    int32_t first = 0;
    std::string name;
    FirstPlant(first, name);
    if (first <= 0) return true;
    int32_t record = first;
    int number = 0;
    do {
        CheckWalkLength(++number);
        if (!visit(number, record)) return false;
        // Steps from the current walk position, not from record, so a visit must leave that
        // position where it was.
        StepPlant(kStepForward, record, name);
    } while (record != first && record > 0);
    return true;
}

// The name index from the entry after the low sentinel up to the high one.
// The records are taken first: a visit may move the index.
bool WalkWholeBook(const Visit& visit) {
    std::vector<int32_t> records;
    db::IndexFile& names = BookSlot[1].Names;
    db::ResetPosition(names);
    int32_t ref = 0;
    std::string key;
    db::NextEntry(names, ref, key);  // the low sentinel
    for (;;) {
        db::NextEntry(names, ref, key);
        if (!db::DbOk || key == HighSentinel) break;
        records.push_back(ref);
        CheckWalkLength(static_cast<int64_t>(records.size()));
    }
    db::ResetPosition(names);
    int number = 0;
    for (int32_t r : records)
        if (!visit(++number, r)) return false;
    return true;
}

}  // namespace

bool WalkPlantSet(int set, const std::function<bool(int number, int32_t recordNumber)>& visit, AllPlants allPlants) {
    switch (set) {
        case kSetAllPlants: return allPlants == AllPlants::WholeBook ? WalkWholeBook(visit) : WalkAsStepped(visit);
        case kSetTagList:
            for (int entry = 1; entry <= kTagListSize; ++entry) {
                int32_t record = TagList.Entries[entry - 1].RecordNumber;
                // Empty entries are skipped but still numbered: with only entries 1 and 3 filled,
                // visit gets 1 and 3.
                if (record > 0 && !visit(entry, record)) return false;
            }
            return true;
        case kSetSearchList:
            for (int entry = 1; entry <= SearchList.Count && entry <= kSearchListSize; ++entry)
                if (!visit(entry, SearchList.Entries[entry - 1].RecordNumber)) return false;
            return true;
        // An unknown set visits nothing and counts as a finished walk.
        default: return true;
    }
}
