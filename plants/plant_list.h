// The plant list: up to 17 plant names of the current book (or of the Search
// List while it is ON) with a highlight bar, the tagged plants marked, and
// the Expand window on the highlighted plant.
#pragma once

#include <cstdint>
#include <span>

#include "ui/bar.h"

// Opens the list around the given plant; returns the record number of the
// highlighted plant and leaves the walk there.
int32_t PlantList(int32_t recordNumber);

// The bar of the list, as the list draws it.
std::span<const BarSpec> PlantListBar();

// The Expand window: one plant's fields and the first 14 lines of its two
// texts; R and W open the texts, Esc or a click closes it.
void ExpandPlant(int32_t recordNumber);
