/*
 * Runs the full-screen page on which the user pages through plants and views, tags, removes or
 * alters them. The mode picks a table of bar entries, and one loop then draws the bar, reads a key
 * and runs the entry it selects until Leave is set. PageState carries the shown plant through that
 * loop, while the two texts sit in the shared view buffers that the text entries open. Paging
 * relies on a walk position kept by the plant lists, so it has to be set on the shown plant before
 * the first step.
 */
#include "plants/view_page.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/plant_lists.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "common/menu_state.h"
#include "plants/entry_form.h"
#include "plants/plant_page.h"
#include "texts/editor.h"
#include "texts/text_features.h"
#include "ui/bar.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/list_outcome.h"
#include "ui/screen.h"

namespace {

enum class PageAction : uint8_t {
    NotePad, Forward, Backward, Tag, UnTag, Remove, Alterations, Print, MainMenu, Help, Reference, WorkTask,
};

// Keeps a label and its action together, so that a bar can be rearranged without a separate switch
// on positions.
struct PageEntry {
    BarSpec Spec;
    PageAction Action;
};

// Order matters: bar entry n, counted from 1, runs element n - 1, and MainMenuEntry in SettingOf
// counts the same way. The last two labels lie on the row 9 rule, each above its own text window.
constexpr std::array<PageEntry, 10> kViewBar{{
    {{" NotePad ", 2, 2}, PageAction::NotePad},
    {{" Forward ", 13, 2}, PageAction::Forward},
    {{" Backward ", 24, 2}, PageAction::Backward},
    {{" Tag ", 36, 2}, PageAction::Tag},
    {{" UnTag ", 42, 2}, PageAction::UnTag},
    {{" Print ", 51, 2}, PageAction::Print},
    {{" Main Menu ", 61, 2}, PageAction::MainMenu},
    {{" Help ", 74, 2}, PageAction::Help},
    {{" Reference ", 3, 9}, PageAction::Reference},
    {{" Work Task ", 53, 9}, PageAction::WorkTask},
}};

// The Remove bar's " Forward" and " Backward" have no trailing blank.
constexpr std::array<PageEntry, 9> kRemoveBar{{
    {{" NotePad ", 2, 2}, PageAction::NotePad},
    {{" Forward", 14, 2}, PageAction::Forward},
    {{" Backward", 26, 2}, PageAction::Backward},
    {{" Remove ", 39, 2}, PageAction::Remove},
    {{" Print ", 50, 2}, PageAction::Print},
    {{" Main Menu ", 61, 2}, PageAction::MainMenu},
    {{" Help ", 74, 2}, PageAction::Help},
    {{" Reference ", 3, 9}, PageAction::Reference},
    {{" Work Task ", 53, 9}, PageAction::WorkTask},
}};

// Alterations covers columns 36 to 48, the space that Tag and UnTag share on the view bar, so the
// entries after it keep their columns.
constexpr std::array<PageEntry, 9> kAlterBar{{
    {{" NotePad ", 2, 2}, PageAction::NotePad},
    {{" Forward ", 13, 2}, PageAction::Forward},
    {{" Backward ", 24, 2}, PageAction::Backward},
    {{" Alterations ", 36, 2}, PageAction::Alterations},
    {{" Print ", 51, 2}, PageAction::Print},
    {{" Main Menu ", 61, 2}, PageAction::MainMenu},
    {{" Help ", 74, 2}, PageAction::Help},
    {{" Reference ", 3, 9}, PageAction::Reference},
    {{" Work Task ", 53, 9}, PageAction::WorkTask},
}};

constexpr ColourRole kSlotTagMark = kColourTaggedMark, kSlotDebug = kColourMessageBox;

struct ModeSetting {
    std::span<const PageEntry> Entries;
    const char* Title;
    int MainMenuEntry;  // selected when the page opens
    uint8_t StepBase;   // added to the selected entry's number for ScreenStep
};

ModeSetting SettingOf(ViewPageMode mode) {
    switch (mode) {
        case ViewPageMode::Remove: return {kRemoveBar, "Select Plant to Remove", 6, 40};
        case ViewPageMode::Alter: return {kAlterBar, "Select Plant to Alter", 6, 60};
        case ViewPageMode::View: break;
    }
    // Main Menu is the seventh entry here but the sixth on the other two bars, which lack one
    // entry. An entry added before it shifts this number.
    return {kViewBar, "View Complete Plant", 7, 0};
}

struct PageState {
    ModeSetting Setting;
    int32_t Record = 0;
    // Passed with Record to each StepPlant call, which updates both; ShowPlant leaves it alone, so
    // other changes of plant must set it.
    std::string Name;
    PlantRecord Plant;
    BarRecord Bar;
    bool Leave = false;
};

// Reads the record again on each call, so page.Plant and the view buffers always belong to the
// same plant. Tagging, protection checks and the text entries then work from these copies.
void ShowPlant(PageState& page) {
    CopyToViewBuffers(ReadPlant(page.Plant, page.Record));
    SelectWholeScreen();
    ShowPlantFields(page.Plant, kSlotPage);
    ShowPlantTexts(ReferenceViewBuffer, WorkTaskViewBuffer);
    if (StartOptions.Debug) {
        uint8_t a = ColourSlot(kSlotDebug);
        // Three characters fill columns 2 to 4, between the frame and the labels that start at
        // column 5.
        WriteAbsolute(2, 4, a, page.Plant.Protected ? " X " : "   ");
        WriteAbsolute(2, 5, a, NumberText(page.Plant.InfoByte1, 3));
        WriteAbsolute(2, 6, a, NumberText(page.Plant.InfoByte2, 3));
    }
}

void DrawPageBar(PageState& page) {
    SelectWholeScreen();
    // Both forms are nine characters wide, so the blanks fully erase an earlier mark. The name
    // field ends at column 70, just before it.
    WriteAbsolute(71, 4, ColourSlot(kSlotTagMark), IsTagged(page.Record) ? " -Tagged-" : std::string(9, ' '));
    DrawBar(page.Bar);
    // The third entry gives step 3 in View, 43 in Remove and 63 in Alter. It is set before the
    // help topic is asked for.
    ScreenStep = static_cast<uint8_t>(page.Bar.Selected + page.Setting.StepBase);
    HelpContext = HelpTopicNumber();
}

void Step(PageState& page, int direction) {
    StepPlant(direction, page.Record, page.Name);
    ShowPlant(page);
}

void RemoveShownPlant(PageState& page) {
    if (page.Plant.Protected) {
        ShowMessage(kMsgProtectedDelete);
        return;
    }
    if (!AskYesNo("Remove this plant ?")) return;
    PleaseWaitOpen("Updating Database ...");
    // The tag and the Search List entry go first, while the record number still names this plant.
    if (IsTagged(page.Record)) (void)UntagPlant(page.Record);
    if (InSearchList(page.Record)) RemoveFromSearchList(page.Record);
    RemovePlant(page.Record);
    // RemovePlant leaves the walk one plant past the removed plant's
    // follower (in the Search List: on its last entry); one step back shows
    // the follower.
    StepPlant(kStepBackward, page.Record, page.Name);
    PleaseWaitClose(3);
    // With no plant left there is nothing to read; the loop in PlantViewPage then ends the page.
    if (PlantCount() > 0) ShowPlant(page);
}

void AlterShownPlant(PageState& page) {
    if (page.Plant.Protected) {
        ShowMessage(kMsgProtectedAlter);
        return;
    }
    page.Record = PlantEntryForm(page.Record, page.Record);
    ShowPlant(page);
    // Taken from the record just read again, so that the next step starts from the name as it is
    // now stored.
    page.Name = page.Plant.PlantName;
}

void Run(PageState& page, int entry) {
    // Entry numbers start at 1; anything outside the bar is ignored rather than used as an index.
    if (entry < 1 || entry > static_cast<int>(page.Setting.Entries.size())) return;
    switch (page.Setting.Entries[entry - 1].Action) {
        case PageAction::NotePad: EditNotePad(); break;
        case PageAction::Forward: Step(page, kStepForward); break;
        case PageAction::Backward: Step(page, kStepBackward); break;
        case PageAction::Tag: ShowListOutcome(TagPlant(page.Record, page.Plant.PlantName)); break;
        case PageAction::UnTag: ShowListOutcome(UntagPlant(page.Record)); break;
        case PageAction::Remove: RemoveShownPlant(page); break;
        case PageAction::Alterations: AlterShownPlant(page); break;
        case PageAction::Print:
            // The hook may be unset, in which case the entry does nothing.
            if (UiHooks.PrintPlant) UiHooks.PrintPlant(page.Record);
            break;
        case PageAction::MainMenu: page.Leave = true; break;
        case PageAction::Help:
            if (UiHooks.ShowHelp) UiHooks.ShowHelp();
            break;
        case PageAction::Reference: ViewText(ReferenceViewBuffer); break;
        case PageAction::WorkTask: ViewText(WorkTaskViewBuffer); break;
    }
}

void HandleKey(PageState& page, KeyCode key) {
    if (key == Key::Click) key = CharacterKey(BarLetterUnderMouse(page.Bar));
    // Page keys become the first letters of Forward and Backward, so they take the same path
    // through BarKey as typed letters.
    if (key == Key::PgUp) key = 'F';
    if (key == Key::PgDn) key = 'B';
    switch (BarKey(page.Bar, key, {Key::Tab, Key::Down, Key::Right}, {Key::ShiftTab, Key::Up, Key::Left})) {
        case BarKeyAction::Run: Run(page, page.Bar.Selected); break;
        case BarKeyAction::Leave: page.Leave = true; break;
        case BarKeyAction::None: break;
    }
}

}  // namespace

int32_t PlantToShow(int32_t recordNumber) {
    if (PlantInBook(recordNumber)) return recordNumber;
    int32_t first = 0;
    std::string name;
    FirstPlant(first, name);
    return first;
}

std::vector<BarSpec> ViewPageBar(ViewPageMode mode) {
    std::vector<BarSpec> specs;
    // Keeps the table's order, on which Run depends to turn a bar position back into an action.
    for (const PageEntry& e : SettingOf(mode).Entries) specs.push_back(e.Spec);
    return specs;
}

int32_t PlantViewPage(ViewPageMode mode, int32_t recordNumber) {
    PageState page;
    page.Setting = SettingOf(mode);
    page.Bar = MakeBar(ViewPageBar(mode), page.Setting.MainMenuEntry);
    page.Record = PlantToShow(recordNumber);

    PushWindow("");
    SelectWholeScreen();
    ClearWindow();
    MainFrame(1);
    TitleBar(page.Setting.Title);
    DrawPlantPageFrame();
    HelpLine("Press R or W to explode text windows");
    ShowPlant(page);
    page.Name = page.Plant.PlantName;
    // Paging starts from the plant shown, wherever the walk was left.
    LocatePlant(page.Name, page.Record);

    while (!page.Leave) {
        DrawPageBar(page);
        HandleKey(page, KeyUpper(ReadKey()));
        // Checked after every key, because a removal may have taken the last plant and the next
        // round would draw a page without one.
        if (PlantCount() == 0) page.Leave = true;
    }
    PopWindow();
    return page.Record;
}

int32_t ViewPlants(int32_t currentPlant) { return PlantViewPage(ViewPageMode::View, currentPlant); }
int32_t RemovePlantPage(int32_t currentPlant) { return PlantViewPage(ViewPageMode::Remove, currentPlant); }
int32_t AlterPlantPage(int32_t currentPlant) { return PlantViewPage(ViewPageMode::Alter, currentPlant); }
