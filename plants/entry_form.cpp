#include "plants/entry_form.h"

#include <algorithm>
#include <string>

#include "book/book.h"
#include "book/replace_plant.h"
#include "common/config.h"
#include "common/display_form.h"
#include "common/menu_state.h"
#include "plants/entry_panes.h"
#include "plants/plant_page.h"
#include "texts/editor.h"
#include "texts/text_features.h"
#include "ui/bar.h"
#include "ui/dialogs.h"
#include "ui/field_input.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr int kEntryPlantName = 6, kEntryCount = 8;
constexpr int kAlterStepOffset = 50;
constexpr uint32_t kPleaseWaitSeconds = 3;

enum FormEntry { kNotePad = 1, kClear, kSave, kMainMenu, kHelp, kPlantName, kReference, kWorkTask };

const BarSpec kNewBar[kEntryCount] = {
    {" NotePad ", 2, 2},      {" Clear Slate ", 19, 2}, {" Save ", 39, 2},      {" Main Menu ", 55, 2},
    {" Help ", 74, 2},        {" Plant Name : ", 7, 4}, {" Reference ", 3, 9}, {" Work Task ", 53, 9},
};
const BarSpec kAlterBar[kEntryCount] = {
    {" NotePad ", 2, 2},      {" Clear Changes ", 19, 2}, {" Save ", 39, 2},      {" Main Menu ", 55, 2},
    {" Help ", 74, 2},        {" Plant Name : ", 7, 4},   {" Reference ", 3, 9}, {" Work Task ", 53, 9},
};

struct EntryFormState {
    bool Alter = false;
    int32_t AlterRecord = 0;
    int32_t ReturnRecord = 0;
    PlantRecord Plant;  // the form record, fields in display form
    PlantTexts Stored;  // Alter: the plant's texts as read from the book
    EditorBuffer* Reference = nullptr;
    EditorBuffer* WorkTask = nullptr;
    BarRecord Bar;
    uint8_t CurrentPane = 1;
    bool Leave = false;
};

const int kFieldWidths[kEntryPaneCount] = {50, 50, 20, 16, 16, 16, 16, 16, 16};

// Every field of the form record at its width in display form.
void BringToDisplayForm(PlantRecord& plant) {
    for (int pane = 1; pane <= kEntryPaneCount; ++pane) {
        std::string& field = PaneField(plant, pane);
        field = ToDisplayForm(field, kFieldWidths[pane - 1]);
    }
}

PlantRecord WorkingPlant() {
    RecordImage image{};
    std::copy(Config.WorkingPlant.begin(), Config.WorkingPlant.end(), image.begin());
    PlantRecord plant = PlantRecordFromImage(image, false);
    BringToDisplayForm(plant);
    return plant;
}

void KeepWorkingPlant(const PlantRecord& plant) {
    RecordImage image = PlantRecordImage(plant, false);
    std::copy(image.begin(), image.end(), Config.WorkingPlant.begin());
}

// The form record as the New Plant form keeps it from one opening (and one
// run) to the next.
void KeepForm(const EntryFormState& f) {
    if (!f.Alter) KeepWorkingPlant(f.Plant);
}

// The record of the open New mode form. Alt S and Alt Q save the settings from
// inside any field, so what is typed there must reach the working plant first.
const PlantRecord* OpenWorkingForm = nullptr;

struct WorkingFormOpen {
    explicit WorkingFormOpen(const EntryFormState& f) {
        if (!f.Alter) OpenWorkingForm = &f.Plant;
    }
    ~WorkingFormOpen() { OpenWorkingForm = nullptr; }
    WorkingFormOpen(const WorkingFormOpen&) = delete;
    WorkingFormOpen& operator=(const WorkingFormOpen&) = delete;
};

void ShowForm(const EntryFormState& f) {
    ShowPlantFields(f.Plant, kSlotPage);
    ShowPlantTexts(*f.Reference, *f.WorkTask);
}

// The plant to alter into the form record and the view buffers.
void ReadAlteredPlant(EntryFormState& f) {
    f.Stored = ReadPlant(f.Plant, f.AlterRecord);
    BringToDisplayForm(f.Plant);
    CopyToViewBuffers(f.Stored);
}

void ResetForm(EntryFormState& f) {
    if (f.Alter) {
        ReadAlteredPlant(f);
    } else {
        EmptyWorkingPlant();
        f.Plant = WorkingPlant();
    }
    ShowForm(f);
    SetUpPanes(kEntryPaneCount, ColourSlot(kSlotPaneField));
    f.CurrentPane = 1;
}

bool NameBlank(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c == FillCharByte || c == ' '; });
}

// A name or category starts its index key, and a key that starts above
// character 126 would sort past the index's end: such a field is refused at
// the save rather than stored without its first letter. Gives the letter,
// or 0 for a field that may be stored.
char UnsortableStart(const std::string& field) {
    if (field.empty() || field[0] == FillCharByte || KeyStartSortable(field)) return '\0';
    return field[0];
}

// The message for the first field that may not be stored, its help the
// field's own (the Plant Name entry's panes); false when none.
bool RefuseUnsortableStart(const EntryFormState& f) {
    ScreenStep = static_cast<uint8_t>(kEntryPlantName + (f.Alter ? kAlterStepOffset : 0));
    const std::string helpKey = HelpTopicNumber();
    if (char c = UnsortableStart(f.Plant.PlantName)) {
        ShowMessageText(helpKey + "N", "Name can not begin with " + std::string(1, c));
        return true;
    }
    for (const std::string& category : f.Plant.Categories)
        if (char c = UnsortableStart(category)) {
            ShowMessageText(helpKey + "C", "Category can not begin with " + std::string(1, c));
            return true;
        }
    return false;
}

// The checks before either save; false when the save goes no further.
bool SaveAllowed(EntryFormState& f, const std::string& question) {
    f.Bar.Selected = kEntryPlantName;
    if (NameBlank(f.Plant.PlantName)) {
        ShowMessage(kMsgNameBlank);
        return false;
    }
    if (RefuseUnsortableStart(f)) return false;
    if (!AskYesNo(question)) return false;
    // Other programs share the drive: the space measured at the last add may
    // be gone, and a write that fails ends the program with the form unsaved.
    MeasureDiskSpace(BookSlot[1].Path);
    if (!DiskSpaceOk) {
        ShowMessage(kMsgNoSpaceForPlants);
        return false;
    }
    return true;
}

void SaveNewPlant(EntryFormState& f) {
    if (!SaveAllowed(f, "Save new plant ?")) return;
    PleaseWaitOpen("Updating Tendril ...");
    PlantRecord plant = f.Plant;
    f.ReturnRecord = AddPlant(1, plant, PlantTexts{TextOfBuffer(*f.Reference), TextOfBuffer(*f.WorkTask)});
    // The plant is in the book: the working plant is emptied at once, so that
    // files saved while the box stands (a hangup) do not keep it for the
    // next New Plant as well. The form is drawn empty once the box is gone.
    EmptyWorkingPlant();
    f.Plant = WorkingPlant();
    PleaseWaitClose(kPleaseWaitSeconds);
    ResetForm(f);
}

void SaveAlteredPlant(EntryFormState& f) {
    if (!SaveAllowed(f, "Save altered plant ?")) return;
    PleaseWaitOpen("Updating Tendril ...");
    PlantRecord plant = f.Plant;
    // A text the user left as shown is stored again exactly as it was read.
    const PlantTexts texts{EditedText(f.Stored.Reference, *f.Reference), EditedText(f.Stored.WorkTask, *f.WorkTask)};
    f.ReturnRecord = ReplacePlant(f.AlterRecord, plant, texts);
    PleaseWaitClose(kPleaseWaitSeconds);
    f.Leave = true;
}

void RunEntry(EntryFormState& f, int entry) {
    switch (entry) {
        case kNotePad: EditNotePad(); break;
        case kClear:
            if (AskYesNo(f.Bar.Entries[kClear - 1].Label + "?")) ResetForm(f);
            break;
        case kSave:
            if (f.Alter)
                SaveAlteredPlant(f);
            else
                SaveNewPlant(f);
            break;
        case kMainMenu: f.Leave = true; break;
        case kHelp:
            if (UiHooks.ShowHelp) UiHooks.ShowHelp();
            break;
        case kPlantName:
            RunEntryPanes(f.Plant, f.CurrentPane);
            KeepForm(f);
            break;
        case kReference:
            EditText(*f.Reference);
            ShowPlantTexts(*f.Reference, *f.WorkTask);
            break;
        case kWorkTask:
            EditText(*f.WorkTask);
            TidyWorkTaskLines(*f.WorkTask);
            ShowPlantTexts(*f.Reference, *f.WorkTask);
            break;
        default: break;
    }
}

// A click on an entry (from its column to its column plus its label's
// length) stands for its hot letter; elsewhere for nothing.
KeyCode ClickedLetter(const EntryFormState& f) {
    int n = BarEntryAt(f.Bar.Entries, Mouse.Column, Mouse.Row);
    if (n == 0) n = BarEntryAt(f.Bar.Entries, Mouse.Column - 1, Mouse.Row);
    return n == 0 ? KeyCode{0} : CharacterKey(HotLetter(f.Bar.Entries[static_cast<size_t>(n - 1)]));
}

void OpenForm(EntryFormState& f) {
    PushWindow("");
    SetUpPanes(kEntryPaneCount, ColourSlot(kSlotPaneField));
    f.Bar.Selected = kEntryPlantName;
    f.CurrentPane = 1;
    WriteAbsolute(12, 2, 0, std::string(61, ' '));
    if (f.Alter) {
        ReadAlteredPlant(f);
        TitleBar("Alter existing Plant");
    } else {
        SelectWholeScreen();
        ClearWindow();
        MainFrame(1);
        DrawPlantPageFrame();
        f.Plant = WorkingPlant();
        TitleBar("Enter New Plant");
    }
    ShowForm(f);
}

// Blanks put in at a column of a line, unless the line's end has no room for
// them: the tidying never pushes text off a line.
void InsertBlanksIfRoom(std::string& line, size_t at, size_t count) {
    if (line.find_last_not_of(' ') + 1 + count > line.size()) return;
    line.insert(at, count, ' ');
}

}  // namespace

void KeepOpenWorkingPlant() {
    if (OpenWorkingForm) KeepWorkingPlant(*OpenWorkingForm);
}

void EmptyWorkingPlant() {
    PlantRecord empty;
    BringToDisplayForm(empty);
    KeepWorkingPlant(empty);
    ClearBuffer(NewReferenceBuffer);
    ClearBuffer(NewWorkTaskBuffer);
}

void TidyWorkTaskLines(EditorBuffer& workTask) {
    const int last = LastUsedLine(workTask);
    for (int n = 1; n <= last; ++n) {
        std::string line = LineOf(workTask, n);
        const bool monthLine =
            std::find(MonthLabels.begin(), MonthLabels.end(), line.substr(0, 4)) != MonthLabels.end();
        if (monthLine) {
            if (line.size() > 4 && line[4] != ' ') InsertBlanksIfRoom(line, 4, 1);
        } else if (line.substr(0, 5) != std::string(5, ' ')) {
            InsertBlanksIfRoom(line, 0, 5);
        }
        SetLine(workTask, n, line);
    }
}

std::span<const BarSpec> EntryFormBar(bool alter) { return alter ? std::span(kAlterBar) : std::span(kNewBar); }

int32_t PlantEntryForm(int32_t alterRecord, int32_t currentRecord) {
    EntryFormState f;
    f.Alter = alterRecord != 0;
    f.AlterRecord = alterRecord;
    f.ReturnRecord = currentRecord;
    f.Reference = f.Alter ? &ReferenceViewBuffer : &NewReferenceBuffer;
    f.WorkTask = f.Alter ? &WorkTaskViewBuffer : &NewWorkTaskBuffer;
    f.Bar = MakeBar(EntryFormBar(f.Alter), kEntryPlantName);
    const WorkingFormOpen open(f);
    OpenForm(f);
    while (!f.Leave) {
        ScreenStep = static_cast<uint8_t>(f.Bar.Selected + (f.Alter ? kAlterStepOffset : 0));
        SelectWholeScreen();
        DrawBar(f.Bar);
        HelpContext = HelpTopicNumber();
        HelpLine("Press R or W to explode text windows, P to enter Plant Name");
        KeyCode key = KeyUpper(ReadKey());
        if (key == Key::Click) key = ClickedLetter(f);
        switch (BarKey(f.Bar, key, {Key::Tab, Key::Down, Key::Right}, {Key::Up, Key::Left})) {
            case BarKeyAction::Run:
                // A letter runs its entry before the bar is drawn again: its
                // context first, so the panes it opens carry that entry's.
                // Help keeps the entry selected when the key came, the one
                // asked about.
                if (f.Bar.Selected != kHelp) {
                    ScreenStep = static_cast<uint8_t>(f.Bar.Selected + (f.Alter ? kAlterStepOffset : 0));
                    HelpContext = HelpTopicNumber();
                }
                RunEntry(f, f.Bar.Selected);
                break;
            case BarKeyAction::Leave: f.Leave = true; break;
            case BarKeyAction::None: break;
        }
    }
    KeepForm(f);
    PopWindow();
    return f.ReturnRecord;
}

int32_t NewPlantForm(int32_t currentPlant) { return PlantEntryForm(0, currentPlant); }
