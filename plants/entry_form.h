// The plant entry form: New mode adds plants from the working plant kept in
// the configuration; Alter mode replaces the plant shown on the view page.
#pragma once

#include <cstdint>

// Opens the form. alterRecord 0 is New mode; otherwise the record number of
// the plant to alter. Returns the record number of the plant saved last by
// this opening, or currentRecord when nothing was saved.
int32_t PlantEntryForm(int32_t alterRecord, int32_t currentRecord);
