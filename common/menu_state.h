// Where the user is: the main menu's selection, the step of the feature
// screen on show and the current plant. Every screen reads them to name its
// help topic; the menu in the shell keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// The help topic number of the place the user is at: bar entry * 1000, plus
// the pulldown item * 100 where a pulldown is open, plus ScreenStep; "TIP"
// in the open Tips & Hints pulldown.
std::string HelpTopicNumber();
