/*
 * Keeps a menu bar as a list of labelled entries plus a selected position counted from 1, with 0
 * standing for no entry. Keys and steps only change that position; DrawBar then turns it into
 * highlight flags and paints the entries, so a change shows at the next draw. Mouse hits and
 * letter keys are both resolved through an entry's hot letter, the second character of its label.
 */
#include "ui/bar.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/screen.h"

char HotLetter(const MenuBarEntry& entry) {
    return entry.Label.size() > 1 ? entry.Label[1] : '\0';
}

void DrawMenuEntry(const MenuBarEntry& entry, int column, int row) {
    bool highlighted = entry.Highlight == 0;
    WriteAt(column, row, ColourSlot(highlighted ? kSlotBarSelected : kSlotBar), entry.Label);
    if (entry.Label.size() > 1)
        WriteAt(column + 1, row, ColourSlot(highlighted ? kSlotBarSelectedHot : kSlotBarHot),
                std::string(1, entry.Label[1]));
}

void HighlightBarEntry(std::span<MenuBarEntry> entries, int selected) {
    // Highlight is inverted: 0 marks the selected entry, 1 the others. A selection outside the
    // list leaves no entry highlighted.
    for (size_t n = 0; n < entries.size(); ++n)
        entries[n].Highlight = static_cast<int>(n) + 1 == selected ? 0 : 1;
}

void DrawBarEntries(std::span<const MenuBarEntry> entries) {
    for (const MenuBarEntry& entry : entries) DrawMenuEntry(entry, entry.Column, entry.Row);
}

int BarEntryAt(std::span<const MenuBarEntry> entries, int column, int row) {
    for (size_t n = 0; n < entries.size(); ++n) {
        const MenuBarEntry& e = entries[n];
        int from = e.Column;
        // The last column is inclusive: a 6-character label at column 5 covers 5 to 10. An empty
        // label ends before it starts and is never hit.
        int to = from + static_cast<int>(e.Label.size()) - 1;
        if (row == e.Row && column >= from && column <= to) return static_cast<int>(n) + 1;
    }
    return 0;
}

int FirstEntryWithLetter(std::span<const MenuBarEntry> entries, char letter) {
    for (size_t n = 0; n < entries.size(); ++n)
        if (HotLetter(entries[n]) == letter) return static_cast<int>(n) + 1;
    return 0;
}

int LastEntryWithLetter(std::span<const MenuBarEntry> entries, char letter) {
    for (size_t n = entries.size(); n > 0; --n)
        if (HotLetter(entries[n - 1]) == letter) return static_cast<int>(n);
    return 0;
}

int StepBarEntry(int selected, int count, int delta) {
    if (count <= 0) return selected;
    int next = selected + delta;
    // Wraps at both ends: with 4 entries, 4 plus 1 gives 1, and 1 minus 1 gives 4.
    if (next < 1) next = count;
    if (next > count) next = 1;
    return next;
}

BarRecord MakeBar(std::span<const BarSpec> specs, int selected) {
    BarRecord bar;
    for (const BarSpec& s : specs) bar.Entries.push_back(MenuBarEntry{s.Label, 1, s.Column, s.Row});
    bar.Selected = selected;
    return bar;
}

BarRecord MakeBar(std::initializer_list<BarSpec> specs, int selected) {
    return MakeBar(std::span<const BarSpec>(specs.begin(), specs.size()), selected);
}

void DrawBar(BarRecord& bar) {
    HighlightBarEntry(bar.Entries, bar.Selected);
    DrawBarEntries(bar.Entries);
}

void StepBar(BarRecord& bar, int delta) { bar.Selected = StepBarEntry(bar.Selected, bar.Count(), delta); }

char BarLetterUnderMouse(const BarRecord& bar) {
    int n = BarEntryAt(bar.Entries, Mouse.Column, Mouse.Row);
    return n == 0 ? '\0' : HotLetter(bar.Entries[n - 1]);
}

char SelectedLetter(const BarRecord& bar) {
    if (bar.Selected < 1 || bar.Selected > bar.Count()) return '\0';
    return HotLetter(bar.Entries[bar.Selected - 1]);
}

BarKeyAction BarKey(BarRecord& bar, KeyCode key, std::initializer_list<KeyCode> forward,
                    std::initializer_list<KeyCode> backward) {
    // Letters are tested first, so a capital letter listed in forward or backward never steps. An
    // unmatched letter leaves the selection alone.
    if (key >= 'A' && key <= 'Z') {
        const int n = FirstEntryWithLetter(bar.Entries, static_cast<char>(key));
        if (n == 0) return BarKeyAction::None;
        bar.Selected = n;
        return BarKeyAction::Run;
    }
    if (key == Key::Enter) return BarKeyAction::Run;
    if (key == Key::Esc) return BarKeyAction::Leave;
    if (std::find(forward.begin(), forward.end(), key) != forward.end())
        StepBar(bar, 1);
    else if (std::find(backward.begin(), backward.end(), key) != backward.end())
        StepBar(bar, -1);
    // A step also returns None, so the caller learns of it only from bar.Selected.
    return BarKeyAction::None;
}
