/*
 * Runs the main menu in turns: each draws the bar and any open pulldown, shows a help line, reads
 * one key and acts on it. Clicks and letters are first turned into plain keys or a changed
 * selection, so one switch serves keyboard and mouse alike. Drawing, input and help numbers share
 * the Menu record; DrawPulldown leaves the frame there that MouseToKey later tests. Labels and
 * counts sit in MenuBar and Pulldowns, numbered from 1 with slot 0 unused. The first selection has
 * to be made after ResetMenuState, which sets it back to none.
 */
#include "shell/menu.h"

#include <algorithm>

#include "shell/config.h"
#include "shell/globals.h"
#include "shell/startup.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

MenuStateRecord Menu;
uint8_t ScreenStep = 0;
int32_t CurrentPlant = 0;
MenuActionsRecord MenuActions;
bool BookHasTips = false;
bool TipsTextInMemory = false;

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

// Left edge of each pulldown frame, 0 where an entry has no pulldown. The right edge is this plus
// the longest label plus 3, so Quit ends at 60 + 15 + 3 = 78.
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

constexpr const char* kMonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr uint8_t kSubmenuMark = 16;
constexpr int kSubmenuMarkIndex = 18;  // the 19th character of the label

// Help-line texts: [entry][0] with the pulldown closed, [entry][n] for item n.
struct HelpRow {
    // Slots without a text are null pointers, which MenuHelpLine shows as an empty line.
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
constexpr int kSlotFrame = 14;

// The seven bar entries as a run numbered from 1.
std::span<MenuBarEntry> BarEntries() { return std::span(&MenuBar[1], kBarEntries); }

int CurrentItemOf(int entry) {
    // The range test matters before the first selection: entry is then 255, far outside the eight
    // slots of CurrentItem.
    return entry >= 1 && entry <= kBarEntries ? Menu.CurrentItem[entry] : 0;
}

// Relies on the entries with pulldowns being numbered without a gap, 2 to 6.
bool HasPulldown(int entry) { return entry >= kEntryPlants && entry <= kEntryQuit; }

std::array<MenuBarEntry, kBarEntries + 1> InitialMenuBar() {
    std::array<MenuBarEntry, kBarEntries + 1> bar{};
    for (int e = 1; e <= kBarEntries; ++e) bar[e] = MenuBarEntry{kBar[e].label, 1, kBar[e].column, 2};
    return bar;
}

PulldownMenu InitialPulldown(int entry, const char* const* labels, int count) {
    PulldownMenu p;
    p.x1 = kPulldownColumn[entry];
    p.Count = static_cast<uint8_t>(count);
    for (int n = 1; n <= kPulldownSlots; ++n) {
        p.Items[n].Column = 2;
        p.Items[n].Row = static_cast<uint8_t>(n);
        // Testing n against count first is what lets the Tips pulldown pass a null label table
        // with count 0. Slots past count get empty labels.
        p.Items[n].Label = n <= count ? labels[n - 1] : "";
    }
    return p;
}

std::array<PulldownMenu, kBarEntries + 1> InitialPulldowns() {
    std::array<PulldownMenu, kBarEntries + 1> pulldowns{};
    pulldowns[kEntryPlants] = InitialPulldown(kEntryPlants, kPlantsItems, 8);
    pulldowns[kEntryTips] = InitialPulldown(kEntryTips, nullptr, 0);
    pulldowns[kEntryWorkList] = InitialPulldown(kEntryWorkList, kWorkListItems, 5);
    pulldowns[kEntryMisc] = InitialPulldown(kEntryMisc, kMiscItems, 8);
    pulldowns[kEntryQuit] = InitialPulldown(kEntryQuit, kQuitItems, 2);
    return pulldowns;
}

void PutSubmenuMark(MenuBarEntry& item) {
    if (static_cast<int>(item.Label.size()) > kSubmenuMarkIndex)
        item.Label[kSubmenuMarkIndex] = static_cast<char>(kSubmenuMark);
}

int LongestLabel(const PulldownMenu& p) {
    size_t longest = 0;
    // An empty pulldown gives 0, which DrawPulldown takes as a sign to draw neither frame nor
    // items.
    for (int n = 1; n <= p.Count; ++n) longest = std::max(longest, p.Items[n].Label.size());
    return static_cast<int>(longest);
}

void RebuildMonthLabel() {
    int month = Config.WorkListMonth;
    // A month outside 1 to 12 is shown as January; Config itself is left as it is. Each name has
    // three letters, so the label keeps its length.
    if (month < 1 || month > 12) month = 1;
    Pulldowns[kEntryWorkList].Items[1].Label =
        std::string(" Select Month (") + kMonthNames[month] + ")" + "    ";
}

}  // namespace

std::array<MenuBarEntry, kBarEntries + 1> MenuBar = InitialMenuBar();
std::array<PulldownMenu, kBarEntries + 1> Pulldowns = InitialPulldowns();

const char* ShortMonthName(int month) {
    return (month >= 1 && month <= 12) ? kMonthNames[month] : "";
}

void ResetMenuState() {
    // A book opened earlier in start-up may have asked for Tips & Hints. EnterMainScreen reads
    // that request after this reset, so it has to survive it.
    bool startOnTips = Menu.StartOnTips;
    Menu = MenuStateRecord{};
    Menu.StartOnTips = startOnTips;
    ScreenStep = 0;
    // The marks are not part of the label tables, so after ResetMenu they are absent until this
    // function runs.
    PutSubmenuMark(Pulldowns[kEntryMisc].Items[1]);
    PutSubmenuMark(Pulldowns[kEntryMisc].Items[7]);
}

void ResetMenu() {
    MenuBar = InitialMenuBar();
    Pulldowns = InitialPulldowns();
    Menu = MenuStateRecord{};
    ScreenStep = 0;
    CurrentPlant = 0;
    // Drops the installed features too; they have to be installed again before the menu can run
    // them.
    MenuActions = MenuActionsRecord{};
    BookHasTips = false;
    TipsTextInMemory = false;
}

void SetPlantsItemCount(bool protectedBook) {
    // The three items that change the book, New, Remove and Alter, come last, so a count of 5
    // hides them. A selection left on one of them, such as item 7, goes back to 1.
    Pulldowns[kEntryPlants].Count = protectedBook ? 5 : 8;
    if (Menu.CurrentItem[kEntryPlants] > Pulldowns[kEntryPlants].Count)
        Menu.CurrentItem[kEntryPlants] = 1;
}

void OpenTipsPulldown() {
    Menu.CurrentEntry = kEntryTips;
    Menu.CurrentItem[kEntryTips] = 1;
    Menu.PulldownOpen = true;
    // During start-up the selection made above is wiped by ResetMenuState, and this flag alone
    // carries the request over.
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

void DrawPulldown(int entry) {
    if (!HasPulldown(entry)) {
        ClearWorkArea();
        Menu.LastDrawn = static_cast<uint8_t>(entry);
        // With the right edge below the left one no column lies inside the frame, so MouseToKey
        // turns a click outside the bar into Esc.
        Menu.FrameX1 = 1;
        Menu.FrameX2 = 0;
        Menu.FrameY2 = 0;
        return;
    }
    // Done at each draw, before the width is measured, so a month changed in Config shows without
    // any other call.
    if (entry == kEntryWorkList) RebuildMonthLabel();
    PulldownMenu& p = Pulldowns[entry];
    int longest = LongestLabel(p);
    // With 8 Plants items of 15 characters the frame runs from column 11 to 29 and row 4 to 13,
    // leaving rows 5 to 12 for the items.
    int x1 = p.x1, x2 = p.x1 + longest + 3, y2 = 4 + p.Count + 1;
    // The frame is drawn only when another entry is shown; moving between items of the same
    // pulldown just redraws the labels.
    if (entry != Menu.LastDrawn) {
        ClearWorkArea();
        if (longest > 0)
            DrawFrame(FrameSpec{static_cast<uint8_t>(x1), 4, static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), 1,
                                ColourSlot(kSlotFrame), ""});
    }
    // Item columns and rows count from this inner window, so item n lands on screen row n + 4.
    SelectWindow(x1 + 1, 5, x2 - 1, y2 - 1);
    uint8_t& item = Menu.CurrentItem[entry];
    // Any other value falls to Save Files, not to Return to DOS.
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
    // DrawPulldown leaves its inner window selected, while the bar's positions count from the
    // whole screen.
    SelectWholeScreen();
    HighlightBarEntry(BarEntries(), Menu.CurrentEntry);
    DrawBarEntries(BarEntries());
    // Comes last because DrawPulldown may have corrected the Quit item that goes into the number.
    HelpContext = HelpTopicNumber();
}

std::string HelpTopicNumber() {
    int entry = Menu.CurrentEntry;
    if (Menu.PulldownOpen && entry == kEntryTips) return "TIP";
    // Thousands hold the entry, hundreds the item of an open pulldown, the rest the step: entry 5,
    // item 7, step 0 gives 5700. Items here stop at 8, so they never carry into the thousands.
    long number = entry * 1000L + ScreenStep;
    if (Menu.PulldownOpen && (entry == kEntryPlants || entry == kEntryWorkList ||
                              entry == kEntryMisc || entry == kEntryQuit))
        number += Menu.CurrentItem[entry] * 100L;
    return std::to_string(number);
}

void MenuHelpLine(int entry, int item) {
    if (entry < 1 || entry > kBarEntries) return;
    // Leaves the help line as it was while the tips text is not in memory.
    if (entry == kEntryTips && !TipsTextInMemory) return;
    bool byItem = Menu.PulldownOpen && HasPulldown(entry);
    int index = byItem ? item : 0;
    if (index < 0 || index > kPulldownSlots) return;
    const char* text = kHelpLines[entry].texts[index];
    HelpLine(text ? text : "");
}

namespace {

// Turns a click into a key: the bar selects, and inside an open pulldown a
// first click selects an item and a second runs it.
KeyCode MouseToKey(KeyCode key) {
    int c = Mouse.Column, r = Mouse.Row;
    if (int e = BarEntryAt(BarEntries(), c, r); e != 0) {
        Menu.CurrentEntry = static_cast<uint8_t>(e);
        // With a pulldown open the key stays a click and goes on to the frame test below; the bar
        // lies above row 4, so the new entry is selected and the pulldown closes.
        if (!Menu.PulldownOpen) key = Key::Enter;
    }
    if (!Menu.PulldownOpen) return key;
    if (c < Menu.FrameX1 || c > Menu.FrameX2 || r < 4 || r > Menu.FrameY2) return Key::Esc;
    int e = Menu.CurrentEntry;
    if (!HasPulldown(e)) return key;
    // Row 5 is item 1, so a click on row 7 means item 3. The border rows give 0 or Count + 1 and
    // are ignored.
    int item = r - 4;
    if (item < 1 || item > Pulldowns[e].Count) return key;
    if (Menu.CurrentItem[e] == item) return Key::Enter;
    Menu.CurrentItem[e] = static_cast<uint8_t>(item);
    // Still a click, which MenuTurn does not act on; the next turn draws the new selection.
    return key;
}

KeyCode HotLetterToKey(KeyCode key) {
    int e = Menu.CurrentEntry;
    if (Menu.PulldownOpen) {
        // The pulldown state stays open while the selection passes over NotePad or Help, and there
        // a letter simply runs the entry.
        if (!HasPulldown(e)) return Key::Enter;
        const PulldownMenu& p = Pulldowns[e];
        int found = LastEntryWithLetter(std::span(&p.Items[1], p.Count), static_cast<char>(key));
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
    // A letter or click may have just moved the selection, so it is shown before the feature
    // starts.
    DrawMenuBar();
    ScreenStep = 0;
    int e = Menu.CurrentEntry;
    // The message does not stop the entry: the pulldown is still opened below, though it has no
    // items.
    if (e == kEntryTips && !Menu.PulldownOpen && !BookHasTips) ShowMessage(29);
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
    // Without this, opening the same entry again would skip the frame, as DrawPulldown would think
    // it still on screen.
    Menu.LastDrawn = 0;
}

}  // namespace

void MenuTurn() {
    // A feature may have left its own step here; it has to be cleared before DrawMenuBar works out
    // the help topic.
    ScreenStep = 0;
    DrawMenuBar();
    TitleBar(Product.Name);
    if (Config.HelpBox)
        MenuHelpLine(Menu.CurrentEntry, CurrentItemOf(Menu.CurrentEntry));
    else
        HelpLine(" ");
    KeyCode key = ReadKey();
    // Upper case first, so the letter test below covers both cases.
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
    for (;;) MenuTurn();
}
