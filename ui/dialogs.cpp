// The numbered message box and the standard modal dialogs.
#include "ui/dialogs.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/config.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// Messages are found by position: number n is the entry at index n - 1, so the order has to follow
// the message numbers. An entry put in the middle shifts every later message to another number and
// to another "Err#" help key.
const std::array<std::string, kMessageCount> kMessageTable = {
    "Search List is empty",
    "This Tendril book is empty",
    "Search List is full",
    "Tag List is full",
    "Tag List is empty",
    "Category List is empty",
    "Work List is full",
    "Name can not be blank",
    "Zone can not be empty",
    "NotePad feature has been turned OFF",
    "Can not open data files",
    "Can not find requested Path",
    "Work List feature has been turned OFF",
    "Book name already exist",
    "Invalid Book Name",
    "Mouse is not active",
    "Insufficient Disk Space to open New Book",
    "Insufficient Memory to load Help text",
    "Insufficient Memory to load Tendril Tips text",
    "Insufficient Memory to load Quick Guide text",
    "You can not Delete a Protected Plant",
    "You can not Alter a Protected Plant",
    "Target Path & Home Path can not be the same",
    "Invalid file name or path name",
    "Insufficient disk space",
    "Error writing to file",
    "New/Alter feature has been turned OFF",
    "Can not find TENDRIL.HLP file",
    "The current book does not have Tips & Hints",
    "Can not find TENDRIL.QGU file",
    "Insufficient disk space, can not add more Plants",
    "There are no books available for transfer",
    "Requested book can not be found",
};

const std::string kArrowsHelp = "Use left or right arrow for selection, <CR> to accept";
// Limits the text taken from a caller before blanks are added. The widest box shows 77 columns
// inside its frame, so WriteCentred may cut a long text once more.
constexpr std::size_t kQuestionMax = 79;
constexpr std::size_t kLabelMax = 16;
constexpr std::size_t kMostWriteErrorLines = 12;  // the box ends on row 22 at most
const char kOpenMark = static_cast<char>(174);
const char kCloseMark = static_cast<char>(175);

// Tick at which the latest Please Wait box opened. There is only one, so a second box opened
// before the first is closed restarts the count for both.
uint32_t pleaseWaitTick = 0;
// The widest box that stays on the screen: frame columns 1 to 79.
constexpr int kMaxHalfWidth = 39;
constexpr uint32_t kRefusalBeepMs = 50;

// " « label » " and "   label   ": both six characters longer than the label.
std::string SelectedForm(const std::string& label) {
    // Must stay as wide as PlainForm: each is drawn over the other when the selection moves, and a
    // shorter one would leave old characters behind. A label of 8 characters gives 14 columns in
    // both.
    return std::string(" ") + kOpenMark + " " + label + " " + kCloseMark + " ";
}
std::string PlainForm(const std::string& label) { return "   " + label + "   "; }

// Writes a text centred in an interior row of a box of half width w, cut to
// the interior's 2w - 1 columns.
void WriteCentred(int w, int row, uint8_t attribute, const std::string& text) {
    // Interior columns run from 1 to 2w - 1 with w in the middle. For w = 19 a text of 7
    // characters starts at 19 - 3 = 16 and ends at 22; one cut to the full 37 starts at 19 - 18 =
    // 1, just inside the frame.
    const std::string shown = text.substr(0, static_cast<std::size_t>(2 * w - 1));
    WriteAt(w - static_cast<int>(shown.size() / 2), row, attribute, shown);
}

bool OutsideFrame(int x1, int y1, int x2, int y2) {
    // Takes screen positions, not interior ones. The frame lines themselves count as inside, so a
    // click on the border does not dismiss a dialog.
    return Mouse.Column < x1 || Mouse.Column > x2 || Mouse.Row < y1 || Mouse.Row > y2;
}

bool ClickOn(int row, int firstColumn, int lastColumn) {
    return Mouse.Row == row && Mouse.Column >= firstColumn && Mouse.Column <= lastColumn;
}

void DrawYesNo(int w, bool yes) {
    // Yes fills the nine interior columns before w and No starts at w. With the frame's left side
    // at 40 - w, that puts them at screen columns 31 and 40 for every box width, which is why
    // AskYesNo can test clicks against fixed columns.
    const uint8_t plain = ColourSlot(kColourDialog), chosen = ColourSlot(kColourDialogSelected);
    if (yes) {
        WriteAt(w - 9, 4, chosen, std::string(" ") + kOpenMark + " Yes " + kCloseMark + " ");
        WriteAt(w, 4, plain, "   No   ");
    } else {
        WriteAt(w - 9, 4, plain, "   Yes   ");
        WriteAt(w, 4, chosen, std::string(" ") + kOpenMark + " No " + kCloseMark);
    }
}

// Whether the chosen set of plants has any; shows the message when not.
bool ChoiceHasPlants(int choice) {
    // Any choice other than 1 or 2 is taken as the Search List. The message opens over the
    // caller's dialog and returns to it, so SelectPlants can go on asking after a refusal.
    switch (choice) {
        case 1:
            if (HookPlantCount() > 0) return true;
            ShowMessage(kMsgBookEmpty);
            return false;
        case 2:
            if (!HookTagListEmpty()) return true;
            ShowMessage(kMsgTagListEmpty);
            return false;
        default:
            if (!HookSearchListEmpty()) return true;
            ShowMessage(kMsgSearchListEmpty);
            return false;
    }
}

}  // namespace

const std::string& MessageText(int number) {
    // The result is a reference, so a number out of range needs a string that outlives the call; 0
    // or kMessageCount + 1 gives this empty one.
    static const std::string none;
    return number >= 1 && number <= kMessageCount ? kMessageTable[number - 1] : none;
}

int BoxHalfWidth(std::size_t length, int extra, int narrow) {
    // Length 30 with extra 4 gives 15 + 4 = 19, a frame from column 21 to 59. From length 70 on,
    // the same extra reaches the limit of 39, and longer texts no longer widen the box.
    int w = length >= 30 ? static_cast<int>(length / 2) + extra : narrow;
    return std::min(w, kMaxHalfWidth);
}

void Beep(uint32_t ms) {
    // With the beeper off the delay is skipped too, so callers can't count on a beep to take up
    // time.
    if (Config.BeeperTone <= 0) return;
    plat::Current().Sound(static_cast<unsigned>(Config.BeeperTone));
    plat::DelayMs(ms);
    plat::Current().Sound(0);
}

void RefusalBeep() { Beep(kRefusalBeepMs); }

namespace {

// The message box: a double frame titled "Error" from row 7, one text line
// per interior row from row 2 on, a beep, then a key or a click.
void ErrorBox(const std::string& helpKey, const std::vector<std::string>& texts) {
    PushWindow(helpKey);
    std::size_t longest = 0;
    for (const std::string& t : texts) longest = std::max(longest, t.size());
    // One text of 20 characters gives w = 16 and bottom = 11: the frame covers rows 7 to 11, the
    // text stands on row 9, and a blank row lies above and below it. Each further text moves the
    // bottom down by one.
    const int w = BoxHalfWidth(longest, 1, 16);
    const int bottom = 10 + static_cast<int>(texts.size());
    const uint8_t a = ColourSlot(kColourMessageBox);
    HidePointer();
    // Blanks one column more than the frame on either side, so that the box stands clear of the
    // screen behind it: for w = 16 the blanks cover columns 23 to 57 and the frame 24 to 56.
    for (int r = 7; r <= bottom; ++r) WriteAbsolute(39 - w, r, a, std::string(2 * w + 3, ' '));
    DrawFrame(FrameSpec{static_cast<uint8_t>(40 - w), 7, static_cast<uint8_t>(40 + w), static_cast<uint8_t>(bottom),
                        2, a, ""});
    WriteAbsolute(43 - w, 7, a, " Error ");
    ShowPointer();
    for (std::size_t i = 0; i < texts.size(); ++i) WriteCentred(w, 2 + static_cast<int>(i), a, texts[i]);
    Beep(100);
    if (HookHelpTextLoaded())
        PressAnyKey();
    else
        WaitAnyKeyOrClick();
    PopWindow();
}

}  // namespace

void ShowMessage(MessageNumber number) {
    // The help key carries the number, so number 8 looks up "Err#8".
    ShowMessageText("Err#" + std::to_string(number), MessageText(number));
}

void ShowMessageText(const std::string& helpKey, const std::string& text) {
    ErrorBox(helpKey, {"  " + text.substr(0, kQuestionMax) + "  "});
}

void ShowWriteErrors(const std::vector<std::string>& files) {
    // Without this an empty list would still open a box, beep and wait for a key.
    if (files.empty()) return;
    std::vector<std::string> texts;
    for (const std::string& file : files)
        texts.push_back("  " + MessageText(kMsgWriteError) + " " + file.substr(0, kQuestionMax) + "  ");
    // Only ever shortens the list. Files past the twelfth are not shown, and nothing in the box
    // says so.
    texts.resize(std::min<std::size_t>(texts.size(), kMostWriteErrorLines));
    ErrorBox("Err#" + std::to_string(kMsgWriteError), texts);
}

bool AskYesNo(const std::string& question) {
    const std::string q = question.substr(0, kQuestionMax);
    // The help topic depends on the exact wording of the question: a caller that changes this text
    // by one character gets the "Search" topic instead.
    PushWindow(q == "Start Searching Plants ?" ? HelpContext + "R" : "Search");
    HelpLine(kArrowsHelp);
    const int w = BoxHalfWidth(q.size(), 4, 19);
    const int x1 = 40 - w, x2 = 40 + w;
    DrawFrame(FrameSpec{static_cast<uint8_t>(x1), 10, static_cast<uint8_t>(x2), 16, 2,
                        ColourSlot(kColourDialog), "Please Respond"});
    WriteCentred(w, 2, ColourSlot(kColourDialog), q);

    // No is selected at the start, so Enter pressed at once declines, as do Esc and a click
    // outside the frame.
    bool yes = false;
    for (;;) {
        DrawYesNo(w, yes);
        KeyCode k = KeyUpper(ReadKey());
        if (k == Key::Click) {
            // Row 14 is interior row 4 of the frame that starts at row 10. The first click on an
            // answer only selects it; a click on the answer already selected accepts it. The keys
            // Y and N answer at once.
            if (ClickOn(14, 31, 37)) {
                if (yes) break;
                yes = true;
            } else if (ClickOn(14, 40, 47)) {
                if (!yes) break;
                yes = false;
            } else if (OutsideFrame(x1, 10, x2, 16)) {
                yes = false;
                break;
            }
        } else if (k == Key::Esc || k == 'N') {
            yes = false;
            break;
        } else if (k == Key::Enter) {
            break;
        } else if (k == 'Y') {
            yes = true;
            break;
        } else if (k == Key::Left || k == Key::Right) {
            yes = !yes;
        }
    }
    PopWindow();
    return yes;
}

void PleaseWaitOpen(const std::string& text) {
    // The window stays pushed when this returns. Each call needs its PleaseWaitClose, which pops
    // it; otherwise the window stack is left one too deep.
    PushWindow(kNoHelpTopic);
    pleaseWaitTick = plat::TickCount();
    HelpLine("Please wait... ");
    const std::string t = " " + text.substr(0, kQuestionMax) + " ";
    const int w = BoxHalfWidth(t.size(), 4, 15);
    DrawFrame(FrameSpec{static_cast<uint8_t>(40 - w), 10, static_cast<uint8_t>(40 + w), 16, 2,
                        ColourSlot(kColourPleaseWait), "Please Wait"});
    WriteCentred(w, 3, ColourSlot(kColourPleaseWait), t);
    Beep(50);
}

void PleaseWaitClose(uint32_t seconds) {
    // The time runs from PleaseWaitOpen, so work done in between counts towards it and only the
    // rest is waited for. For 2 seconds needed is 364: 36 ticks give 360 and the loop goes on, 37
    // give 370 and it ends. Even 0 seconds waits for one tick to pass. Debug closes the box
    // without waiting.
    if (!StartOptions.Debug) {
        // More than seconds x 18.2 ticks, counted in tenths of a tick.
        const uint64_t needed = static_cast<uint64_t>(seconds) * 182;
        while (static_cast<uint64_t>(TicksBetween(pleaseWaitTick, plat::TickCount())) * 10 <= needed)
            plat::Idle();
    }
    Beep(50);
    PopWindow();
}

void NoticeBox(int topRow, const std::string& text) {
    PushWindow("P_Key");
    Beep(50);
    const std::string t = "  " + text.substr(0, kQuestionMax) + "  ";
    const int w = BoxHalfWidth(t.size(), 1, 16);
    // Three rows high, with the text on the single interior row. The caller picks topRow and must
    // leave room for two more rows below it.
    DrawFrame(FrameSpec{static_cast<uint8_t>(40 - w), static_cast<uint8_t>(topRow),
                        static_cast<uint8_t>(40 + w), static_cast<uint8_t>(topRow + 2), 2,
                        ColourSlot(kColourHelpLine), ""});
    WriteCentred(w, 1, ColourSlot(kColourHelpLine), t);
    PressAnyKey();
    PopWindow();
}

void PressAnyKey() {
    HelpLine("Press any key to continue ... ");
    // Key::Held does not count as a key press and is read past. Anything else ends the wait, a
    // mouse click included, since ReadKey reports it as Key::Click.
    while (ReadKey() == Key::Held) {
    }
}

OptionChosen ChooseOption(const OptionBox& box) {
    // A box that names no window takes the help topic of the current context with "*" added.
    PushWindow(box.Window.empty() ? HelpContext + "*" : box.Window);
    const std::string a = box.LabelA.substr(0, kLabelMax), b = box.LabelB.substr(0, kLabelMax);
    std::vector<std::string> lines;
    for (const std::string& line : box.Lines) lines.push_back("   " + line.substr(0, kQuestionMax) + "   ");
    // The box is sized by whichever is longer, the two labels together or the longest line with
    // its six blanks.
    std::size_t reference = (a + b).substr(0, 60).size();
    for (const std::string& line : lines) reference = std::max(reference, line.size());
    const int w = BoxHalfWidth(reference, 4, 19);
    const int x1 = 40 - w, x2 = 40 + w;
    // The options two rows below the last line, the frame two rows below them.
    const int optionRow = 2 + 2 * static_cast<int>(lines.size());
    // Text lines take interior rows 2, 4 and so on. Two lines put the options on row 6, which is
    // screen row 16, and the bottom of the frame on row 18.
    const int y1 = 10, y2 = y1 + optionRow + 2;
    const int formA = static_cast<int>(a.size()) + 6, formB = static_cast<int>(b.size()) + 6;
    // Option A ends two columns left of the middle and B starts two columns right of it. For w =
    // 19 and a label of 4 characters, A has 10 columns from 8 to 17 and B starts at 21. The lower
    // limit of 1 keeps a long A off the left border.
    const int startA = std::max(1, w - formA - 1), startB = w + 2;  // interior columns
    const int screenA = x1 + startA, screenB = x1 + startB;
    // An empty label has letter 0, which the tests against k != 0 below keep from matching.
    const KeyCode letterA = KeyUpper(a.empty() ? 0 : CharacterKey(a[0]));
    const KeyCode letterB = KeyUpper(b.empty() ? 0 : CharacterKey(b[0]));

    HelpLine(kArrowsHelp);
    DrawFrame(FrameSpec{static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                        static_cast<uint8_t>(y2), 2, ColourSlot(kColourDialog), "Please Select"});
    for (std::size_t i = 0; i < lines.size(); ++i)
        WriteCentred(w, 2 + 2 * static_cast<int>(i), ColourSlot(kColourDialog), lines[i]);

    bool onA = box.StartOnA;
    OptionChosen chosen = OptionChosen::None;
    for (;;) {
        const uint8_t selected = ColourSlot(kColourDialogSelected), plain = ColourSlot(kColourDialogOption);
        WriteAt(startA, optionRow, onA ? selected : plain, onA ? SelectedForm(a) : PlainForm(a));
        WriteAt(startB, optionRow, onA ? plain : selected, onA ? PlainForm(b) : SelectedForm(b));
        KeyCode k = KeyUpper(ReadKey());
        if (k == Key::Click) {
            // A click on an option selects it, or takes it when it is selected.
            if (ClickOn(y1 + optionRow, screenA, screenA + formA - 1)) {
                if (onA) k = Key::Enter;
                onA = true;
            } else if (ClickOn(y1 + optionRow, screenB, screenB + formB - 1)) {
                if (!onA) k = Key::Enter;
                onA = false;
            } else if (OutsideFrame(x1, y1, x2, y2)) {
                // Clicks are turned into keys here, so that the tests below handle both in one
                // place.
                k = Key::Esc;
            }
        }
        // A letter only moves the selection; Enter has to confirm it. When both labels start with
        // the same letter the second test wins and B is selected.
        if (k != 0 && k == letterA) onA = true;
        if (k != 0 && k == letterB) onA = false;
        if (k == Key::Enter) {
            chosen = onA ? OptionChosen::A : OptionChosen::B;
            break;
        }
        // chosen is still None here, which is how the caller tells leaving from choosing.
        if (k == Key::Esc) break;
        if (k == Key::Left || k == Key::Right) onA = !onA;
    }
    PopWindow();
    return chosen;
}

bool ChooseOption(bool current, const std::string& line1, const std::string& line2,
                  const std::string& labelA, const std::string& labelB) {
    // Starts on the option that is not in force, so Enter alone switches the setting: with current
    // true the box opens on B and Enter returns false. A stands for true, and Esc keeps current.
    const OptionChosen chosen = ChooseOption(OptionBox{"", {line1, line2}, labelA, labelB, !current});
    return chosen == OptionChosen::None ? current : chosen == OptionChosen::A;
}

bool SelectPlants(int x, int y, int& choice) {
    static const char* const kLabels[3] = {"All Plants", "Tag List", "Search List"};
    // The drawn forms are 16, 14 and 17 columns wide and so cover 3 to 18, 20 to 33 and 34 to 50.
    // A changed label or column also needs the click ranges below changed.
    static const int kColumns[3] = {3, 20, 34};  // interior columns
    PushWindow("Select");
    // Whatever the caller had in choice is overwritten; the dialog opens on All Plants every time.
    choice = 1;
    HelpLine(kArrowsHelp);
    DrawFrame(FrameSpec{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + 53),
                        static_cast<uint8_t>(y + 4), 2, ColourSlot(kColourDialog), "Please Select"});

    bool chosen = false;
    for (;;) {
        for (int i = 0; i < 3; ++i) {
            bool on = choice == i + 1;
            WriteAt(kColumns[i], 2, on ? ColourSlot(kColourDialogSelected) : ColourSlot(kColourDialogOption),
                    on ? SelectedForm(kLabels[i]) : PlainForm(kLabels[i]));
        }
        KeyCode k = KeyUpper(ReadKey());
        if (k == Key::Click) {
            // Counted from the left border, so d is an interior column and compares directly with
            // kColumns.
            int d = Mouse.Column - x;
            int hit = 0;
            if (Mouse.Row == y + 2) hit = d >= 3 && d <= 19 ? 1 : d >= 20 && d <= 33 ? 2 : d >= 34 && d <= 45 ? 3 : 0;
            if (hit != 0 && hit != choice) {
                choice = hit;
                continue;
            }
            if (hit != 0) {
                k = Key::Enter;  // a click on the chosen option accepts it as Enter does
            } else if (OutsideFrame(x, y, x + 53, y + 4)) {
                k = Key::Esc;
            } else {
                // A click inside the frame but beside the options changes nothing.
                continue;
            }
        }
        if (k == 'A') choice = 1;
        else if (k == 'T') choice = 2;
        else if (k == 'S') choice = 3;
        else if (k == Key::Left) choice = choice == 1 ? 3 : choice - 1;
        else if (k == Key::Right) choice = choice == 3 ? 1 : choice + 1;
        else if (k == Key::Esc) {
            // Leaving gives choice 0 and a false result. Enter on an empty set shows its message
            // and stays in the loop, so a true result comes with a choice from 1 to 3 that had
            // plants when it was accepted.
            choice = 0;
            break;
        } else if (k == Key::Enter && ChoiceHasPlants(choice)) {
            chosen = true;
            break;
        }
    }
    PopWindow();
    return chosen;
}

// The tick is the only thing the dialogs here keep from one call to the next.
void ResetDialogs() { pleaseWaitTick = 0; }
