/*
 * Builds the menu bar and pulldown tables from constant labels and columns, at program start and
 * again on a reset. The tables and the Tips & Hints flags are globals, while the current entry and
 * items live in Menu. The functions that change an item count here therefore adjust
 * Menu.CurrentItem too, so that an old choice does not outlast a shortened list.
 */
#include "ui/main_menu.h"

namespace {

struct BarRow {
    const char* label;
    uint8_t column;
};

constexpr BarRow kBar[kBarEntries + 1] = {
    {"", 0},
    {" NotePad ", 2},
    {" Plants ", 13},
    {" Tips & Hints ", 23},
    {" Work List ", 39},
    {" Misc Stuff ", 52},
    {" Quit ", 66},
    {" Help ", 74},
};

// Kept apart from kBar, so moving a bar label means changing both: Plants has 11 here for a label
// at 13, Quit 60 for one at 66.
constexpr uint8_t kPulldownColumn[kBarEntries + 1] = {0, 0, 11, 21, 33, 50, 60, 0};

constexpr const char* kPlantsItems[] = {
    " View Plants   ", " List Plants   ", " Search        ", " Tag List      ",
    " UnTag All     ", " New Plant     ", " Remove Plant  ", " Alter Plant   ",
};
constexpr const char* kWorkListItems[] = {
    " Select Month (Jan)    ", " Include Plants on List ", " Edit Work List         ",
    " Clear Old Work List    ", " Print Work List        ",
};
constexpr const char* kMiscItems[] = {
    " Quick Guide        ", " Hard Copy          ", " Soft Copy          ",
    " New Book           ", " Change Book        ", " Transfer Plants    ",
    " General Setup      ", " About Tendril      ",
};
constexpr const char* kQuitItems[] = {" Return to DOS ", " Save Files    "};

std::array<MenuBarEntry, kBarEntries + 1> InitialMenuBar() {
    std::array<MenuBarEntry, kBarEntries + 1> bar{};
    for (int e = 1; e <= kBarEntries; ++e) bar[e] = MenuBarEntry{kBar[e].label, 1, kBar[e].column, 2};
    return bar;
}

// Slot n takes labels[n - 1]. Slots past count still get a position, so a later fill needs only
// labels and Count. With count 0, labels is not read and may be null.
PulldownMenu InitialPulldown(int entry, const char* const* labels, int count) {
    PulldownMenu p;
    p.x1 = kPulldownColumn[entry];
    p.Count = static_cast<uint8_t>(count);
    for (int n = 1; n <= kPulldownSlots; ++n) {
        p.Items[n].Column = 2;
        p.Items[n].Row = static_cast<uint8_t>(n);
        p.Items[n].Label = n <= count ? labels[n - 1] : "";
    }
    return p;
}

std::array<PulldownMenu, kBarEntries + 1> InitialPulldowns() {
    std::array<PulldownMenu, kBarEntries + 1> pulldowns{};
    // Each count must match its label array, because the pointer carries no length.
    pulldowns[kEntryPlants] = InitialPulldown(kEntryPlants, kPlantsItems, 8);
    pulldowns[kEntryTips] = InitialPulldown(kEntryTips, nullptr, 0);
    pulldowns[kEntryWorkList] = InitialPulldown(kEntryWorkList, kWorkListItems, 5);
    pulldowns[kEntryMisc] = InitialPulldown(kEntryMisc, kMiscItems, 8);
    pulldowns[kEntryQuit] = InitialPulldown(kEntryQuit, kQuitItems, 2);
    return pulldowns;
}

}  // namespace

std::array<MenuBarEntry, kBarEntries + 1> MenuBar = InitialMenuBar();
std::array<PulldownMenu, kBarEntries + 1> Pulldowns = InitialPulldowns();
bool BookHasTips = false;
bool TipsTextInMemory = false;

// Leaves Menu alone: its current entry, items and open flag keep their values.
void ResetMenuTables() {
    MenuBar = InitialMenuBar();
    Pulldowns = InitialPulldowns();
    BookHasTips = false;
    TipsTextInMemory = false;
}

// A count of 5 cuts off New Plant, Remove Plant and Alter Plant, whose labels stay in the table. A
// current item of 7 then becomes 1; 4 is kept.
void SetPlantsItemCount(bool protectedBook) {
    Pulldowns[kEntryPlants].Count = protectedBook ? 5 : 8;
    if (Menu.CurrentItem[kEntryPlants] > Pulldowns[kEntryPlants].Count)
        Menu.CurrentItem[kEntryPlants] = 1;
}

// Only records the request in Menu; nothing is drawn here.
void OpenTipsPulldown() {
    Menu.CurrentEntry = kEntryTips;
    Menu.CurrentItem[kEntryTips] = 1;
    Menu.PulldownOpen = true;
    Menu.StartOnTips = true;
}

void ClearTipsPulldown() {
    PulldownMenu& p = Pulldowns[kEntryTips];
    p.Count = 0;
    for (int n = 1; n <= kPulldownSlots; ++n) p.Items[n].Label.clear();
    Menu.CurrentItem[kEntryTips] = 1;
    BookHasTips = false;
    TipsTextInMemory = false;
}
