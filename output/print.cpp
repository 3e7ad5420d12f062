/*
 * Prints plants, the Work List and the Quick Guide as counted lines with page breaks and headers.
 * A job runs StartPrinting, PrintControlCode, its lines and then EndPrintJob or EndJobInWaitBox;
 * when StartPrinting returns false, the rest is skipped. The steps share PrintState:
 * PrintCountedLine counts lines and breaks pages there, and StopCheck clears Continue when the
 * user ends the job. While Continue is false the line functions send nothing, so callers need no
 * test after each line.
 */
#include "output/print.h"

#include "book/book.h"
#include "book/plant_set.h"
#include "common/config.h"
#include "common/datetext.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "ui/dialogs.h"
#include "ui/keys.h"
#include "ui/screen.h"

// The file export uses Continue and StopCheck as well, but sets Continue itself instead of calling
// StartPrinting.
PrintStateRecord PrintState;
// Both titles must keep their leading blank: PrintTextBlock drops the first character when it
// prints them as a heading.
const std::string WorkTaskTitle = " Work Task ";
const std::string ReferenceTitle = " Reference ";

namespace {

const std::string kStopHelp = "Press any key to stop...";
constexpr size_t kGuideField = 56;
// A Quick Guide section that would begin with this many lines or more already on the page starts
// on a new page.
constexpr int kGuideBreakAt = 43;

void Emit(const std::string& bytes) { plat::PrinterWrite(bytes); }

// Accepted status bytes: selected or not, busy or not, no error bit.
bool StatusLetsJobStart(uint8_t status) {
    // When the printer check is on, any other value brings up the error box and no job is started.
    return status == 0x00 || status == 0x10 || status == 0x40 || status == 0x50 || status == 0x90;
}

// One line out: indent, text cut to 80, CR LF; the page count; the stop check.
void PrintCountedLine(const std::string& text, bool headerAfterBreak) {
    if (PrintState.Continue) {
        Emit(std::string(kPrintIndent, ' ') + text.substr(0, kPrintTextMax) + "\r\n");
        ++PrintState.LineOnPage;
        if (PrintState.LineOnPage >= kLinesPerPage) {
            // PageFeed sets the count back to zero before PageHeader runs, because the header's
            // four lines come through this function again and would otherwise break the page once
            // more.
            PageFeed();
            if (headerAfterBreak) PageHeader();
        }
    }
    StopCheck();
}

}  // namespace

void ResetPrintState() { PrintState = PrintStateRecord{}; }

// The texts are static, so the returned reference stays valid. Each is padded to 32 characters and
// so covers the same stretch of the error box; a status without a case of its own gets the last
// text.
const std::string& PrinterErrorText(uint8_t status) {
    static const std::string power = "  Printer power may not be on   ";
    static const std::string connected = "  Printer may not be connected  ";
    static const std::string paper = "There is no paper in the printer";
    static const std::string other = "     Printer not responding     ";
    switch (status) {
        case plat::kPrinterPowerOff: return power;
        case plat::kPrinterNotConnected: return connected;
        case plat::kPrinterOutOfPaper: return paper;
        default: return other;
    }
}

void PrinterErrorBox(uint8_t status) {
    PushWindow("ErrHC");
    DrawFrame(FrameSpec{20, 4, 60, 8, 2, ColourSlot(kColourMessageBox), "Error"});
    Beep(70);
    plat::DelayMs(70);
    Beep(70);
    WriteAt(4, 2, ColourSlot(kColourMessageBox), PrinterErrorText(status));
    PressAnyKey();
    PopWindow();
}

bool StartPrinting() {
    PrintState.LineOnPage = 0;
    PrintState.PageNumber = 1;
    // Stays false until the user has agreed and any printer check has passed, so a refused start
    // leaves the line functions silent.
    PrintState.Continue = false;
    if (!AskYesNo("Start printing?")) return false;
    if (StartOptions.PrinterCheck) {
        plat::Present();
        uint8_t status = plat::PrinterStatus();
        if (StatusLetsJobStart(status))
            PrintState.Continue = true;
        else
            PrinterErrorBox(status);
    } else {
        PrintState.Continue = true;
    }
    // The job is opened only on the way to returning true, so a caller ends a job exactly when it
    // got true.
    if (PrintState.Continue) plat::PrinterStartJob();
    return PrintState.Continue;
}

bool EndPrintJob() {
    if (plat::PrinterEndJob()) return true;
    PrinterErrorBox(plat::kPrinterNotResponding);
    return false;
}

namespace {

// The end of a job shown in a Please Wait box: the box stays its seconds
// when the printer took the job; one it did not take is named at once.
void EndJobInWaitBox() {
    const bool done = plat::PrinterEndJob();
    PleaseWaitClose(done ? 3 : 0);
    if (!done) PrinterErrorBox(plat::kPrinterNotResponding);
}

}  // namespace

void StopCheck() {
    // Without a waiting key Continue keeps its value, so this can be called after each line
    // without holding up the job.
    if (!plat::Current().KeyAvailable()) return;
    plat::Current().ReadBiosKey();  // both bytes of an extended key come as one pair
    PrintState.Continue = AskYesNo("A key has been pressed,  continue ?");
}

// Needs a started job, as StartPrinting sets Continue; it comes before the first header so that
// the code precedes all text.
void PrintControlCode() {
    if (PrintState.Continue && !Config.PrinterCode.empty()) Emit(Config.PrinterCode);
}

void PrintLine(const std::string& text) { PrintCountedLine(text, true); }
void PrintGuideLine(const std::string& text) { PrintCountedLine(text, false); }

void PageFeed() {
    if (!PrintState.Continue) return;
    Emit("\f");
    PrintState.LineOnPage = 0;
}

// Unlike PageFeed this does not look at Continue, so with the setting on, the page of a stopped
// job is ejected too. With it off the line count runs on, and the next plant's header follows on
// the same page.
void EndFormFeed() {
    if (!Config.FormFeed) return;
    Emit("\f\r\n");
    PrintState.LineOnPage = 0;
}

std::string PageHeaderLine(int32_t pageNumber) {
    return " " + Product.Name + std::string(7, ' ') + DateText(false) + "        Page " + std::to_string(pageNumber) +
           " ";
}

void PageHeader() {
    if (!PrintState.Continue) return;
    const std::string line = PageHeaderLine(PrintState.PageNumber);
    // Made from the finished line, so the rules match its width whatever the lengths of the
    // product name, date and page number.
    const std::string rule(line.size(), '=');
    // The page number moves on first: a break inside the header (its lines
    // reaching the end of a page) then heads the new page with the next number.
    ++PrintState.PageNumber;
    PrintLine(rule);
    PrintLine(line);
    PrintLine(rule);
    PrintLine(" ");
}

void PrintTextBlock(const std::string& title, const std::vector<std::string>& lines) {
    PrintLine("");
    if (!lines.empty()) {
        // The title must hold at least one character, or substr throws. " Work Task " prints as
        // "Work Task ", while the message for an empty text uses the title uncut.
        PrintLine(title.substr(1, 20));
        PrintLine("");
        for (const std::string& line : lines) PrintLine(line);
    } else {
        PrintLine("No text for " + title);
    }
    PrintLine("");
}

void PrintPlantPage(const PlantRecord& plant, const PlantTexts& texts) {
    PageHeader();
    PrintLine(" Plant Name : " + plant.PlantName);
    PrintLine("   ");
    PrintLine("Description : " + plant.Description);
    PrintLine("       Zone : " + plant.Zone);
    if (plant.Categories[0] > BlankCategory) PrintLine("   Category : " + plant.Categories[0]);
    for (int i = 1; i < kCategoryCount; ++i)
        if (plant.Categories[i] > BlankCategory) PrintLine(std::string(14, ' ') + plant.Categories[i]);
    PrintTextBlock(WorkTaskTitle, ShownLines(texts.WorkTask));
    PrintTextBlock(ReferenceTitle, ShownLines(texts.Reference));
    EndFormFeed();
}

void PrintPlant(int32_t recordNumber) {
    if (!StartPrinting()) return;
    PleaseWaitOpen("Printing Plant");
    HelpLine(kStopHelp);
    PrintControlCode();
    PlantRecord plant;
    const PlantTexts texts = ReadPlant(plant, recordNumber);
    PrintPlantPage(plant, texts);
    EndJobInWaitBox();
}

void PrintPlants(int choice) {
    if (!StartPrinting()) return;
    HelpLine(kStopHelp);
    PrintControlCode();
    PushWindow("Send_P");
    DrawFrame(FrameSpec{10, 12, 68, 16, 1, ColourSlot(kColourReport), "Plants written :     "});
    WalkPlantSet(choice, [](int number, int32_t recordNumber) {
        // A stop during a plant is noticed here when the next one comes up; until then the
        // remaining lines of the current plant are passed through without being sent.
        if (!PrintState.Continue) return false;
        PlantRecord plant;
        const PlantTexts texts = ReadPlant(plant, recordNumber);
        WriteAt(20, 0, ColourSlot(kColourReport), NumberText(number, 3));
        WriteAt(4, 2, ColourSlot(kColourFrame), FitLine(plant.PlantName, static_cast<int>(kNameWidth)));
        plat::Present();
        plat::DelayMs(ResultPause);
        PrintPlantPage(plant, texts);
        return true;
    });
    PopWindow();
    if (EndPrintJob()) NoticeBox(18, "Printing Complete");
}

void HardCopy() {
    int choice = 0;
    if (SelectPlants(5, 12, choice)) PrintPlants(choice);
}

void PrintWorkList() {
    if (!StartPrinting()) return;
    PleaseWaitOpen("Printing Work List");
    HelpLine(kStopHelp);
    PrintControlCode();
    PageHeader();
    // A Work List without text prints the "No text for" line under the page header, not an empty
    // page.
    PrintTextBlock(WorkListBuffer.Title, TextOfBuffer(WorkListBuffer).Lines);
    EndFormFeed();
    EndJobInWaitBox();
}

void PrintGuideLines(const std::vector<std::string>& lines) {
    if (!StartPrinting()) return;
    PleaseWaitOpen("Printing Quick Guide");
    HelpLine(kStopHelp);
    PrintControlCode();
    PageHeader();
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '~') {
            // Setting the count to the page's end makes the next line force the break: the first
            // blank line raises it past the limit, and PrintCountedLine feeds the page because it
            // tests for "at least". The other four lines of the divider then open the new page.
            // With 42 lines on the page nothing is forced; with 43 it is.
            if (PrintState.LineOnPage >= kGuideBreakAt) PrintState.LineOnPage = kLinesPerPage;
            PrintGuideLine("");
            PrintGuideLine("");
            // The divider stands in place of the "~" line, whose own text is not printed.
            // PrintGuideLine puts no header on the pages after a break, so only the first page has
            // one.
            PrintGuideLine(std::string(57, '-'));
            PrintGuideLine("");
            PrintGuideLine("");
        } else {
            PrintGuideLine(FitLine(line, static_cast<int>(kGuideField)));
        }
    }
    EndFormFeed();
    EndJobInWaitBox();
}
