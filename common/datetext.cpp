/*
 * Formats a date record as the program's date text; DateText feeds it the system clock's reading,
 * while DateTextOf does all the formatting and so works for a given moment too.
 */
#include "common/datetext.h"

#include "common/months.h"

namespace {

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednseday",
                                  "Thursday", "Friday", "Saturday"};

const std::string kGap(8, ' ');

std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string DateTextOf(const plat::DosDateTime& when, bool withDayAndTime) {
    // An out-of-range month falls back to January, since MonthName would return an empty text for
    // it.
    int month = when.month >= 1 && when.month <= 12 ? when.month : 1;
    std::string text = MonthName(month) + " " + std::to_string(when.day) + "," +
                       std::to_string(when.year);
    if (!withDayAndTime) return text;
    int day = when.dayOfWeek >= 0 && when.dayOfWeek <= 6 ? when.dayOfWeek : 0;
    // Hours 13 to 23 become 1 to 11, so 15:05 reads 3:05.
    int hour = when.hour > 12 ? when.hour - 12 : when.hour;
    return kDayNames[day] + kGap + text + kGap + std::to_string(hour) + ":" +
           TwoDigits(when.minute);
}

std::string DateText(bool withDayAndTime) {
    return DateTextOf(plat::DateTime(), withDayAndTime);
}
