// The whole current book (slot 1) as text for other programs: the tagged
// layout or CSV, plants in name order, each text exactly as stored.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct BookExportResult {
    std::string Text;                   // the whole text (ExportBook without a writer)
    int Plants = 0;
    std::vector<std::string> Problems;  // plants the layout cannot give back whole
    bool WriteFailed = false;           // the writer refused a piece: the export stopped
};

// Hands the text to write piece by piece (one plant at a time, so that a book
// of any size takes little memory); write returns false to stop.
BookExportResult ExportBook(bool csv, const std::function<bool(const std::string&)>& write);
// The whole text in memory.
BookExportResult ExportBook(bool csv);
