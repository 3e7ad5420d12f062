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
    const int32_t added = AddPlant(1, plant, texts);
    RemovePlant(oldRecord);
    const std::string name = plant.PlantName.substr(0, kListNameWidth);
    if (searchEntry > 0) SearchList.Entries[static_cast<size_t>(searchEntry - 1)] = PlantListEntry{added, name};
    if (tagEntry > 0) TagList.Entries[static_cast<size_t>(tagEntry - 1)] = PlantListEntry{added, name};
    LocatePlant(plant.PlantName, added);
    return added;
}
