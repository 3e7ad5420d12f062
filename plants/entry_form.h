// The plant entry form: New mode adds plants from the working plant kept in
// the configuration; Alter mode replaces the plant shown on the view page.
#pragma once

#include <cstdint>
#include <span>

#include "common/editor_buffer.h"
#include "ui/bar.h"

// Opens the form. alterRecord 0 is New mode; otherwise the record number of
// the plant to alter. Returns the record number of the plant saved last by
// this opening, or currentRecord when nothing was saved.
int32_t PlantEntryForm(int32_t alterRecord, int32_t currentRecord);

// The bar of the form in New (alter false) or Alter mode, as the form draws it.
std::span<const BarSpec> EntryFormBar(bool alter);

// The menu's New Plant: the form in New mode on the current plant.
int32_t NewPlantForm(int32_t currentPlant);

// Gives the Work Task text the shape the Work List reads: a month marker
// ("Jan:" to "Dec:") followed directly by text gets a blank after its colon,
// and every other line not starting with five blanks is indented by five. A
// line whose end has no room for those blanks is left as it is, so that no
// character is lost. Blank lines stay.
void TidyWorkTaskLines(EditorBuffer& workTask);

// Brings what the open New Plant form holds (typed so far, also in a field
// still being edited) into the working plant of the configuration; nothing
// when no New Plant form is open. Runs before the settings are saved.
void KeepOpenWorkingPlant();

// Empties the New Plant form: the working plant of the configuration and the
// two New Plant texts.
void EmptyWorkingPlant();
