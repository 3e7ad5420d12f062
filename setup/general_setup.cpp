/*
 * Draws a menu of seven settings items and runs the dialog behind the chosen one. The loop in
 * GeneralSetup reads a key, moves the bar or calls RunSetupItem, which sets HelpContext and calls
 * through the item table. The dialogs work on the global Config: most write it once a choice is
 * accepted, while the cursor dialog edits it as the keys come in. Four dialogs open the same
 * window through OpenSetupDialog, and the three of these that take arrow keys turn mouse clicks
 * into keys first. A window pushed here is popped when its dialog or the menu ends.
 */
#include "setup/general_setup.h"

#include <algorithm>

#include "book/book.h"
#include "book/book_files.h"
#include "common/config.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "ui/bar.h"
#include "ui/dialogs.h"
#include "ui/field_input.h"
#include "ui/keys.h"
#include "ui/screen.h"

// Grid cells count from 1, so cell n shows element n - 1. The drawing loop, the click test and the
// arrow key wraps have the length 20 and the four columns written into them, so a change of length
// has to reach them too.
const uint8_t kPointerCandidates[20] = {2, 3, 4, 5, 6, 13, 14, 15, 42, 43, 240, 232, 1, 249, 254, 8, 9, 29, 24, 178};

namespace {

constexpr ColourRole kSlotFrame = kColourFrame, kSlotLabel = kColourScreenLabel, kSlotField = kColourInputField;
constexpr ColourRole kSlotReport = kColourReport, kSlotValue = kColourFrame;
constexpr char kEsc = 27;
constexpr int kMaxTone = 7000, kToneStep = 100;
// Fixed attributes that do not go through ColourSlot, unlike the rest of the grid.
constexpr uint8_t kPointerSelected = 0x4E, kPointerOther = 0x0E;

struct SetupItem {
    const char* label;
    const char* help;
    void (*dialog)();
};

// The position in this table is the item's number: item 3 is drawn on row 16, has the help context
// U3 and calls BeeperToneDialog. Inserting or moving a line renumbers the help contexts, and the
// menu frame has rows for just seven items.
const SetupItem kSetupItems[7] = {
    {" Help Level      ", "Beginner or Experienced user?", &HelpLevelDialog},
    {" Printer Control ", "Download a set-up string to your printer", &PrinterControlDialog},
    {" Beeper Tone     ", "Turn off or change the beeper pitch", &BeeperToneDialog},
    {" Cursor Size     ", "Make your cursor big or little", &CursorSizeDialog},
    {" Mouse Pointer   ", "Need a new look for your Mouse?", &MousePointerDialog},
    {" Database Stats  ", "How full is your disk?", &DatabaseStatsDialog},
    {" Form Feed       ", "Add a form feed to your printer requests", &FormFeedDialog},
};

// The edges belong to the rectangle: with 1, 4, 49, 22 a click on the frame itself, say in column
// 49, still counts as inside.
bool Outside(int c1, int r1, int c2, int r2) {
    return Mouse.Column < c1 || Mouse.Column > c2 || Mouse.Row < r1 || Mouse.Row > r2;
}

// Columns 33 to 38 are the six characters of "[ OK ]" as OpenSetupDialog draws them on row 22.
// Move the text and this test together.
bool OnOkButton() { return Mouse.MousePresent && Mouse.Row == 22 && Mouse.Column >= 33 && Mouse.Column <= 38; }

// The window of dialogs 3 to 6; positions in them are screen positions.
void OpenSetupDialog(const std::string& title) {
    // The window stays pushed on return, so the calling dialog has to end with PopWindow on every
    // way out. The star is added to the context RunSetupItem has set, which gives U3* for the
    // beeper dialog.
    PushWindow(HelpContext + "*");
    DrawFrame(FrameSpec{1, 4, 49, 22, 1, ColourSlot(kSlotFrame), title});
    if (Mouse.MousePresent) WriteAbsolute(33, 22, ColourSlot(kSlotFrame), "[ OK ]");
    SelectWholeScreen();
}

void Label(int column, int row, const std::string& text) { WriteAbsolute(column, row, ColourSlot(kSlotLabel), text); }

// A click in a dialog window turned into the key it stands for (0: none).
KeyCode DialogWindowClick() {
    // A click outside the window cancels and one on the button accepts. The 0 for other places
    // leaves the meaning to the dialog, which reads Mouse itself.
    if (Outside(1, 4, 49, 22)) return Key::Esc;
    if (OnOkButton()) return Key::Enter;
    return 0;
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// Steps through 0 to highest and round again: with highest 7, 6 gives 7 and 7 gives 0. A value
// already above highest also goes to 0.
uint8_t WrapUp(uint8_t value, uint8_t highest) { return value >= highest ? 0 : static_cast<uint8_t>(value + 1); }
// The counterpart of WrapUp: with highest 7, 0 gives 7 and 7 gives 6. A stored value above the
// range, such as 12, comes back into it as 7.
uint8_t WrapDown(uint8_t value, uint8_t highest) {
    return value == 0 || value > highest ? highest : static_cast<uint8_t>(value - 1);
}

// Four cells to a row, 10 columns and 3 rows apart. Cell 6 has (6 - 1) % 4 = 1 and (6 - 1) / 4 =
// 1, so it stands at column 20, row 10; cell 20 stands at column 40, row 19.
void PointerCellPlace(int cell, int& column, int& row) {
    column = 10 + 10 * ((cell - 1) % 4);
    row = 7 + 3 * ((cell - 1) / 4);
}

void DrawPointerGrid(int selected) {
    std::string blank(47, ' ');
    // Clears the inside of the window first, since the box round the cell selected before would
    // otherwise stay on the screen.
    for (int r = 5; r <= 21; ++r) WriteAbsolute(2, r, ColourSlot(kSlotFrame), blank);
    for (int cell = 1; cell <= 20; ++cell) {
        int c = 0, r = 0;
        PointerCellPlace(cell, c, r);
        if (cell == selected) {
            const uint8_t a = ColourSlot(kSlotLabel);
            auto piece = [](FramePiece p) { return std::string(1, static_cast<char>(FrameChar(p, 1))); };
            std::string horizontal(3, static_cast<char>(FrameChar(Horizontal, 1)));
            WriteAbsolute(c - 2, r - 1, a, piece(TopLeft) + horizontal + piece(TopRight));
            WriteAbsolute(c - 2, r, a, piece(Vertical) + "   " + piece(Vertical));
            WriteAbsolute(c - 2, r + 1, a, piece(BottomLeft) + horizontal + piece(BottomRight));
        }
        // Written after the box, whose middle row puts three blanks over this very position.
        WriteAbsolute(c, r, cell == selected ? kPointerSelected : kPointerOther,
                      std::string(1, static_cast<char>(kPointerCandidates[cell - 1])));
    }
}

void RunSetupItem(int item) {
    // Set here as well as in the menu loop, because a letter key runs an item without passing the
    // top of the loop, and the dialog builds its own help context from this one.
    HelpContext = "U" + std::to_string(item);
    kSetupItems[item - 1].dialog();
}

}  // namespace

std::vector<std::string> SetupItemLabels() {
    std::vector<std::string> labels;
    for (const SetupItem& item : kSetupItems) labels.push_back(item.label);
    return labels;
}

void GeneralSetup() {
    PushWindow(HelpContext);
    DrawFrame(FrameSpec{57, 13, 77, 21, 1, ColourSlot(kSlotFrame), ""});
    BarRecord bar;
    const std::vector<std::string> labels = SetupItemLabels();
    // Items 1 to 7 land on rows 14 to 20, between the frame's edges on rows 13 and 21.
    for (size_t n = 1; n <= labels.size(); ++n)
        bar.Entries.push_back(MenuBarEntry{labels[n - 1], 1, 59, static_cast<uint8_t>(13 + n)});
    bar.Selected = 1;
    for (;;) {
        SelectWholeScreen();
        HelpContext = "U" + std::to_string(bar.Selected);
        HelpLine(kSetupItems[bar.Selected - 1].help);
        DrawBar(bar);
        KeyCode k = KeyUpper(ReadKey());
        if (k == Key::Click) {
            // A result of 0, from a click outside the frame or on no entry, closes the menu. A
            // click on another entry moves the bar to it, and a click on the entry under the bar
            // runs it.
            int hit = Outside(57, 13, 77, 21) ? 0 : BarEntryAt(bar.Entries, Mouse.Column, Mouse.Row);
            if (hit == 0) break;
            if (hit == bar.Selected)
                RunSetupItem(hit);
            else
                bar.Selected = hit;
        } else if (k == Key::Up) {
            StepBar(bar, -1);
        } else if (k == Key::Down) {
            StepBar(bar, 1);
        } else if (k == Key::Enter) {
            RunSetupItem(bar.Selected);
        } else if (k == Key::Esc) {
            break;
        } else if (k >= 'A' && k <= 'Z') {
            // KeyUpper has already raised the letter, so small letters work too. With no entry for
            // the letter the result is 0 and the key does nothing.
            if (int n = FirstEntryWithLetter(bar.Entries, static_cast<char>(k))) {
                bar.Selected = n;
                // Shows the bar on its new entry before the dialog opens; the draw at the top of
                // the loop comes after the dialog has ended.
                DrawBar(bar);
                RunSetupItem(n);
            }
        }
    }
    PopWindow();
}

void HelpLevelDialog() {
    Config.HelpBox = ChooseOption(Config.HelpBox, "Help Box messages are " + OnOff(Config.HelpBox), "Change to:",
                                  "ON", "OFF");
}

void FormFeedDialog() {
    Config.FormFeed = ChooseOption(Config.FormFeed, "Form Feed is " + OnOff(Config.FormFeed), "Change to : ",
                                   "ON", "OFF");
}

std::string PrinterCodeShown(const std::string& code) {
    std::string shown = code;
    std::replace(shown.begin(), shown.end(), kEsc, '\\');
    return shown;
}

// One character replaces one character, so "\E" becomes ESC and E and the length stays the same.
// Every backslash turns into ESC. The cut to kPrinterCodeMax is made last and leaves shorter codes
// as they are.
std::string PrinterCodeStored(const std::string& shown) {
    std::string code = shown;
    std::replace(code.begin(), code.end(), '\\', kEsc);
    return code.substr(0, kPrinterCodeMax);
}

void PrinterControlDialog() {
    PushWindow(HelpContext + "*");
    DrawFrame(FrameSpec{7, 6, 45, 10, 1, ColourSlot(kSlotReport), "Printer Control Code"});
    SelectWholeScreen();
    SetUpPanes(1, ColourSlot(kSlotField));
    std::string field = ToDisplayForm(PrinterCodeShown(Config.PrinterCode), static_cast<int>(kPrinterCodeMax));
    for (;;) {
        uint8_t next = FieldInput(field, 12, 8, static_cast<int>(kPrinterCodeMax), 1, 0);
        if (next == kNextPaneEsc) break;
        // Leaving the field in another way than Enter or Esc puts the user back into it with the
        // text as it stands.
        if (next != kNextPaneEnter) continue;
        std::string text = FromDisplayForm(field, false);
        if (AskYesNo(" Accept Printer Control Code : " + (text.empty() ? std::string("<empty>") : text))) {
            // Kept without trailing blanks, as a code read from the file is;
            // the file holds it padded to 30 characters.
            Config.PrinterCode = PrinterCodeStored(text);
            break;
        }
        // After a No the typed text goes back into the field, so that editing goes on from it and
        // not from the stored code.
        field = ToDisplayForm(text, static_cast<int>(kPrinterCodeMax));
    }
    PopWindow();
}

void BeeperToneDialog() {
    OpenSetupDialog(" Set Beeper Tone ");
    HelpLine("Use Arrow Keys to change Beeper Tone,  <CR> to accept");
    Label(11, 12, "Current Tone is       mHz");
    WriteAbsolute(27, 12, ColourSlot(kSlotValue), NumberText(Config.BeeperTone, 4));
    Label(11, 14, "   Change to  > ");
    Label(6, 20, "       0 mHz will turn off sound");
    plat::Backend& speaker = plat::Current();
    // The new tone is held here until it is accepted, so Esc or a No leaves Config.BeeperTone as
    // it was.
    int32_t tone = Config.BeeperTone;
    bool sounding = false;
    for (;;) {
        Label(6, 8, sounding ? std::string(39, ' ') : "Press Space Bar to turn on beeper tone ");
        Label(6, 9, sounding ? "Press Space Bar to turn off beeper tone" : std::string(39, ' '));
        WriteAbsolute(27, 14, ColourSlot(kSlotValue), NumberText(tone, 4));
        KeyCode k = ReadKey();
        if (k == Key::Click) {
            KeyCode hit = DialogWindowClick();
            // Elsewhere in the window the upper part, down to row 13, raises the tone and the rows
            // below lower it.
            k = hit ? hit : (Mouse.Row >= 4 && Mouse.Row <= 13 ? Key::Up : Key::Down);
        }
        if (k == Key::Up || k == Key::Left) {
            // A step that would pass kMaxTone is not taken: going up from 880 the tone stops at
            // 6980, since 7080 is above 7000.
            if (tone + kToneStep <= kMaxTone) tone += kToneStep;
        } else if (k == Key::Right || k == Key::Down) {
            // A tone that is no whole number of steps (such as the shipped
            // 880) ends its way down at 0, so that the sound can be turned off.
            if (tone >= kToneStep) tone -= kToneStep;
            else if (tone > 0) tone = 0;
        } else if (k == ' ') {
            sounding = !sounding;
        } else if (k == Key::Enter) {
            // The speaker plays on until told otherwise, so it is silenced before the question;
            // Esc does the same before leaving.
            speaker.Sound(0);
            if (AskYesNo("Accept current beep frequency")) Config.BeeperTone = tone;
            break;
        } else if (k == Key::Esc) {
            speaker.Sound(0);
            break;
        } else {
            // Other keys change nothing, so the speaker is left as it is.
            continue;
        }
        // Runs after every change, so a new tone is heard at once while the sound is on. Tone 0
        // turns the speaker off even then.
        speaker.Sound(sounding && tone > 0 ? static_cast<unsigned>(tone) : 0);
    }
    PopWindow();
}

void CursorSizeDialog() {
    OpenSetupDialog(" Set Cursor Size ");
    HelpLine("Use Arrow Keys to change Cursor Size,  <CR> to Accept");
    // The keys below write straight into Config, so the values at entry are kept for a No at the
    // end to put back.
    const uint8_t startWas = Config.CursorStart, endWas = Config.CursorEnd;
    const uint8_t highest = ScreenSegment == 0xB000 ? 13 : 7;
    Label(9, 10, "  Current Setting >> ");
    WriteAbsolute(30, 10, ColourSlot(kSlotLabel), NumberText(startWas, 2));
    WriteAbsolute(33, 10, ColourSlot(kSlotLabel), NumberText(endWas, 2));
    Label(9, 12, "        Change to >> ");
    for (;;) {
        WriteAbsolute(30, 12, ColourSlot(kSlotValue), NumberText(Config.CursorStart, 2));
        WriteAbsolute(33, 12, ColourSlot(kSlotValue), NumberText(Config.CursorEnd, 2));
        Label(26, 14, "X");
        GotoXY(26, 14);
        CursorOn();
        KeyCode k = ReadKey();
        if (k == Key::Click) {
            KeyCode hit = DialogWindowClick();
            // The window works as four quarters: the left half changes the start line and the
            // right half the end line, the upper half raises the number and the lower half reduces
            // it.
            bool right = Mouse.Column >= 26;
            if (hit)
                k = hit;
            else if (Mouse.Row <= 13)
                k = right ? Key::Up : Key::Down;
            else
                k = right ? Key::Left : Key::Right;
        }
        if (k == Key::Down)
            Config.CursorStart = WrapUp(Config.CursorStart, highest);
        else if (k == Key::Right)
            Config.CursorStart = WrapDown(Config.CursorStart, highest);
        else if (k == Key::Up)
            Config.CursorEnd = WrapUp(Config.CursorEnd, highest);
        else if (k == Key::Left)
            Config.CursorEnd = WrapDown(Config.CursorEnd, highest);
        else if (k == Key::Enter) {
            if (!AskYesNo("Accept current Cursor")) {
                Config.CursorStart = startWas;
                Config.CursorEnd = endWas;
            }
            break;
        } else if (k == Key::Esc) {
            break;
        }
    }
    PopWindow();
}

void MousePointerDialog() {
    // Left before any window is pushed, so there is none to pop.
    if (!Mouse.MousePresent) {
        ShowMessage(kMsgMouseNotActive);
        return;
    }
    OpenSetupDialog(" Set Mouse Pointer ");
    HelpLine("Use Mouse to select new pointer, Click [ OK ] to accept");
    const uint8_t* found = std::find(std::begin(kPointerCandidates), std::end(kPointerCandidates), Config.PointerChar);
    // A pointer character that is not among the candidates starts the selection on cell 1.
    int selected = found == std::end(kPointerCandidates) ? 1 : static_cast<int>(found - kPointerCandidates) + 1;
    for (;;) {
        DrawPointerGrid(selected);
        KeyCode k = ReadKey();
        if (k == Key::Click) {
            KeyCode hit = DialogWindowClick();
            if (!hit) {
                for (int cell = 1; cell <= 20; ++cell) {
                    int c = 0, r = 0;
                    PointerCellPlace(cell, c, r);
                    // The click has to hit the character itself; one beside it leaves the
                    // selection as it is.
                    if (Mouse.Column == c && Mouse.Row == r) selected = cell;
                }
                continue;
            }
            k = hit;
        }
        if (k == Key::Left) {
            selected = selected == 1 ? 20 : selected - 1;
        } else if (k == Key::Right) {
            selected = selected == 20 ? 1 : selected + 1;
        } else if (k == Key::Up) {
            // Up and Down stay in their column and wrap: up from cell 3 goes to 19, and down from
            // 19 goes back to 3.
            selected = selected <= 4 ? selected + 16 : selected - 4;
        } else if (k == Key::Down) {
            selected = selected > 16 ? selected - 16 : selected + 4;
        } else if (k == Key::Enter) {
            uint8_t c = kPointerCandidates[selected - 1];
            // A No returns to the grid with the selection kept, while Esc leaves with the old
            // pointer.
            if (AskYesNo(" Set new mouse pointer as : " + std::string(1, static_cast<char>(c)))) {
                Config.PointerChar = c;
                InitMouse();
                break;
            }
        } else if (k == Key::Esc) {
            break;
        }
    }
    PopWindow();
}

std::string GroupedNumber(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come make whole groups of three: for 1234567
        // that is before the 2 and the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    // The sign is added after the grouping so that it does not count as a digit. Results longer
    // than 10 characters are returned whole.
    if (value < 0) grouped = "-" + grouped;
    if (grouped.size() < 10) grouped = std::string(10 - grouped.size(), ' ') + grouped;
    return grouped;
}

DatabaseStatsRecord CurrentDatabaseStats() {
    DatabaseStatsRecord s;
    const std::string& path = BookSlot[1].Path;
    s.Drive = path.substr(0, 2);
    plat::DosDiskSpace(DriveNumber(path), s.FreeBytes, s.DiskBytes);
    BookSizeRecord f = BookSizeFigures();
    s.Plants = f.Plants;
    s.TotalBytes = f.TotalBytes;
    s.AverageRecord = f.AverageRecord;
    s.AdditionalCapacity = f.AdditionalCapacity;
    return s;
}

std::vector<std::string> DatabaseStatsLines(const DatabaseStatsRecord& s) {
    int64_t percent = 0;
    // With a disk size of 0 there is nothing to divide by, and the percentage stays 0.
    if (s.DiskBytes > 0) {
        double full = (1.0 - static_cast<double>(s.FreeBytes) / static_cast<double>(s.DiskBytes)) * 100.0;
        // Adding 0.5 before the cut rounds to the nearest whole: 74.6 percent full shows as 75.
        percent = static_cast<int64_t>(full + 0.5);
    }
    std::vector<std::string> lines = {
        "   Disk Drive  " + s.Drive,
        "   Disk Size             " + GroupedNumber(static_cast<int64_t>(s.DiskBytes / 1000)) + " kb",
        "   Disk Space Avaialble  " + GroupedNumber(static_cast<int64_t>(s.FreeBytes / 1000)) + " kb",
        "   Percent full          " + GroupedNumber(percent) + "%",
        "   Number of Records     " + GroupedNumber(s.Plants),
        "   Total Database Size   " + GroupedNumber(s.TotalBytes) + " bytes",
        "   Average Record Size   " + GroupedNumber(s.AverageRecord) + " bytes",
    };
    // Both branches add one line, so there are eight whatever the book holds.
    if (s.Plants > 0)
        lines.push_back("   Additional Capacity   " + GroupedNumber(s.AdditionalCapacity) + " Records");
    else
        lines.push_back("   Additional Capacity       A whole bunch !");
    return lines;
}

void DatabaseStatsDialog() {
    OpenSetupDialog(" Database Stats ");
    std::vector<std::string> lines = DatabaseStatsLines(CurrentDatabaseStats());
    // The eight lines go on every second row, from 5 to 19.
    for (size_t i = 0; i < lines.size(); ++i) Label(2, 5 + 2 * static_cast<int>(i), lines[i]);
    PressAnyKey();
    PopWindow();
}
