// The plant view page: one plant of the current book at a time, paged in
// name order (or through the Search List while it is ON). One page serves
// View Plants, Remove Plant and Alter Plant, told apart by its mode.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/bar.h"

enum class ViewPageMode : uint8_t { View, Remove, Alter };

// Opens the page on the given plant; returns the record number of the plant
// shown last (0 when the last plant in view was removed).
int32_t PlantViewPage(ViewPageMode mode, int32_t recordNumber);

// The bar of the page in a mode, as the page draws it.
std::vector<BarSpec> ViewPageBar(ViewPageMode mode);

// The menu's three ways in, for MenuActions.
int32_t ViewPlants(int32_t currentPlant);
int32_t RemovePlantPage(int32_t currentPlant);
int32_t AlterPlantPage(int32_t currentPlant);

// A record number that names a plant of the current book; anything else (0,
// the book header, past the end, a removed plant's freed record) is replaced
// by the first plant, so that a stale current plant is never read.
int32_t PlantToShow(int32_t recordNumber);
