/*
 * Draws the menu bar and its pulldowns, and turns one key or click at a time into a move of the
 * selection or a run of the chosen feature. MenuTurn draws first, then translates clicks and hot
 * letters into plain keys, so that Enter and Esc are handled in one place. The selection lives in
 * Menu, shared by the drawing and the key handlers. DrawPulldown also stores the frame edges
 * there, and MouseToKey tests the next click against them. LastDrawn names the pulldown on screen;
 * setting it to 0 forces a full redraw.
 */
#include "shell/menu.h"

#include <algorithm>

#include "common/config.h"
#include "common/globals.h"
#include "common/months.h"
#include "shell/startup.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

MenuActionsRecord MenuActions;

namespace {


constexpr uint8_t kSubmenuMark = 16;
constexpr int kSubmenuMarkIndex = 18;  // the 19th character of the label

// Help-line texts: [entry][0] with the pulldown closed, [entry][n] for item n.
struct HelpRow {
    // One more than the item slots, as index 0 holds the text for the closed pulldown; texts not
    // given are null.
    const char* texts[kPulldownSlots + 1];
};
constexpr HelpRow kHelpLines[kBarEntries + 1] = {
    {},
    {{"Pop-up NotePad for personal Horicultural Tips"}},
    {{"Create, alter, remove and search for plants", "Page through the book, Plant by Plant",
      "Scroll through a list of Plant names", "Create a special list of selected Plants",
      "Display the current list of Tagged Plants", "Start a new list of Tagged Plants",
      "Add a new Plant to the current book", "Remove a Plant from your book",
      "Make corrections or changes to a Plant"}},
    {{"Reference material and helpful bits of information",
      "Press <CR> to view selected Tips & Hints", "Press <CR> to view selected Tips & Hints",
      "Press <CR> to view selected Tips & Hints", "Press <CR> to view selected Tips & Hints",
      "Press <CR> to view selected Tips & Hints", "Press <CR> to view selected Tips & Hints",
      "Press <CR> to view selected Tips & Hints", "Press <CR> to view selected Tips & Hints",
      "Press <CR> to view selected Tips & Hints", "Press <CR> to view selected Tips & Hints"}},
    {{"Create, modify and print a Work List", "Change the selected Month",
      "Add plants to the Work List", "Make changes to the existing Work List",
      "Throw out the old and start a new Work List",
      "Send a copy of the Work List to your Printer"}},
    {{"All the other good stuff Tendril does", "How to use the many Tendril features",
      "Send any or all Plants to your printer", "Send any or all Plants to an ASCII file",
      "Create a new book", "Change to another book or diskette",
      "Move plants to another book or diskette", "Set Help Level and Hardware Configuration",
      "Where to send inquires"}},
    {{"Save and Continue or Exit", "Save files to disk and leave Tendril",
      "Save files to disk and continue with Tendril"}},
    {{"How to use the Help feature"}},
};

// Attribute slot of the pulldown frames.
constexpr ColourRole kSlotFrame = kColourFrame;

// The seven bar entries as a run numbered from 1.
std::span<MenuBarEntry> BarEntries() { return std::span(&MenuBar[1], kBarEntries); }

// Gives 0 for a number outside the bar, such as the 0 of no selection.
int CurrentItemOf(int entry) {
    return entry >= 1 && entry <= kBarEntries ? Menu.CurrentItem[entry] : 0;
}

// Note Pad and Help, at the two ends of the bar, have no pulldown and run directly.
bool HasPulldown(int entry) { return entry >= kEntryPlants && entry <= kEntryQuit; }


void PutSubmenuMark(MenuBarEntry& item) {
    // A label too short to have a 19th character is left unmarked, as the write would fall past
    // its end.
    if (static_cast<int>(item.Label.size()) > kSubmenuMarkIndex)
        item.Label[kSubmenuMarkIndex] = static_cast<char>(kSubmenuMark);
}

int LongestLabel(const PulldownMenu& p) {
    size_t longest = 0;
    for (int n = 1; n <= p.Count; ++n) longest = std::max(longest, p.Items[n].Label.size());
    return static_cast<int>(longest);
}

void RebuildMonthLabel() {
    int month = Config.WorkListMonth;
    // A month out of range is shown as month 1; the setting itself is not changed.
    if (month < 1 || month > kMonthCount) month = 1;
    Pulldowns[kEntryWorkList].Items[1].Label = " Select Month (" + MonthAbbreviation(month) + ")" + "    ";
}

}  // namespace


void ResetMenuState() {
    // Carried over the reset because EnterMainScreen reads it afterwards to decide whether to open
    // on the tips.
    bool startOnTips = Menu.StartOnTips;
    Menu = MenuStateRecord{};
    Menu.StartOnTips = startOnTips;
    ScreenStep = 0;
    PutSubmenuMark(Pulldowns[kEntryMisc].Items[1]);
    PutSubmenuMark(Pulldowns[kEntryMisc].Items[7]);
}

void ResetMenu() {
    ResetMenuTables();
    Menu = MenuStateRecord{};
    ScreenStep = 0;
    CurrentPlant = 0;
    // Empties the actions too, so menu items do nothing until they are installed again.
    MenuActions = MenuActionsRecord{};
}


void DrawPulldown(int entry) {
    if (!HasPulldown(entry)) {
        ClearWorkArea();
        Menu.LastDrawn = static_cast<uint8_t>(entry);
        // Left edge 1 and right edge 0 make an empty frame: no column lies inside, so MouseToKey
        // answers a click off the bar with Esc.
        Menu.FrameX1 = 1;
        Menu.FrameX2 = 0;
        Menu.FrameY2 = 0;
        return;
    }
    // Must come before the labels are measured, as this label counts towards the width of the
    // frame.
    if (entry == kEntryWorkList) RebuildMonthLabel();
    PulldownMenu& p = Pulldowns[entry];
    int longest = LongestLabel(p);
    // With x1 at 10, a longest label of 20 and 5 items, the frame runs to column 33 and row 10,
    // and the items fill rows 5 to 9.
    int x1 = p.x1, x2 = p.x1 + longest + 3, y2 = 4 + p.Count + 1;
    // The frame is drawn when the pulldown changes; a move within the same one redraws just the
    // items.
    if (entry != Menu.LastDrawn) {
        ClearWorkArea();
        if (longest > 0)
            DrawFrame(FrameSpec{static_cast<uint8_t>(x1), 4, static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), 1,
                                ColourSlot(kSlotFrame), ""});
    }
    SelectWindow(x1 + 1, 5, x2 - 1, y2 - 1);
    uint8_t& item = Menu.CurrentItem[entry];
    // The reference writes the correction back to Menu. Anything but 1 or 2 becomes 2, save and
    // continue, so a stray value does not lead to quitting.
    if (entry == kEntryQuit && item != 1 && item != 2) item = 2;
    std::span<MenuBarEntry> items(&p.Items[1], p.Count);
    HighlightBarEntry(items, item);
    if (longest > 0) DrawBarEntries(items);
    Menu.LastDrawn = static_cast<uint8_t>(entry);
    Menu.FrameX1 = static_cast<uint8_t>(x1);
    Menu.FrameX2 = static_cast<uint8_t>(x2);
    Menu.FrameY2 = static_cast<uint8_t>(y2);
}

void DrawMenuBar() {
    if (Menu.PulldownOpen) DrawPulldown(Menu.CurrentEntry);
    // DrawPulldown leaves its own small window selected, so the whole screen is selected again
    // before the bar is drawn.
    SelectWholeScreen();
    HighlightBarEntry(BarEntries(), Menu.CurrentEntry);
    DrawBarEntries(BarEntries());
    HelpContext = HelpTopicNumber();
}


void MenuHelpLine(int entry, int item) {
    if (entry < 1 || entry > kBarEntries) return;
    // The help line is left as it stands while the tips text is not in memory.
    if (entry == kEntryTips && !TipsTextInMemory) return;
    bool byItem = Menu.PulldownOpen && HasPulldown(entry);
    int index = byItem ? item : 0;
    if (index < 0 || index > kPulldownSlots) return;
    const char* text = kHelpLines[entry].texts[index];
    // A slot without a text holds null, which is turned into an empty line here.
    HelpLine(text ? text : "");
}

namespace {

// Turns a click into a key: the bar selects, and inside an open pulldown a
// first click selects an item and a second runs it.
KeyCode MouseToKey(KeyCode key) {
    int c = Mouse.Column, r = Mouse.Row;
    // With the pulldown closed, a click on the bar selects and opens or runs the entry. With one
    // open, it selects the entry and then closes the pulldown, as the bar in row 2 lies above the
    // frame and gives Esc.
    if (int e = BarEntryAt(BarEntries(), c, r); e != 0) {
        Menu.CurrentEntry = static_cast<uint8_t>(e);
        if (!Menu.PulldownOpen) key = Key::Enter;
    }
    if (!Menu.PulldownOpen) return key;
    if (c < Menu.FrameX1 || c > Menu.FrameX2 || r < 4 || r > Menu.FrameY2) return Key::Esc;
    int e = Menu.CurrentEntry;
    if (!HasPulldown(e)) return key;
    // Row 4 is the top border, so row 5 is item 1. A click on the border stays a plain click,
    // which MenuTurn ignores.
    int item = r - 4;
    if (item < 1 || item > Pulldowns[e].Count) return key;
    if (Menu.CurrentItem[e] == item) return Key::Enter;
    Menu.CurrentItem[e] = static_cast<uint8_t>(item);
    return key;
}

KeyCode HotLetterToKey(KeyCode key) {
    int e = Menu.CurrentEntry;
    if (Menu.PulldownOpen) {
        // The arrows can move an open menu onto Note Pad or Help; with no items to search there,
        // any letter counts as Enter.
        if (!HasPulldown(e)) return Key::Enter;
        const PulldownMenu& p = Pulldowns[e];
        int found = LastEntryWithLetter(std::span(&p.Items[1], p.Count), static_cast<char>(key));
        // A letter that matches nothing becomes 0, which stands for no key, and the selection
        // stays put.
        if (found == 0) return 0;
        Menu.CurrentItem[e] = static_cast<uint8_t>(found);
        return Key::Enter;
    }
    int found = LastEntryWithLetter(BarEntries(), static_cast<char>(key));
    if (found == 0) return 0;
    Menu.CurrentEntry = static_cast<uint8_t>(found);
    return Key::Enter;
}

void StepItem(int delta) {
    int e = Menu.CurrentEntry;
    if (!Menu.PulldownOpen || !HasPulldown(e)) return;
    int count = Pulldowns[e].Count;
    if (count == 0) return;
    Menu.CurrentItem[e] = static_cast<uint8_t>(StepBarEntry(Menu.CurrentItem[e], count, delta));
}

void StepEntry(int delta) {
    Menu.CurrentEntry = static_cast<uint8_t>(StepBarEntry(Menu.CurrentEntry, kBarEntries, delta));
}

void EnterKey() {
    // A click or letter may have moved the selection since MenuTurn drew, so the new one is shown
    // before it runs.
    DrawMenuBar();
    ScreenStep = 0;
    int e = Menu.CurrentEntry;
    if (e == kEntryTips && !Menu.PulldownOpen && !BookHasTips) ShowMessage(kMsgNoTips);
    // Other entries take two steps: the first Enter opens the pulldown, the next runs the item.
    if (Menu.PulldownOpen || e == kEntryNotePad || e == kEntryHelp)
        DispatchMenuItem(e, Menu.CurrentItem[e]);
    else
        Menu.PulldownOpen = true;
}

void EscKey() {
    if (!Menu.PulldownOpen) return;
    ClearWorkArea();
    Menu.PulldownOpen = false;
    ScreenStep = 0;
    // The work area has just been wiped, so without this, reopening the same entry would draw its
    // items without a frame.
    Menu.LastDrawn = 0;
}

}  // namespace

void MenuTurn() {
    ScreenStep = 0;
    DrawMenuBar();
    TitleBar(Product.Name);
    if (Config.HelpBox)
        MenuHelpLine(Menu.CurrentEntry, CurrentItemOf(Menu.CurrentEntry));
    else
        HelpLine(" ");
    KeyCode key = ReadKey();
    // Lower case letters must be raised first, as the hot letter test below accepts A to Z.
    key = KeyUpper(key);
    if (key == Key::Click)
        key = MouseToKey(key);
    else if (key >= 'A' && key <= 'Z')
        key = HotLetterToKey(key);
    switch (key) {
        case Key::Left: StepEntry(-1); break;
        case Key::Right: StepEntry(1); break;
        case Key::Enter: EnterKey(); break;
        case Key::Esc: EscKey(); break;
        case Key::Up: StepItem(-1); break;
        case Key::Down: StepItem(1); break;
        default: break;
    }
}

void MenuLoop() {
    // Left when QuitProgram ends the process, or by a CriticalError, which RunTendril catches.
    for (;;) MenuTurn();
}
