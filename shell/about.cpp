// The About box: a fixed text about the program, scrolled 20 lines at a time.
#include <string>
#include <vector>

#include "shell/menu.h"
#include "texts/topic_viewers.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// At most 56 characters a line.
const std::vector<std::string> kAboutText = {
    "Tendril, the Garden Record Keeper",
    "",
    "Tendril keeps a book of your plants: the name, a",
    "description, the hardiness zone, up to six categories,",
    "and two free texts for each plant.  The Reference text",
    "holds what you know about the plant; the Work Task text",
    "holds what the plant needs from you, month by month,",
    "one line for each month from Jan: to Dec:.",
    "",
    "What you can do with a book",
    "",
    "  View Plants    page through the book plant by plant",
    "  List Plants    scroll through the names of the book",
    "  Search         gather plants by name, description,",
    "                 zone, category or text into the",
    "                 Search List",
    "  Tag List       keep up to 20 plants at hand",
    "  Work List      gather the tasks of the month from",
    "                 every plant, then edit and print them",
    "  Hard Copy      print plants on your printer",
    "  Soft Copy      write plants to an ASCII text file",
    "  Books          keep further books beside the Main",
    "                 Book, or on a diskette, and move",
    "                 plants from one book to another",
    "",
    "Getting help",
    "",
    "  The line at the bottom of the screen always tells",
    "  you what you can do next.",
    "  Press F1 or Alt H on any screen for help on what",
    "  you see.  Hold down the Alt key for a moment to see",
    "  the hot keys that work everywhere.  Where the",
    "  terminal cannot show Tendril that Alt is held (any",
    "  terminal but the Linux console), press F12 instead:",
    "  the Hot Keys box stays until you press a key.",
    "  Select Misc Stuff, Quick Guide to learn each feature",
    "  step by step, and open the Tendril Sample Book with",
    "  Misc Stuff, Change Book to try things out.",
    "",
    "Your records",
    "",
    "  Every change to a plant is written to the book at",
    "  once.  The NotePad, the Work List and your settings",
    "  are saved with Alt S, with Quit, Save Files, and",
    "  when you leave Tendril with Quit, Return to DOS.",
    "",
    "Happy gardening!",
};

constexpr int kPageLines = 20;

// Fills the 20 rows inside the frame from line top on. Lines count from 1, hence the - 1 at the
// index; rows past the last line are written blank.
void ShowAboutPage(int top, int last) {
    for (int row = 1; row <= kPageLines; ++row) {
        int line = top + row - 1;
        std::string text = line <= last ? kAboutText[line - 1] : "";
        // Padding to the full width wipes what a longer line left in this row on the page before.
        text.resize(56, ' ');
        WriteAt(1, row, ColourSlot(kColourViewerText), "  " + text);
    }
    WriteAt(50, 21, ColourSlot(kColourViewerFrame), top + 19 < last ? " more " : " end ");
}

}  // namespace

int AboutTextLines() { return static_cast<int>(kAboutText.size()); }

// n runs from 1 to AboutTextLines() and is not checked. The reference stays good for the whole
// run, as the text is constant.
const std::string& AboutLine(int n) { return kAboutText[n - 1]; }

void AboutBox() {
    PushWindow("About");
    HelpLine("Use Cursor keys to view scroll screen,   F10 to end...");
    // The corners are given again to ScrollBoxHit below; change both together, or clicks will no
    // longer match the frame drawn. The height also has to leave kPageLines rows inside.
    DrawFrame(FrameSpec{12, 1, 72, 22, 2, ColourSlot(kColourViewerFrame), "About Tendril"});
    const int first = 1, last = AboutTextLines();
    int top = first;
    for (;;) {
        ShowAboutPage(top, last);
        KeyCode key = ReadKey();
        // Mouse events are turned into a key first, so that a click takes the same path as the
        // keyboard, including the test for Esc.
        if (key == Key::Click || key == Key::Held) key = ScrollBoxHit(12, 1, 72, 22);
        if (key == Key::Esc) break;
        // The new top is worked out from the old one within first and last; the page is drawn
        // again on each pass, even when top has not moved.
        top = ScrollTopicTop(key, top, first, last);
    }
    PopWindow();
}
