// Altering a plant: the plant is removed and added again under a new record
// number, keeping its places in the Tag List and the Search List.
#pragma once

#include <cstdint>

#include "book/book_text.h"
#include "book/records.h"

// Replaces the plant at oldRecord of slot 1 by plant (display form, changed in
// place as AddPlant changes it) with the given texts; returns the
// new record number. The new plant is added and committed before the old one
// is removed, so a program killed in between leaves the book holding both
// plants, never neither. The last Tag List entry and the last Search List
// entry holding oldRecord take the new record number and the stored name, and
// the current plant position ends at the new plant.
int32_t ReplacePlant(int32_t oldRecord, PlantRecord& plant, const PlantTexts& texts);
