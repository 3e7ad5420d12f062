/*
 * Hands visit one plant at a time from the set chosen and stops as soon as visit returns false; a
 * choice it does not know visits nothing.
 */
#include "lists/plant_set.h"

#include <string>

#include "book/book.h"
#include "book/plant_lists.h"

void WalkPlantSet(int choice, const std::function<bool(int number, int32_t recordNumber)>& visit) {
    switch (choice) {
        case kSetAllPlants: {
            if (PlantCount() <= 0) return;
            int32_t first = 0, record = 0;
            std::string name;
            FirstPlant(first, name);
            // Tested before the loop because the loop visits a record first and tests it only
            // after the step.
            if (first <= 0) return;
            record = first;
            int number = 0;
            do {
                if (!visit(++number, record)) return;
                StepPlant(kStepForward, record, name);
            } while (record != first && record > 0);
            return;
        }
        case kSetTagList:
            // Empty slots keep their numbers: with entries 1 and 3 filled, visit gets 1 and 3.
            for (int entry = 1; entry <= kTagListSize; ++entry) {
                int32_t record = TagList.Entries[entry - 1].RecordNumber;
                if (record > 0 && !visit(entry, record)) return;
            }
            return;
        case kSetSearchList:
            for (int entry = 1; entry <= SearchList.Count && entry <= kSearchListSize; ++entry)
                if (!visit(entry, SearchList.Entries[entry - 1].RecordNumber)) return;
            return;
        default:
            return;
    }
}
