// Adds the plants of a tagged plant file to the book open in slot 1.
#pragma once

#include <string>
#include <vector>

struct ImportResult {
    int Added = 0;
    std::vector<std::string> Problems;  // one line per refused plant
};

ImportResult ImportTaggedPlants(const std::string& fileText);
