// The date text of the program: "March 4,2026" (short form) or the day name,
// the short form and the time (long form).
#pragma once

#include <string>

#include "platform/platform.h"

// Reads the system date and time; the long form adds the day and the time.
std::string DateText(bool withDayAndTime);
// The same for a given date and time.
std::string DateTextOf(const plat::DosDateTime& when, bool withDayAndTime);
