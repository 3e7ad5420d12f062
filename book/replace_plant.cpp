#include "book/replace_plant.h"

#include "book/book.h"
#include "book/plant_lists.h"

namespace {

// The last entry (1-based) holding the record number, 0 when none does.
template <typename Entries>
int LastEntryHolding(const Entries& entries, int count, int32_t recordNumber) {
    for (int n = count; n >= 1; --n)
        if (entries[static_cast<size_t>(n - 1)].RecordNumber == recordNumber) return n;
    return 0;
}

}  // namespace

int32_t ReplacePlant(int32_t oldRecord, PlantRecord& plant, const PlantTexts& texts) {
    const int searchEntry = LastEntryHolding(SearchList.Entries, SearchList.Count, oldRecord);
    const int tagEntry = LastEntryHolding(TagList.Entries, kTagListSize, oldRecord);
    // Through the book's log the alteration is one commit: the new plant is
    // held as in a batch and the removal's commit takes both, so that a kill
    // leaves the old plant or the new one, never both. Where no log can be
    // made the add commits first, file by file, and a kill between the two
    // leaves both forms.
    BookSlotRecord& book = BookSlot[1];
    const bool oneCommit = !book.Batch && db::EnsureBookLog(book.Log);
    if (oneCommit) BeginPlantBatch(1);
    const int32_t added = AddPlant(1, plant, texts);
    if (oneCommit) book.Batch = false;
    RemovePlant(oldRecord);
    if (oneCommit) MeasureDiskSpace(book.Path);
    const std::string name = plant.PlantName.substr(0, kListNameWidth);
    if (searchEntry > 0) SearchList.Entries[static_cast<size_t>(searchEntry - 1)] = PlantListEntry{added, name};
    if (tagEntry > 0) TagList.Entries[static_cast<size_t>(tagEntry - 1)] = PlantListEntry{added, name};
    LocatePlant(plant.PlantName, added);
    return added;
}
