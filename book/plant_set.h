// The one walk over a chosen set of plants of the current book: All Plants,
// the Tag List or the Search List, as printing, the ASCII export, the Work
// List compilation, the transfer and the book export walk them.
#pragma once

#include <cstdint>
#include <functional>

// The sets, numbered as the Select Plants boxes offer them.
constexpr int kSetAllPlants = 1;
constexpr int kSetTagList = 2;
constexpr int kSetSearchList = 3;

// What All Plants is: the plants as the plant screens step through them (the
// Search List while it is ON), or the whole book whatever the Search List.
enum class AllPlants { AsStepped, WholeBook };

// Calls visit for each plant of the set with its number and record number,
// until visit returns false; returns false when visit stopped the walk. The
// number counts the plants visited for All Plants and is the entry number for
// the two lists. All Plants as stepped runs from FirstPlant, stepping forward,
// until the step comes back to the first plant; the whole book runs through
// the name index from its first plant to its last. The Tag List visits its
// entries 1 to 20 that hold a plant, the Search List its entries 1 to its
// count. A walk of All Plants that meets more plants than the book has
// records can only be running round a damaged index: the critical error
// screen.
bool WalkPlantSet(int set, const std::function<bool(int number, int32_t recordNumber)>& visit,
                  AllPlants allPlants = AllPlants::AsStepped);
// A walk of the name index that has met more plants than the book has records
// can only be running round a damaged index: the critical error screen.
void CheckWalkLength(int64_t plantsMet);
