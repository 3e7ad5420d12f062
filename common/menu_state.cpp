/*
 * Holds the menu position and derives the help topic number from it.
 */
#include "common/menu_state.h"

MenuStateRecord Menu;
uint8_t ScreenStep = 0;
int32_t CurrentPlant = 0;

std::string HelpTopicNumber() {
    int entry = Menu.CurrentEntry;
    if (Menu.PulldownOpen && entry == kEntryTips) return "TIP";
    long number = entry * 1000L + ScreenStep;
    // Entry 2, item 3, step 4 gives 2304; testing entries first keeps kNoEntry from indexing
    // CurrentItem.
    if (Menu.PulldownOpen && (entry == kEntryPlants || entry == kEntryWorkList ||
                              entry == kEntryMisc || entry == kEntryQuit))
        number += Menu.CurrentItem[entry] * 100L;
    return std::to_string(number);
}
