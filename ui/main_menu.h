// The main menu's bar and pulldown tables. The menu in the shell draws them;
// the book's opening sets the Plants pulldown's size and the Tips & Hints
// loader fills the Tips & Hints pulldown.
#pragma once

#include <array>
#include <cstdint>

#include "common/menu_state.h"
#include "ui/bar.h"

struct PulldownMenu {
    uint8_t x1 = 0;
    uint8_t y1 = 4;
    uint8_t Count = 0;  // 0 to 10
    std::array<MenuBarEntry, kPulldownSlots + 1> Items{};  // 1-based, slot 0 unused
};

// Bar entries 1 to 7 (slot 0 unused).
extern std::array<MenuBarEntry, kBarEntries + 1> MenuBar;
// Pulldown of each bar entry (NotePad and Help have none: Count 0, x1 0).
// The book sets the Plants count (5 for a protected book, else 8); the Tips &
// Hints loader fills entry 3's items and count.
extern std::array<PulldownMenu, kBarEntries + 1> Pulldowns;

// The book's Tips & Hints text is set up (its titles fill the pulldown); and
// whether that text is in memory now. Kept by the Tips & Hints loader.
extern bool BookHasTips;
extern bool TipsTextInMemory;

// The bar, the pulldowns and the Tips & Hints flags as the program starts.
void ResetMenuTables();

// Called by the book when it opens: the Plants pulldown size, and the request
// to start with the Tips & Hints pulldown open on its first item.
void SetPlantsItemCount(bool protectedBook);
void OpenTipsPulldown();
// Empties the Tips & Hints pulldown (the book is closed).
void ClearTipsPulldown();
