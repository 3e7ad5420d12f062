// The repair of a damaged book: its name and category indexes rebuilt from
// its plant records (the plant records are the truth), and its free chains
// from what the kept plants use.
#pragma once

#include <string>
#include <vector>

struct BookRebuildReport {
    std::string Refused;             // not empty: nothing was changed, and why
    int Kept = 0;                    // plants in the rebuilt indexes
    std::vector<std::string> Lost;   // plants that could not be kept, each named
};

// Under the book's lock: a log left beside the book is applied to the data
// files and removed; every plant record whose text chains read back whole
// (inside the text database, owned by it, ended, no block twice) is kept and
// named in new indexes, which replace the old ones; every other record goes
// on the free chains. A plant record that cannot be kept, or a name of the
// old index whose record is gone, is named in Lost.
BookRebuildReport RebuildBookIndexes(const std::string& path);
