// The main menu: the bar in row 2, its pulldowns, the menu loop that reads one
// key at a time and runs the chosen feature, and the help topic numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/menu_state.h"
#include "ui/bar.h"
#include "ui/main_menu.h"

// Features the menu runs, installed by the shell's wiring; an entry left empty makes its menu item do nothing. Those that take the current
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

// The menu loop; never returns (the program ends in QuitProgram).
[[noreturn]] void MenuLoop();
// One turn of the loop: draw, read one key, act on it.
void MenuTurn();

void DrawMenuBar();
void DrawPulldown(int entry);

void MenuHelpLine(int entry, int item);
void DispatchMenuItem(int entry, int item);

void TagListBox();
void UnTagAll();
void AboutBox();
int AboutTextLines();
const std::string& AboutLine(int n);  // 1 to AboutTextLines()
