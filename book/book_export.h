// The whole current book (slot 1) as text for other programs: the tagged
// layout or CSV, plants in name order, each text exactly as stored.
#pragma once

#include <string>
#include <vector>

struct BookExportResult {
    std::string Text;
    int Plants = 0;
    std::vector<std::string> Problems;  // plants the layout cannot give back whole
};

BookExportResult ExportBook(bool csv);
