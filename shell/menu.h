// The main menu: the bar in row 2, its pulldowns, the menu loop that reads one
// key at a time and runs the chosen feature, and the help topic numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/bar.h"

constexpr int kBarEntries = 7;
constexpr int kPulldownSlots = 10;

// Bar entries, 1-based.
enum MenuEntry : uint8_t {
    kEntryNotePad = 1,
    kEntryPlants = 2,
    kEntryTips = 3,
    kEntryWorkList = 4,
    kEntryMisc = 5,
    kEntryQuit = 6,
    kEntryHelp = 7,
    kNoEntry = 255,
};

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

struct MenuStateRecord {
    uint8_t CurrentEntry = kNoEntry;                  // 1 to 7, 255 before the loop
    std::array<uint8_t, kBarEntries + 1> CurrentItem{1, 1, 1, 1, 1, 1, 1, 1};
    bool PulldownOpen = false;
    uint8_t LastDrawn = 0;                            // 0 none
    // Frame of the last drawn pulldown, for the mouse (x2 < x1 when none).
    uint8_t FrameX1 = 1, FrameX2 = 0, FrameY2 = 0;
    // Set when the opened book asks the menu to start on its Tips & Hints.
    bool StartOnTips = false;
};
extern MenuStateRecord Menu;

// Step number of the feature screen on show; part of the help topic number.
extern uint8_t ScreenStep;
// Record number of the current plant of the book.
extern int32_t CurrentPlant;

// Features the menu runs. Each is installed by the subsystem that owns it; an
// entry left empty makes its menu item do nothing. Those that take the current
// plant return the new one.
struct MenuActionsRecord {
    int32_t (*ViewPlants)(int32_t plant) = nullptr;
    int32_t (*ListPlants)(int32_t plant) = nullptr;
    int32_t (*SearchPlants)(int32_t plant) = nullptr;
    int32_t (*NewPlant)(int32_t plant) = nullptr;
    int32_t (*RemovePlant)(int32_t plant) = nullptr;
    int32_t (*AlterPlant)(int32_t plant) = nullptr;
    void (*ShowTipsTopic)(int topic) = nullptr;
    void (*SelectMonth)() = nullptr;
    void (*IncludePlants)() = nullptr;
    void (*EditWorkList)() = nullptr;
    void (*ClearWorkList)() = nullptr;
    void (*PrintWorkList)() = nullptr;
    void (*QuickGuide)() = nullptr;
    void (*HardCopy)() = nullptr;
    void (*SoftCopy)() = nullptr;
    void (*NewBook)() = nullptr;
    int32_t (*ChangeBook)(int32_t plant) = nullptr;
    int32_t (*TransferPlants)(int32_t plant) = nullptr;
    void (*GeneralSetup)() = nullptr;
};
extern MenuActionsRecord MenuActions;

// Start-up state of the selection: pulldown closed, no entry, item 1 in every
// pulldown, ScreenStep 0, and the submenu marks on the Misc Stuff labels.
void ResetMenuState();
// Everything back to the program's first state, tables included (tests).
void ResetMenu();

// Called by the book when it opens: the Plants pulldown size, and the request
// to start with the Tips & Hints pulldown open on its first item.
void SetPlantsItemCount(bool protectedBook);
void OpenTipsPulldown();
// Empties the Tips & Hints pulldown (the book is closed).
void ClearTipsPulldown();
// The book's Tips & Hints text is set up (its titles fill the pulldown); and
// whether that text is in memory now. Kept by the Tips & Hints loader.
extern bool BookHasTips;
extern bool TipsTextInMemory;

// The menu loop; never returns (the program ends in QuitProgram).
[[noreturn]] void MenuLoop();
// One turn of the loop: draw, read one key, act on it.
void MenuTurn();

void DrawMenuBar();
void DrawPulldown(int entry);

void MenuHelpLine(int entry, int item);
std::string HelpTopicNumber();
void DispatchMenuItem(int entry, int item);

void TagListBox();
void UnTagAll();
void AboutBox();
int AboutTextLines();
const std::string& AboutLine(int n);  // 1 to AboutTextLines()

// Work List month names, 1 to 12, three letters.
const char* ShortMonthName(int month);
