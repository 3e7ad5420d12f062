// Walking a chosen set of plants: All Plants (the whole book, or the Search
// List while it is ON), the Tag List or the Search List, as printing, export
// and the Work List do it.
#pragma once

#include <cstdint>
#include <functional>

constexpr int kSetAllPlants = 1;
constexpr int kSetTagList = 2;
constexpr int kSetSearchList = 3;

// Calls visit for each plant of the set with its number and record number,
// until visit returns false. The number counts the plants visited for All
// Plants and is the entry number for the two lists. All Plants runs from
// FirstPlant, stepping forward, until the step comes back to the first plant;
// the Tag List visits its entries 1 to 20 that hold a plant, the Search List
// its entries 1 to its count.
void WalkPlantSet(int choice, const std::function<bool(int number, int32_t recordNumber)>& visit);
