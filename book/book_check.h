// A read-only check of a whole book on disk: both index trees with their
// sentinels, every name entry leading to a live plant record, every text
// chain of every plant whole and owned by its plant, and the free chains of
// both data files holding no record in use.
#pragma once

#include <string>
#include <vector>

struct BookCheckReport {
    std::vector<std::string> Faults;
    int Plants = 0;          // name entries between the sentinels
    int TextBlocks = 0;      // blocks reached from the plants
    int UnreachedRecords = 0;  // data records neither reached nor free (left by an interrupted change)
};

// path: the book's DOS directory path, ending with a backslash.
BookCheckReport CheckBook(const std::string& path);
