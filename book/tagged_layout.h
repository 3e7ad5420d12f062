// The tagged plant layout that other programs read and write: per plant a
// "<1>" line, the name, description and zone lines, one line of categories
// each followed by ":", "<2>" and the Work Task lines, "<3>" and the
// Reference lines, then an empty line.
#pragma once

#include <string>
#include <vector>

#include "book/records.h"

struct TaggedPlant {
    PlantRecord Plant;
    std::vector<std::string> WorkTask;   // lines as they stand, at most 47 characters
    std::vector<std::string> Reference;
    int FirstLine = 0;                    // line number of its "<1>" in the file
};

struct TaggedParseResult {
    std::vector<TaggedPlant> Plants;
    std::vector<std::string> Problems;  // one line per plant refused, naming it
};

// Reads every plant of a tagged file (lines ending with CR LF or LF). A plant
// that cannot be stored as it stands (a name or category outside the sorted
// range, more lines than a text holds, a missing section) is refused with a
// line in Problems; the others are returned.
// With utf8 the lines are UTF-8, taken into the PC character set; a plant
// holding a character the set has no place for is refused, naming it.
TaggedParseResult ParseTaggedPlants(const std::string& text, bool utf8 = false);

// The lines of one plant in the tagged layout (texts up to their last
// non-blank line), as the export writes them.
std::vector<std::string> TaggedPlantLines(const PlantRecord& plant, const std::vector<std::string>& workTask,
                                          const std::vector<std::string>& reference);

// Why the tagged lines of a plant would not read back as the same plant (a
// field or text line holding a line feed, a category holding ":"), or empty
// when they do.
std::string TaggedLayoutLoss(const PlantRecord& plant, const std::vector<std::string>& workTask,
                             const std::vector<std::string>& reference);

// A name or text from a book or a file as a problem line shows it: control
// characters as "\xNN", so that none reaches a terminal raw, and with cp437
// the PC characters as their Unicode glyphs in UTF-8 (otherwise the text is
// UTF-8 and its C1 control characters are shown as "\xNN" too).
std::string ShownText(const std::string& text, bool cp437);

// The plant padded to its field widths, as the entry form hands it over.
void PadPlantFields(PlantRecord& plant);
