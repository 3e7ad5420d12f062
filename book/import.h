// Adds the plants of a tagged plant file to the book open in slot 1.
#pragma once

#include <string>
#include <vector>

#include "book/tagged_layout.h"

struct ImportResult {
    int Added = 0;
    std::vector<std::string> Problems;  // one line per refused plant
};

ImportResult ImportTaggedPlants(const std::string& fileText);
// Adds plants already read (from the tagged layout or CSV); the problems of
// the reading are passed on in the result.
ImportResult ImportParsedPlants(TaggedParseResult parsed);
