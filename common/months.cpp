/*
 * Supplies month names, three-letter abbreviations and labels such as "Jan:" from one table,
 * answering months outside 1 to 12 with an empty text.
 */
#include "common/months.h"

namespace {

const std::array<std::string, kMonthCount> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool InYear(int month) { return month >= 1 && month <= kMonthCount; }

std::array<std::string, kMonthCount> Labels() {
    std::array<std::string, kMonthCount> labels;
    for (int m = 1; m <= kMonthCount; ++m) labels[m - 1] = MonthAbbreviation(m) + ":";
    return labels;
}

}  // namespace

const std::string& MonthName(int month) {
    static const std::string none;
    return InYear(month) ? kMonthNames[month - 1] : none;
}

std::string MonthAbbreviation(int month) { return InYear(month) ? kMonthNames[month - 1].substr(0, 3) : std::string(); }

// Built at start-up from kMonthNames, so it must stay defined below that table.
const std::array<std::string, kMonthCount> MonthLabels = Labels();
