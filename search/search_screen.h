// The "Create Search List" screen: the field list, the "Fill in the blank"
// dialogs, the search with its live counts, switching the Search List ON and
// OFF, and loading the Tag List onto it.
#pragma once

#include <cstdint>
#include <span>

#include "ui/bar.h"

// Opens the screen on the caller's current plant. Returns, when the Search
// List is ON on leaving, the record number of its first entry (its position
// set to 1); otherwise the number passed in.
int32_t SearchPlants(int32_t currentPlant);

// The screen's bar and the labels of its field list (field 1 first), as the
// screen draws them.
std::span<const BarSpec> SearchScreenBar();
std::span<const char* const> SearchFieldLabels();

// The search dialogs on their own (the screen runs them for a chosen field).
// Edits the field's texts in its "Fill in the blank" dialog.
void FillInTheBlank(int field);
// Asks "Start Searching Plants ?" and, on Yes, searches the book for the
// field's texts and shows the result.
void StartSearching(int field);

