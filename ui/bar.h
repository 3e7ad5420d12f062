// Bars of entries: the main menu bar, its pulldowns and the bars of the
// feature screens (view page, plant list, entry form, search) are all runs of
// MenuBarEntry drawn, hit and stepped by the functions here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "ui/keys.h"
#include "ui/screen.h"

// One bar entry or pulldown item. The hot letter is the second character of
// the label (the first after its leading blank).
struct MenuBarEntry {
    std::string Label;      // at most 30 characters, starts with a blank
    uint8_t Highlight = 1;  // 1 drawn normally, 0 drawn highlighted
    uint8_t Column = 0;
    uint8_t Row = 0;
};

// Attribute slots of bar entries: label and hot letter, normal and highlighted.
constexpr ColourRole kSlotBar = kColourMenu, kSlotBarHot = kColourMenuHot;
constexpr ColourRole kSlotBarSelected = kColourMenuSelected, kSlotBarSelectedHot = kColourMenuSelectedHot;

char HotLetter(const MenuBarEntry& entry);
// The label at (column, row) of the current window, its hot letter drawn again
// one column to the right in the hot-letter slot.
void DrawMenuEntry(const MenuBarEntry& entry, int column, int row);

// Functions over a run of entries, numbered from 1 (entries[0] is entry 1).
// Entry `selected` gets Highlight 0, every other 1.
void HighlightBarEntry(std::span<MenuBarEntry> entries, int selected);
// Every entry at its own column and row of the current window.
void DrawBarEntries(std::span<const MenuBarEntry> entries);
// The entry whose label covers (column, row), 0 for none.
int BarEntryAt(std::span<const MenuBarEntry> entries, int column, int row);
// The first (or last) entry whose hot letter is `letter`, 0 for none.
int FirstEntryWithLetter(std::span<const MenuBarEntry> entries, char letter);
int LastEntryWithLetter(std::span<const MenuBarEntry> entries, char letter);
// selected + delta, wrapping from count to 1 and from 1 to count.
int StepBarEntry(int selected, int count, int delta);

// A feature screen's bar: its entries and the selected one.
struct BarRecord {
    std::vector<MenuBarEntry> Entries;
    int Selected = 1;
    int Count() const { return static_cast<int>(Entries.size()); }
};

struct BarSpec {
    const char* Label;
    uint8_t Column;
    uint8_t Row;
};
BarRecord MakeBar(std::initializer_list<BarSpec> specs, int selected);
BarRecord MakeBar(std::span<const BarSpec> specs, int selected);

// Highlights the selected entry and draws the bar (whole-screen positions
// when the whole screen is the current window).
void DrawBar(BarRecord& bar);
// Selects the next (delta 1) or previous (-1) entry, wrapping.
void StepBar(BarRecord& bar, int delta);
// The hot letter of the bar entry under the mouse pointer, 0 when the pointer
// is on none; the screens turn a click on their bar into that letter.
char BarLetterUnderMouse(const BarRecord& bar);
char SelectedLetter(const BarRecord& bar);

// What a key does to a feature screen's bar: a hot letter selects the first
// entry with it and runs it (a letter no entry has does nothing), Enter runs
// the selected entry, Esc leaves, and the screen's stepping keys select the
// next or previous entry.
enum class BarKeyAction : uint8_t { None, Run, Leave };
BarKeyAction BarKey(BarRecord& bar, KeyCode key, std::initializer_list<KeyCode> forward,
                    std::initializer_list<KeyCode> backward);
