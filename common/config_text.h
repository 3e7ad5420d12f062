// The readable description of a configuration from which the shipped
// TENDRIL.CFG is built: "name = value" lines, "#" comments, quoted texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/config.h"

// Fills record from the description. Settings not named keep the record's
// values; the books named fill BookList entries 1, 2, ... in order. On a fault
// returns false with a message naming the line.
bool ParseConfigDescription(const std::string& text, ConfigRecord& record, std::string& error);

// The working plant of an emptied New Plant form: the five leading bytes 0,
// every text field FillChars at its full width, the text heads 0.
std::array<uint8_t, 242> EmptiedWorkingPlant();
