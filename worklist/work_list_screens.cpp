/*
 * Runs two text-mode screens that share the month held in Config.WorkListMonth. One lets the user
 * move a highlight over the months and stores the choice on acceptance. The other asks for a set
 * of plants, then hands CompileWorkList that choice, the month, WorkListBuffer and a watcher
 * object. Through the watcher the compilation shows its progress and learns whether to carry on.
 */
#include "worklist/work_list_screens.h"

#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "common/menu_state.h"
#include "lists/work_list.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr int kMonthLeft = 21, kMonthTop = 4, kMonthRight = 29, kMonthBottom = 17;
constexpr int kMonthColumn = 23, kFirstMonthRow = 5;
constexpr ColourRole kSlotMonthFrame = kColourPickList, kSlotMonthOn = kColourReport, kSlotMonthOff = kColourListWindow;
constexpr ColourRole kSlotCount = kColourReport, kSlotName = kColourFrame;

void DrawMonths(int highlighted) {
    for (int m = 1; m <= kMonthCount; ++m)
        WriteAbsolute(kMonthColumn, kFirstMonthRow + m - 1, ColourSlot(m == highlighted ? kSlotMonthOn : kSlotMonthOff),
                      " " + MonthAbbreviation(m) + " ");
}

// Wraps at both ends, so a step of 1 from the last month gives 1 and a step of -1 from month 1
// gives the last. It is meant for single steps: a larger delta that overshoots lands on the end
// month, not the remainder.
int NextMonth(int month, int delta) {
    int m = month + delta;
    if (m > kMonthCount) m = 1;
    if (m < 1) m = kMonthCount;
    return m;
}

// The compilation's window: the count in its title, the plant's name, the
// pause after each plant and the question when a key has been pressed.
class PlantCountBox : public CompileWatcher {
public:
    void Showing(int count, const std::string& name) override {
        WriteAbsolute(30, 12, ColourSlot(kSlotCount), NumberText(count, 3));
        // Cutting and padding to exactly 50 characters makes a short name wipe out the tail of a
        // longer one shown before it.
        std::string shown = name.substr(0, 50);
        shown.resize(50, ' ');
        WriteAbsolute(14, 14, ColourSlot(kSlotName), shown);
        if (ResultPause > 0) plat::DelayMs(ResultPause);
    }
    // Without a pause (QUICK) the screen is shown and the keyboard looked at
    // once per timer tick (and for the first plant), so a large book is
    // compiled at the speed of its reading.
    bool GoOn() override {
        uint32_t now = plat::TickCount();
        bool look = ResultPause > 0 || first_ || now != lastTick_;
        first_ = false;
        if (!look) return true;
        lastTick_ = now;
        if (ResultPause == 0) plat::Present();
        if (!AnyKeyOrClick()) return true;
        bool goOn = AskYesNo("A key has been pressed,  continue ?");
        // The tick is read again because the question may have stood for a long time; the next
        // look at the keyboard is then timed from the answer.
        lastTick_ = plat::TickCount();
        return goOn;
    }

private:
    bool first_ = true;
    uint32_t lastTick_ = 0;
};

}  // namespace

void SelectMonth() {
    PushWindow("SetMon");
    DrawFrame(FrameSpec{kMonthLeft, kMonthTop, kMonthRight, kMonthBottom, 2, ColourSlot(kSlotMonthFrame), ""});
    SelectWholeScreen();
    HelpLine("Up/Down Key to highlight selection, <CR> to accept");
    // A stored month outside 1 to kMonthCount starts the highlight at 1; the configuration itself
    // changes only on Enter.
    int month = Config.WorkListMonth >= 1 && Config.WorkListMonth <= kMonthCount ? Config.WorkListMonth : 1;
    for (;;) {
        DrawMonths(month);
        KeyCode k = ReadKey();
        if (k == Key::Click) {
            bool inside = Mouse.Column >= kMonthLeft && Mouse.Column <= kMonthRight && Mouse.Row >= kMonthTop &&
                          Mouse.Row <= kMonthBottom;
            if (!inside) {
                k = Key::Esc;
            } else {
                // Month 1 sits on row 5, so a click on row 7 gives 7 - 5 + 1 = 3. The frame's top
                // row 4 gives 0 and is ignored.
                int m = Mouse.Row - kFirstMonthRow + 1;
                if (m < 1 || m > kMonthCount) continue;
                // The first click on a month only highlights it; a click on the month already
                // highlighted accepts it.
                if (m != month) {
                    month = m;
                    continue;
                }
                k = Key::Enter;
            }
        }
        if (k == Key::Tab || k == Key::Left || k == Key::Down) month = NextMonth(month, 1);
        if (k == Key::ShiftTab || k == Key::Up || k == Key::Right) month = NextMonth(month, -1);
        if (k == Key::Enter) {
            Config.WorkListMonth = static_cast<uint8_t>(month);
            break;
        }
        if (k == Key::Esc) break;
    }
    PopWindow();
}

void IncludePlantsOnList() {
    int choice = 0;
    // Leaving here comes before PushWindow, so there is no window to pop.
    if (!SelectPlants(7, 10, choice)) return;
    int month = Config.WorkListMonth >= 1 && Config.WorkListMonth <= kMonthCount ? Config.WorkListMonth : 1;
    PushWindow(HelpTopicNumber());
    DrawFrame(FrameSpec{10, 12, 68, 16, 1, ColourSlot(kSlotCount), "Plant Count :       "});
    SelectWholeScreen();
    HelpLine("Press any key to stop ...");
    PlantCountBox box;
    bool complete = CompileWorkList(WorkListBuffer, choice, month, box);
    NoticeBox(18, complete ? "Process complete" : "Process stopped");
    PopWindow();
}
