// The nine entry panes of the entry form: name, description, zone and the six
// categories of a plant in display form, edited one after the other with
// FieldInput.
#pragma once

#include <cstdint>
#include <string>

#include "book/records.h"
#include "ui/screen.h"

constexpr int kEntryPaneCount = 9;
// The slot the fields are drawn in while the panes are edited.
constexpr ColourRole kSlotPaneField = kColourFieldLabel;

struct EntryPane {
    uint8_t Column, Row, Width;
    bool CategoryPick;  // Alt C opens the Quick Pick
    char HelpLetter;    // added to the help topic number
};
// Panes 1 to 9 (kEntryPanes[0] is pane 1).
extern const EntryPane kEntryPanes[kEntryPaneCount];

// The field of the plant that pane 1 to 9 edits.
std::string& PaneField(PlantRecord& plant, int pane);

// Runs the panes on the plant from the current pane until Esc; leaves the
// current pane at the pane Esc was pressed in and draws the fields again in
// the page slot. The caller has set up the nine panes (SetUpPanes).
void RunEntryPanes(PlantRecord& plant, uint8_t& currentPane);
