/*
 * Runs the screen where the reader picks a search field, fills in its text and searches the plants
 * for matches. SearchPlants loops: it draws the bar and field list from ScreenState, waits for one
 * key or click and passes it to HandleKey, which changes that state or runs an action through
 * RunEntry and RunField. The chosen field lives in SearchState and the result in SearchList, both
 * outside ScreenState, so they outlast a visit. RunField fills in the text first, then
 * StartSearching asks for confirmation before RunTheSearch walks the plants.
 */
#include "search/search_screen.h"

#include <array>

#include "book/book.h"
#include "book/plant_lists.h"
#include "common/menu_state.h"
#include "lists/search.h"
#include "platform/platform.h"
#include "texts/text_features.h"
#include "ui/bar.h"
#include "ui/dialogs.h"
#include "ui/field_input.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/list_outcome.h"
#include "ui/screen.h"

namespace {

constexpr ColourRole kSlotFrame = kColourFrame, kSlotLabel = kColourScreenLabel, kSlotField = kColourInputField;

// Numbered from 1 in the order of kSearchBar, because the values are compared with the bar's
// Selected. Zero stays free: the lookups by letter and by mouse position give 0 for no entry.
enum BarEntry { kNotePad = 1, kChoose = 2, kOnOff = 3, kMainMenu = 4, kHelp = 5 };

constexpr std::array<BarSpec, 5> kSearchBar{{
    {" NotePad ", 2, 2}, {" Choose ", 19, 2}, {" On/Off ", 37, 2}, {" Main Menu ", 56, 2}, {" Help ", 74, 2}}};

BarRecord SearchBar() { return MakeBar(kSearchBar, kChoose); }

// The field list: labels drawn like bar entries at column 14, rows 5 to 13,
// inside the box (12,4)-(32,14).
constexpr std::array<const char*, kSearchFieldCount> kFieldLabels = {
    " Plant Name      ", " Description     ", " Zone            ", " Reference       ", " Work Task       ",
    " Category        ", " Both Categories ", " Either Category ", " Tag List        "};
constexpr int kListLeft = 12, kListTop = 4, kListRight = 32, kListBottom = 14;
constexpr int kLabelColumn = 14, kFirstFieldRow = 5;

// Fields count from 1 and each label starts with a space, so index 1 is the first visible letter:
// field 3, " Zone ", gives 'Z'. The nine letters must stay distinct, since Letter runs the first
// field that matches.
char FieldLetter(int field) { return kFieldLabels[field - 1][1]; }

// The state of one visit, which starts on " Choose " with the list open. Moving along the bar
// leaves listOpen alone, so the list is hidden on other entries and comes back when " Choose " is
// selected again.
struct ScreenState {
    BarRecord bar = SearchBar();
    bool listOpen = true;
    bool leave = false;
};

bool ListShown(const ScreenState& s) { return s.listOpen && s.bar.Selected == kChoose; }

void DrawFieldList() {
    DrawFrame(FrameSpec{kListLeft, kListTop, kListRight, kListBottom, 1, ColourSlot(kSlotFrame), ""});
    SelectWholeScreen();
    for (int f = 1; f <= kSearchFieldCount; ++f) {
        MenuBarEntry e{kFieldLabels[f - 1], static_cast<uint8_t>(f == SearchState.ChosenField ? 0 : 1),
                       kLabelColumn, static_cast<uint8_t>(kFirstFieldRow + f - 1)};
        DrawMenuEntry(e, e.Column, e.Row);
    }
}

// The screen is not cleared between passes of the loop, so a hidden list has to be overwritten.
// The blanks cover the frame too: columns 12 to 32 make 21 spaces on each row from 4 to 14.
void BlankFieldList() {
    for (int r = kListTop; r <= kListBottom; ++r)
        WriteAbsolute(kListLeft, r, 0, std::string(kListRight - kListLeft + 1, ' '));
}

// The help context of the selected entry (and the chosen field while the
// field list shows).
void SetScreenContext(const ScreenState& s) {
    ScreenStep = static_cast<uint8_t>(s.bar.Selected);
    HelpContext = HelpTopicNumber();
    // The field's letter is added only while the list shows, and the result is cut to
    // kHelpContextMax characters.
    if (ListShown(s)) HelpContext = (HelpContext + FieldLetter(SearchState.ChosenField)).substr(0, kHelpContextMax);
}

void DrawScreenState(ScreenState& s) {
    SelectWholeScreen();
    DrawBar(s.bar);
    if (ListShown(s))
        DrawFieldList();
    else
        BlankFieldList();
    SetScreenContext(s);
}

// The [ OK ] button on a dialog's bottom frame line, where a mouse can press it.
void OkButton(int column, int row) {
    if (Mouse.MousePresent) WriteAbsolute(column, row, ColourSlot(kSlotFrame), "[ OK ]");
}

// The screen's walk of the book, as the search screen shows it: the two
// counts and, when a key has been pressed, the question whether to go on.
// The counts are written and the keyboard looked at once per timer tick (and
// for the first plant), so a search costs what its tests cost.
class SearchingBox : public SearchWatcher {
public:
    bool AfterPlant(int32_t searched, int32_t selected) override {
        // Stored before the early return, so whenever the counts are next drawn they are the
        // latest ones.
        searched_ = searched;
        selected_ = selected;
        uint32_t now = plat::TickCount();
        // Besides a new tick and the first plant, every 1024th plant gets through (2048 & 1023 is
        // 0), so the keyboard is still looked at when the tick has not moved.
        if (searched != 1 && now == lastTick_ && (searched & 1023) != 0) return true;
        lastTick_ = now;
        ShowCounts();
        plat::Present();
        if (!AnyKeyOrClick()) return true;
        bool goOn = AskYesNo("A key has been pressed,  continue ?");
        // Read again because the question may have waited for many ticks; the next refresh is
        // timed from the answer.
        lastTick_ = plat::TickCount();
        return goOn;
    }
    // Draws the final totals. AfterPlant skips most redraws, so the numbers on screen may lag
    // behind when the walk ends.
    void ShowCounts(int32_t searched, int32_t selected) {
        searched_ = searched;
        selected_ = selected;
        ShowCounts();
    }
    void ShowCounts() const {
        WriteAbsolute(63, 6, ColourSlot(kSlotLabel), NumberText(searched_, 6));
        WriteAbsolute(63, 8, ColourSlot(kSlotLabel), NumberText(selected_, 6));
    }

private:
    int32_t searched_ = 0;
    int32_t selected_ = 0;
    uint32_t lastTick_ = 0;
};

// Both boxes start at row 11, just below the "Searching" box that ends at row 10, so the counts
// stay readable. Frame heights follow the text: ten lines fill rows 12 to 21 inside a frame ending
// at 22, four lines fill 12 to 15 inside one ending at 16.
void ShowResult(int32_t selected) {
    const uint8_t a = ColourSlot(kSlotLabel);
    if (selected > 0) {
        static const char* const kLines[10] = {
            "                                  ", "   The Search List is now ON      ",
            "                                  ", "  Use Plant View/List to page     ",
            "  though the selected plants      ", "                                  ",
            "  Select On/Off to switch between ", "  the Search List and the normal  ",
            "  list of all Plants.             ", "                                  "};
        DrawFrame(FrameSpec{38, 11, 75, 22, 2, ColourSlot(kSlotFrame), "Search Complete"});
        for (int i = 0; i < 10; ++i) WriteAbsolute(40, 12 + i, a, kLines[i]);
    } else {
        static const char* const kLines[4] = {"                                  ", "     No Plants were found        ",
                                              "     matching your request.       ", "                                  "};
        DrawFrame(FrameSpec{38, 11, 75, 16, 2, ColourSlot(kSlotFrame), "Search Complete"});
        for (int i = 0; i < 4; ++i) WriteAbsolute(40, 12 + i, a, kLines[i]);
    }
}

void RunTheSearch(int field) {
    PushWindow(HelpContext);
    HelpLine("Press any key to stop...");
    DrawFrame(FrameSpec{38, 4, 75, 10, 2, ColourSlot(kSlotFrame), "Searching"});
    WriteAbsolute(45, 6, ColourSlot(kSlotLabel), " Plants searched : ");
    WriteAbsolute(45, 8, ColourSlot(kSlotLabel), " Plants selected : ");
    SearchingBox box;
    box.ShowCounts();
    SearchResult result = RunSearch(PrepareSearch(field), box);
    box.ShowCounts(result.Searched, result.Selected);
    // A full list is reported but is not treated as a failure: the plants selected so far are kept
    // and the list is still switched on below.
    if (result.End == SearchEnd::Full) ShowListOutcome(ListOutcome::SearchListFull);
    if (result.Selected > 0) {
        SearchList.On = true;
        SearchListMark();
    }
    ShowResult(result.Selected);
    HelpLine("Search complete.   Press any to continue.");
    WaitAnyKeyOrClick();
    PopWindow();
}

void LoadTagList() {
    if (TagListEmpty()) {
        ShowMessage(kMsgTagListEmpty);
        return;
    }
    if (!AskYesNo("Load Tag List onto Search List?")) return;
    LoadTagListOntoSearchList();
    SearchListMark();
    NoticeBox(9, "Tag List loaded onto Search List");
}

// The tag list has no text to fill in, so it branches off first. For the others the help context
// must be set before FillInTheBlank, which passes it on to PushWindow. FillInTheBlank does not
// report how it ended, so the question in StartSearching follows even after Esc.
void RunField(int field) {
    if (field == kSearchTagList) {
        LoadTagList();
        return;
    }
    HelpContext = (HelpTopicNumber() + FieldLetter(field) + "*").substr(0, kHelpContextMax);
    FillInTheBlank(field);
    StartSearching(field);
}

void SwitchOnOff() {
    bool on = ChooseOption(SearchList.On, SearchList.On ? "Search List is ON" : "Search List is OFF", "Change to : ",
                           "ON", "OFF");
    // Off is the starting point, and the list goes on only if it holds at least one entry.
    // Choosing ON with an empty list therefore gives a message and leaves it off.
    SearchList.On = false;
    if (on) {
        if (SearchList.Count >= 1)
            SearchList.On = true;
        else
            ShowMessage(kMsgSearchListEmpty);
    }
    SearchListMark();
}

void RunEntry(ScreenState& s) {
    // A letter or a click runs an entry before the bar is drawn again: its
    // context first, so the boxes it opens carry that entry's. Help keeps
    // the entry selected when the key came, the one asked about.
    if (s.bar.Selected != kHelp) SetScreenContext(s);
    switch (s.bar.Selected) {
        case kNotePad: EditNotePad(); break;
        case kChoose:
            if (s.listOpen)
                RunField(SearchState.ChosenField);
            else
                s.listOpen = true;
            break;
        case kOnOff: SwitchOnOff(); break;
        case kMainMenu: s.leave = true; break;
        case kHelp:
            if (UiHooks.ShowHelp) UiHooks.ShowHelp();
            break;
        default: break;
    }
}

void StepField(int delta) {
    SearchState.ChosenField = StepBarEntry(SearchState.ChosenField, kSearchFieldCount, delta);
}

void Click(ScreenState& s) {
    if (ListShown(s)) {
        // The top frame row counts as inside but the bottom one, row 14, does not, so a click
        // there closes the list.
        bool inside = Mouse.Column >= kListLeft && Mouse.Column <= kListRight && Mouse.Row >= kListTop &&
                      Mouse.Row <= kListBottom - 1;
        if (!inside) {
            // As Esc; a click on another bar entry also selects and runs it
            // (one on " Choose " only closes the list).
            s.listOpen = false;
            int entry = BarEntryAt(s.bar.Entries, Mouse.Column, Mouse.Row);
            if (entry != 0 && entry != kChoose) {
                s.bar.Selected = entry;
                RunEntry(s);
            }
            return;
        }
        // Row 7 gives 7 - 5 + 1 = 3, the Zone field. The top frame row gives 0 and is ignored
        // below. The first click on a field chooses it, and a click on the field already chosen
        // runs it.
        int field = Mouse.Row - kFirstFieldRow + 1;
        if (field < 1 || field > kSearchFieldCount) return;
        if (field == SearchState.ChosenField)
            RunField(field);
        else
            SearchState.ChosenField = field;
        return;
    }
    int entry = BarEntryAt(s.bar.Entries, Mouse.Column, Mouse.Row);
    if (entry == 0) return;
    s.bar.Selected = entry;
    RunEntry(s);
}

// Letters mean bar entries while the list is closed and fields while it shows; 'C' would otherwise
// stand for both " Choose " and " Category ".
void Letter(ScreenState& s, char letter) {
    if (!s.listOpen) {
        int entry = FirstEntryWithLetter(s.bar.Entries, letter);
        if (entry == 0) return;
        s.bar.Selected = entry;
        RunEntry(s);
        return;
    }
    if (!ListShown(s)) return;
    for (int f = 1; f <= kSearchFieldCount; ++f) {
        if (FieldLetter(f) == letter) {
            SearchState.ChosenField = f;
            RunField(f);
            return;
        }
    }
}

void HandleKey(ScreenState& s, KeyCode k) {
    if (k >= 'A' && k <= 'Z') {
        Letter(s, static_cast<char>(k));
        return;
    }
    switch (k) {
        case Key::Tab:
        case Key::Right: StepBar(s.bar, 1); break;
        case Key::Left: StepBar(s.bar, -1); break;
        case Key::Down:
            if (s.listOpen) StepField(1);
            break;
        case Key::Up:
            if (s.listOpen) StepField(-1);
            break;
        case Key::Enter: RunEntry(s); break;
        // Esc works in two steps: the first closes an open list, the next leaves the screen.
        case Key::Esc:
            if (s.listOpen)
                s.listOpen = false;
            else
                s.leave = true;
            break;
        case Key::Click: Click(s); break;
        default: break;
    }
}

}  // namespace

std::span<const BarSpec> SearchScreenBar() { return kSearchBar; }
std::span<const char* const> SearchFieldLabels() { return kFieldLabels; }

// Edits one text, or two for the fields from kSearchBothCategories on. Nothing is returned: the
// search is later given only the field number, so the text reaches it through the strings behind
// SearchText.
void FillInTheBlank(int field) {
    PushWindow(HelpContext);
    SelectWholeScreen();
    const uint8_t frame = ColourSlot(kSlotFrame);
    SetUpPanes(field >= kSearchBothCategories ? 2 : 1, ColourSlot(kSlotField));
    if (field < kSearchBothCategories) {
        DrawFrame(FrameSpec{10, 16, 34, 20, 2, frame, "Fill in the blank"});
        OkButton(27, 20);
        std::string& text = SearchText(field, 0);
        WriteAbsolute(14, 18, frame, " ");
        WriteAbsolute(15, 18, ColourSlot(kSlotField), text);
        SelectWindow(11, 17, 33, 19);
        // Positions here count from 1 inside the selected window: column 5, row 2 of the window at
        // (11,17) is (15,18), where the text was just drawn. Moving the box means changing both
        // sets of numbers.
        FieldInput(text, 5, 2, kSearchTextWidth, 1, field == kSearchCategory ? Key::AltC : 0);
    } else {
        DrawFrame(FrameSpec{10, 16, 48, 22, 2, frame, "Fill in the blank"});
        OkButton(41, 22);
        WriteAbsolute(14, 18, ColourSlot(kSlotLabel), "1st Category : ");
        WriteAbsolute(14, 20, ColourSlot(kSlotLabel), "2nd Category : ");
        for (int pane = 1; pane <= 2; ++pane) {
            WriteAbsolute(29, 16 + 2 * pane, frame, " ");
            WriteAbsolute(30, 16 + 2 * pane, ColourSlot(kSlotField), SearchText(field, pane - 1));
        }
        SelectWindow(11, 17, 47, 21);
        int pane = 1;
        // FieldInput answers with the pane to edit next, so the reader can go back and forth
        // between the two texts until Esc or Enter ends the loop.
        for (;;) {
            uint8_t next = FieldInput(SearchText(field, pane - 1), 20, pane == 1 ? 2 : 4, kSearchTextWidth, pane,
                                      Key::AltC);
            if (next == kNextPaneEsc || next == kNextPaneEnter) break;
            pane = next;
        }
    }
    PopWindow();
}

void StartSearching(int field) {
    if (!AskYesNo("Start Searching Plants ?")) return;
    // Switched off only after the reader agrees, so answering no keeps the current list in use.
    // From here it stays off unless the search selects a plant.
    SearchList.On = false;
    SearchListMark();
    if (PlantCount() == 0) {
        ShowMessage(kMsgBookEmpty);
        return;
    }
    RunTheSearch(field);
}

// Returns the plant to show next: the first on the search list if that list is on at the end, even
// when it was already on before this visit, otherwise currentPlant unchanged.
int32_t SearchPlants(int32_t currentPlant) {
    PushWindow(HelpTopicNumber() + "*");
    SelectWholeScreen();
    FillAttribute = 0;
    ClearWindow();
    MainFrame(1);
    TitleBar("Create Search List");
    HelpLine("Use Cursor keys to move about, press <CR> to select");
    ScreenState s;
    while (!s.leave) {
        DrawScreenState(s);
        KeyCode k = KeyUpper(ReadKey());
        HandleKey(s, k);
    }
    int32_t result = currentPlant;
    if (SearchList.On) {
        // Position counts from 1 while Entries counts from 0, so both lines mean the first entry.
        // Reading it relies on the list being on only when it has entries, which is why the code
        // above checks a count before switching it on.
        SearchList.Position = 1;
        result = SearchList.Entries[0].RecordNumber;
    }
    PopWindow();
    return result;
}
