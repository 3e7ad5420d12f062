/*
 * Maps pane numbers to the fields of a plant and lets the user edit them in turn, straight in the
 * caller's record. PaneField picks the field, and RunEntryPanes follows the pane number that
 * FieldInput returns until Esc.
 */
#include "plants/entry_panes.h"

#include "common/menu_state.h"
#include "plants/plant_page.h"
#include "ui/field_input.h"
#include "ui/screen.h"

// The widths equal kFieldWidths of the entry form, which brings the fields to display form; change
// both together.
const EntryPane kEntryPanes[kEntryPaneCount] = {
    {21, 4, 50, false, 'N'}, {21, 5, 50, false, 'D'}, {21, 6, 20, false, 'Z'},
    {21, 7, 16, true, 'C'},  {40, 7, 16, true, 'C'},  {58, 7, 16, true, 'C'},
    {21, 8, 16, true, 'C'},  {40, 8, 16, true, 'C'},  {58, 8, 16, true, 'C'},
};

std::string& PaneField(PlantRecord& plant, int pane) {
    switch (pane) {
        case 1: return plant.PlantName;
        case 2: return plant.Description;
        case 3: return plant.Zone;
        // Pane 4 gives Categories[0] and pane 9 gives Categories[5]; the number is not checked
        // here.
        default: return plant.Categories[static_cast<size_t>(pane - 4)];
    }
}

void RunEntryPanes(PlantRecord& plant, uint8_t& currentPane) {
    PushWindow("");
    HelpLine("Use Tab or <CR> to move about,  ESC to end");
    ShowPlantFields(plant, kSlotPaneField);
    int pane = currentPane >= 1 && currentPane <= kEntryPaneCount ? currentPane : 1;
    while (true) {
        const EntryPane& p = kEntryPanes[pane - 1];
        HelpContext = (HelpTopicNumber() + p.HelpLetter).substr(0, kHelpContextMax);
        const uint8_t next = FieldInput(PaneField(plant, pane), p.Column, p.Row, p.Width, pane,
                                        p.CategoryPick ? Key::AltC : KeyCode{0});
        if (next == kNextPaneEsc) break;
        // A result that is no pane number edits the same pane again.
        if (next >= 1 && next <= kEntryPaneCount) pane = next;
    }
    HelpContext.clear();
    currentPane = static_cast<uint8_t>(pane);
    PopWindow();
    ShowPlantFields(plant, kSlotPage);
}
