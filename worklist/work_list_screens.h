// The Work List menu's own screens: the month chooser and the compilation of
// the month's tasks of a set of plants onto the Work List.
#pragma once

// " Select Month (...) ": picks the Work List month kept in the configuration.
void SelectMonth();
// " Include Plants on List ": asks which plants, then appends their tasks for
// the month to the Work List.
void IncludePlantsOnList();
