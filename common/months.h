// The twelve months as every layer names them: the full name ("January"),
// the three-letter abbreviation ("Jan") and the Work Task marker ("Jan:").
#pragma once

#include <array>
#include <string>

constexpr int kMonthCount = 12;

// "January" to "December": MonthName(1) to MonthName(12); empty outside.
const std::string& MonthName(int month);
// The first three letters of the name ("Jan" for 1); empty outside 1 to 12.
std::string MonthAbbreviation(int month);

// Month markers of the Work Task layout, columns 1 to 4 of lines 1 to 12:
// each month's abbreviation and a colon.
extern const std::array<std::string, kMonthCount> MonthLabels;
