// One-line field input at a fixed width, in display form (every blank shown as
// FillChar), with the pane state shared by the fields of the open screen; and
// two small path routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/display_form.h"
#include "ui/keys.h"

constexpr int kMaxPanes = 10;
constexpr int kMaxFieldWidth = kDisplayFormLimit;
constexpr uint8_t kNextPaneEnter = 254;  // Enter in a single-pane screen
constexpr uint8_t kNextPaneEsc = 255;    // Esc, F10 or a mouse click

struct PaneStateRecord {
    uint8_t Count = 1;                           // panes of the open screen, 1 to 10
    std::array<uint8_t, kMaxPanes + 1> CursorColumn{};  // [1..Count]; [0] for other pane numbers
    uint8_t FieldAttribute = 0;                  // the attribute the fields are drawn in
    bool Finished = false;                       // FieldInput must return
};
extern PaneStateRecord PaneState;
void ResetPaneState();

// Sets up the panes of a screen: count, field attribute, every cursor column 1.
void SetUpPanes(int count, uint8_t fieldAttribute);

// Edits one pane: the field text in display form (changed in place) at a
// column and row of the current window, width at most 50. pickKey Alt C (174)
// opens the Quick Pick; any other value means none. Returns the next pane
// (1 to Count), kNextPaneEnter or kNextPaneEsc.
uint8_t FieldInput(std::string& field, int column, int row, int width, int pane, KeyCode pickKey);

// The pane to go to from a pane in a direction (+1 or -1); ends the input and
// beeps when the screen has more than one pane.
int NextPane(int pane, int direction);

// Drive letter A to Z gives 1 to 26; anything else 0 (the current drive).
int DriveNumber(const std::string& path);
// File name after the last backslash and directory up to and including it;
// without a backslash, the whole path and HomePath.
void SplitFilePath(const std::string& path, std::string& fileName, std::string& directory);
