// Printing: one plant, a chosen set of plants (Hard Copy), the Work List and
// the Quick Guide, as 17-blank indented lines on 58-line pages with a
// repeated page header, the printer control code once per job and the
// optional form feed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_text.h"
#include "book/records.h"

struct PrintStateRecord {
    // True while output goes on; every print step does nothing while false.
    // The ASCII export uses the same flag.
    bool Continue = false;
    uint8_t LineOnPage = 0;   // lines on the current page since the last feed
    // Number printed in the next page header; wider than a byte, so that a
    // long job past page 255 does not start again at page 0.
    int32_t PageNumber = 1;
};
extern PrintStateRecord PrintState;

constexpr int kPrintIndent = 17;
constexpr size_t kPrintTextMax = 80;
constexpr int kLinesPerPage = 58;

// Asks "Start printing?", checks the printer (unless NO-PRT-CHK) and resets the
// print state; the job runs only when it returns true. A job so started ends
// with EndPrintJob.
bool StartPrinting();
// Ends the job at the printer (its bytes go out as one job). A job the
// printer did not take whole (a write failed, the print queue refused it)
// shows the printer error box with "Printer not responding"; false then.
bool EndPrintJob();
// The printer error box for a status byte the job cannot start with.
void PrinterErrorBox(uint8_t status);
// Text of the printer error box for a status byte.
const std::string& PrinterErrorText(uint8_t status);

// When a key is waiting: reads it and sets the continue flag to the answer
// of "A key has been pressed,  continue ?".
void StopCheck();

// The output steps; all do nothing while the continue flag is false, except
// the end form feed.
void PrintControlCode();
void PrintLine(const std::string& text);
void PrintGuideLine(const std::string& text);
void PageFeed();
void EndFormFeed();
void PageHeader();
// The page header line: " Tendril       March 4,2026        Page 1 ".
std::string PageHeaderLine(int32_t pageNumber);
// The titles of the two plant texts, as their windows show them.
extern const std::string WorkTaskTitle;   // " Work Task "
extern const std::string ReferenceTitle;  // " Reference "
// A text block: an empty line, the title without its first blank and the
// lines (or "No text for " and the title when there are none), an empty line.
void PrintTextBlock(const std::string& title, const std::vector<std::string>& lines);
// One plant with its texts as the view page shows them.
void PrintPlantPage(const PlantRecord& plant, const PlantTexts& texts);

// The jobs.
void PrintPlant(int32_t recordNumber);
void HardCopy();
void PrintPlants(int choice);   // 1 All Plants, 2 Tag List, 3 Search List
void PrintWorkList();
// The whole Quick Guide job over its descrambled lines, from line 1 up to the
// line before the print entry's header line.
void PrintGuideLines(const std::vector<std::string>& lines);

void ResetPrintState();
