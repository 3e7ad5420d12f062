// A read-only look at a book's files, from their raw bytes, for what would
// end the program when the book is opened: headers, record sizes, free
// chains, both index trees with their sentinels, name entries that lead
// outside the primary database. Texts and plant records are not read, so the
// look costs the index files and a few records, whatever the book's size.
#pragma once

#include <string>
#include <vector>

// One line per fault found; none for a book that opens.
std::vector<std::string> BookOpenFaults(const std::string& path);
