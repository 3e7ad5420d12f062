/*
 * Shows the plants of the book as a list of up to 17 rows under a bar of entries, and returns the
 * record highlighted when the user leaves. One ListState holds the rows, the highlight and the
 * bar; each turn of the loop in PlantList draws it and then handles one key against it. Row 1 is
 * the anchor: scrolling moves it by one plant, and the other rows are derived from it again. The
 * expanded view of a single plant loads its texts into the shared view buffers and draws and opens
 * them from there.
 */
#include "plants/plant_list.h"

#include <algorithm>
#include <array>
#include <string>

#include "book/book.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/menu_state.h"
#include "plants/plant_page.h"
#include "plants/view_page.h"
#include "texts/editor.h"
#include "texts/text_features.h"
#include "ui/bar.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/list_outcome.h"
#include "ui/screen.h"

namespace {

// Seventeen rows from screen row 5 end at row 21, just inside the frame that PlantList draws from
// row 4 to row 22; one more would overwrite its bottom line.
constexpr int kMaxRows = 17;
constexpr int kFirstRowScreen = 5;  // screen row of list row 1
constexpr int kRowColumn = 8;
// Each marker text in DrawRows is this long, so the names start at column 22 whatever the state of
// the row.
constexpr int kMarkerWidth = 14;
constexpr ColourRole kSlotRowHighlighted = kColourPlantListHighlight, kSlotRow = kColourPlantList;
constexpr ColourRole kSlotExpandFrame = kColourEditorFrame, kSlotExpandValue = kColourPlantListHighlight;
// The left and right columns of the frame PlantList draws; MouseKey ignores clicks outside them,
// so the two must change together.
constexpr int kListLeft = 5, kListRight = 75;
constexpr int kExpandTextRows = 14;

// The values are the 1-based places in kListBar, so an entry added or moved there must be added or
// moved here too.
enum ListEntry : int { kNotePad = 1, kForward, kBackward, kTag, kUnTag, kExpand, kPrint, kMainMenu, kHelp };

constexpr std::array<BarSpec, 9> kListBar{{
    {" NotePad ", 2, 2},
    {" Forward ", 12, 2},
    {" Backward ", 22, 2},
    {" Tag ", 32, 2},
    {" UnTag ", 38, 2},
    {" Expand ", 45, 2},
    {" Print ", 54, 2},
    {" Main Menu ", 62, 2},
    {" Help ", 74, 2},
}};

struct ListRow {
    int32_t Record = 0;
    std::string Name;
};

struct ListState {
    std::array<ListRow, kMaxRows> Rows;
    int Count = 0;        // rows in use
    int Highlighted = 1;  // 1 to Count
    BarRecord Bar;
    bool Leave = false;

    // Takes a row number from 1 to Count, not an array index; the range is not checked.
    ListRow& Row(int n) { return Rows[static_cast<size_t>(n - 1)]; }
};

// Rows 2 to Count follow row 1 in the walk.
void Refill(ListState& list) {
    ListRow& anchor = list.Row(1);
    LocatePlant(anchor.Name, anchor.Record);
    for (int n = 2; n <= list.Count; ++n) {
        // Each row starts as a copy of the row above and is then stepped once, so the rows must be
        // filled from top to bottom.
        ListRow& row = list.Row(n);
        row.Record = list.Row(n - 1).Record;
        row.Name = list.Row(n - 1).Name;
        StepPlant(kStepForward, row.Record, row.Name);
    }
}

// Row 1 steps one plant on, and the rows follow it.
void Scroll(ListState& list, int direction) {
    ListRow& anchor = list.Row(1);
    LocatePlant(anchor.Name, anchor.Record);
    StepPlant(direction, anchor.Record, anchor.Name);
    Refill(list);
}

// The highlight moves down until it reaches the last row. From there it stays put and the plants
// move under it when the book has more than fit: with 40 plants and the highlight on row 17, row
// 17 then shows the next plant. When all plants are already on the screen, the highlight goes
// round to row 1 instead.
void Forward(ListState& list) {
    if (list.Count <= 1) return;
    if (list.Highlighted < list.Count)
        ++list.Highlighted;
    else if (PlantCount() > list.Count)
        Scroll(list, kStepForward);
    else
        list.Highlighted = 1;
}

// The mirror of Forward: at row 1 the rows scroll back by one plant, or the highlight goes round
// to the last row when the whole book is shown.
void Backward(ListState& list) {
    if (list.Count <= 1) return;
    if (list.Highlighted > 1)
        --list.Highlighted;
    else if (PlantCount() > list.Count)
        Scroll(list, kStepBackward);
    else
        list.Highlighted = list.Count;
}

void DrawRows(ListState& list) {
    for (int n = 1; n <= list.Count; ++n) {
        const ListRow& row = list.Row(n);
        // Asked at each drawing rather than kept in the row, so a plant just tagged or untagged
        // shows its new marker on the next turn of the loop.
        bool tagged = IsTagged(row.Record);
        bool lit = n == list.Highlighted;
        std::string marker = lit ? (tagged ? " Tagged  <--> " : "          --> ")
                                 : (tagged ? " Tagged       " : std::string(kMarkerWidth, ' '));
        WriteAbsolute(kRowColumn, kFirstRowScreen + n - 1, ColourSlot(lit ? kSlotRowHighlighted : kSlotRow),
                      marker + FitLine(row.Name, static_cast<int>(kNameWidth)));
    }
}

void DrawListBar(ListState& list) {
    SelectWholeScreen();
    // The step is set to the selected entry before the topic number is taken, the same order the
    // entry form keeps.
    ScreenStep = static_cast<uint8_t>(list.Bar.Selected);
    HelpContext = HelpTopicNumber();
    DrawBar(list.Bar);
}

void Run(ListState& list, int entry) {
    // Bound before the entry runs, so it is the plant highlighted when the key came; Forward and
    // Backward work on the list itself and do not use it.
    ListRow& row = list.Row(list.Highlighted);
    switch (entry) {
        case kNotePad: EditNotePad(); break;
        case kForward: Forward(list); break;
        case kBackward: Backward(list); break;
        case kTag: ShowListOutcome(TagPlant(row.Record, row.Name)); break;
        case kUnTag: ShowListOutcome(UntagPlant(row.Record)); break;
        case kExpand: ExpandPlant(row.Record); break;
        case kPrint:
            if (UiHooks.PrintPlant) UiHooks.PrintPlant(row.Record);
            break;
        case kMainMenu: list.Leave = true; break;
        case kHelp:
            if (UiHooks.ShowHelp) UiHooks.ShowHelp();
            break;
        default: break;
    }
}

// A click on the bar gives its entry's letter; a click or a held button in
// the list's columns scrolls above and below the rows and highlights a row.
KeyCode MouseKey(ListState& list, KeyCode key) {
    int column = Mouse.Column, row = Mouse.Row;
    // Only a fresh click runs a bar entry; a button held down on the bar gives 0, so an entry is
    // not repeated by holding.
    if (row == 2) return key == Key::Click ? CharacterKey(BarLetterUnderMouse(list.Bar)) : 0;
    if (column < kListLeft || column > kListRight || row < 3) return 0;
    // Rows 3 and 4, above the first plant, scroll back, and repeat while the button is held.
    if (row < kFirstRowScreen) return 'B';
    if (row < kFirstRowScreen + list.Count) {
        // With the first row at screen row 5, a click on screen row 9 highlights row 5. The change
        // is made here, so 0 is returned and no entry runs.
        list.Highlighted = row - kFirstRowScreen + 1;
        return 0;
    }
    return 'F';
}

void HandleKey(ListState& list, KeyCode key) {
    if (key == Key::Click || key == Key::Held) key = MouseKey(list, key);
    if (key == Key::Up || key == Key::PgUp) key = 'F';
    if (key == Key::Down || key == Key::PgDn) key = 'B';
    switch (BarKey(list.Bar, key, {Key::Tab, Key::Right}, {Key::ShiftTab, Key::Left})) {
        case BarKeyAction::Run: Run(list, list.Bar.Selected); break;
        case BarKeyAction::Leave: list.Leave = true; break;
        case BarKeyAction::None: break;
    }
}

void FillAround(ListState& list, int32_t recordNumber) {
    list.Count = static_cast<int>(std::min<int32_t>(PlantCount(), kMaxRows));
    // The middle row, rounded up for an even count: 17 rows give row 9, 4 rows give row 2, and a
    // single plant gives row 1.
    list.Highlighted = (list.Count + 1) / 2;
    PlantRecord plant;
    // Read only for the plant's name, which the walk needs along with the record number; the texts
    // it returns are dropped.
    ReadPlant(plant, recordNumber);
    ListRow& anchor = list.Row(1);
    anchor.Record = recordNumber;
    anchor.Name = plant.PlantName;
    LocatePlant(anchor.Name, anchor.Record);
    // Row 1 is stepped back from the wanted plant by one less than the highlighted row, so that
    // Refill brings that plant to the highlight: for row 9, eight steps back here and eight
    // forward there.
    for (int n = 1; n < list.Highlighted; ++n) StepPlant(kStepBackward, anchor.Record, anchor.Name);
    Refill(list);
}

void ExpandFrame() {
    uint8_t a = ColourSlot(kSlotExpandFrame);
    auto piece = [a](int column, int row, FramePiece p) {
        WriteAbsolute(column, row, a, std::string(1, static_cast<char>(FrameChar(p, 2))));
    };
    for (int row = 1; row <= 22; ++row) WriteAbsolute(1, row, a, std::string(80, ' '));
    for (int row : {1, 7, 22}) WriteAbsolute(2, row, a, std::string(78, static_cast<char>(FrameChar(Horizontal, 2))));
    // The order of drawing matters: the verticals run through rows 7 and 22, and the corners and
    // tees written last replace the plain pieces where the lines meet.
    for (int row = 2; row <= 22; ++row) {
        piece(1, row, Vertical);
        piece(80, row, Vertical);
    }
    for (int row = 8; row <= 22; ++row) piece(51, row, Vertical);
    piece(1, 1, TopLeft);
    piece(80, 1, TopRight);
    piece(1, 22, BottomLeft);
    piece(80, 22, BottomRight);
    piece(1, 7, TeeRight);
    piece(80, 7, TeeLeft);
    piece(51, 7, TeeDown);
    piece(51, 22, TeeUp);
}

void ExpandContents(const PlantRecord& plant) {
    uint8_t label = ColourSlot(kSlotExpandFrame), value = ColourSlot(kSlotExpandValue);
    WriteAbsolute(5, 2, label, "  Recipe Name : ");
    WriteAbsolute(5, 3, label, "  Description : ");
    WriteAbsolute(5, 4, label, "         Zone : ");
    WriteAbsolute(5, 5, label, "     Category : ");
    const std::string* values[9] = {&plant.PlantName,     &plant.Description,   &plant.Zone,
                                    &plant.Categories[0], &plant.Categories[1], &plant.Categories[2],
                                    &plant.Categories[3], &plant.Categories[4], &plant.Categories[5]};
    // The same places as on the plant page, two rows higher.
    for (int n = 0; n < 9; ++n) {
        const FieldPlace& p = kPlantFieldPlaces[n];
        WriteAbsolute(p.Column, p.Row - 2, value, FitLine(*values[n], p.Width));
    }
    uint8_t text = ColourSlot(kSlotPageText);
    // Fourteen lines fill rows 8 to 21, between the dividing line on row 7 and the bottom of the
    // frame; longer texts are read through ViewText.
    for (int line = 1; line <= kExpandTextRows; ++line) {
        WriteAbsolute(3, 7 + line, text, FitLine(LineOf(ReferenceViewBuffer, line), kEditorLineWidth));
        WriteAbsolute(53, 7 + line, text, FitLine(LineOf(WorkTaskViewBuffer, line), 26));
    }
    WriteAbsolute(3, 7, label, " Reference ");
    WriteAbsolute(53, 7, label, " Work Task ");
    // Written over the start of the two titles just drawn, to show R and W in the bar's colour as
    // the keys to press.
    WriteAbsolute(3, 7, ColourSlot(kSlotBar), " R");
    WriteAbsolute(53, 7, ColourSlot(kSlotBar), " W");
}

}  // namespace

void ExpandPlant(int32_t recordNumber) {
    PushWindow("Expand");
    SelectWholeScreen();
    ExpandFrame();
    PlantRecord plant;
    // The buffers must be filled before ExpandContents, which takes both texts from them and not
    // from the record. Whatever they held before is replaced.
    CopyToViewBuffers(ReadPlant(plant, recordNumber));
    ExpandContents(plant);
    HelpLine("Press R or W to expand text window, ESC to Quit");
    while (true) {
        KeyCode key = KeyUpper(ReadKey());
        if (key == Key::Click) {
            // The two text titles open their texts; a click anywhere else closes.
            if (Mouse.Row == 7 && Mouse.Column >= 3 && Mouse.Column <= 16)
                key = 'R';
            else if (Mouse.Row == 7 && Mouse.Column >= 53 && Mouse.Column <= 66)
                key = 'W';
            else
                break;
        }
        // Other keys fall through and the loop waits again; only Esc or a click away from the
        // titles closes the view.
        if (key == Key::Esc) break;
        if (key == 'R') ViewText(ReferenceViewBuffer);
        if (key == 'W') ViewText(WorkTaskViewBuffer);
    }
    PopWindow();
}

std::span<const BarSpec> PlantListBar() { return kListBar; }

int32_t PlantList(int32_t recordNumber) {
    ListState list;
    // With no plants there is no row to highlight, and the caller's record goes back unchanged
    // before any window is opened.
    if (PlantCount() == 0) return recordNumber;
    list.Bar = MakeBar(kListBar, kForward);
    PushWindow("");
    // The screen is cleared first, so that no label of the menu bar shows
    // between the entries of the list's bar.
    SelectWholeScreen();
    ClearWindow();
    DrawFrame(FrameSpec{5, 4, 75, 22, 2, ColourSlot(kSlotPage),
                        Config.HelpBox ? "Press E to view highlighted Recipe" : ""});
    MainFrame(1);
    TitleBar("List of Plants");
    HelpLine("Use Cursor keys to move about, press <CR> to select");
    FillAround(list, PlantToShow(recordNumber));

    while (!list.Leave) {
        DrawRows(list);
        DrawListBar(list);
        HandleKey(list, KeyUpper(ReadKey()));
    }
    // Both ways out of the loop, the Main Menu entry and the leave key, end here, so the
    // highlighted plant becomes the current one in either case.
    const ListRow& chosen = list.Row(list.Highlighted);
    // Filling the rows ends its walk at the last row, so the chosen plant is located again before
    // the list closes.
    LocatePlant(chosen.Name, chosen.Record);
    PopWindow();
    return chosen.Record;
}
