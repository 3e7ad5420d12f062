// The Work Tasks as an iCalendar file (RFC 5545) for a calendar program:
// each plant's task of a month as a yearly all-day event, and the compiled
// Work List as one month's to-do items. The month tasks are found by the Work
// List's own rules (FindMonthTask). Text is UTF-8, escaped and folded at 75
// octets; every line ends with CR LF.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_text.h"
#include "book/records.h"
#include "platform/platform.h"

// A TEXT value escaped: backslash, semicolon and comma get a backslash, a
// line break becomes "\n".
std::string IcsEscape(std::string_view utf8);
// PC characters (code page 437) as UTF-8. Control characters, which no
// calendar text may hold, become the glyphs the screen shows for them.
std::string IcsUtf8(std::string_view cp437);
// One content line as the file holds it: cut into lines of at most 75 octets,
// each after the first starting with a blank, never inside a UTF-8
// character; each line ends with CR LF.
std::string FoldIcsLine(std::string_view contentLine);
// A UTC date and time in the form "20261231T101500Z".
std::string IcsStamp(const plat::DosDateTime& utc);

// One calendar being written.
struct CalendarRecord {
    std::string Source;  // the book's (or the Work List's) part of every UID
    std::string Stamp;   // DTSTAMP
    int Year = 2000;     // DTSTAMP's year and month: the year of the first
    int Month = 1;       // occurrences, the month the Work List looks ahead from
    int Day = 1;         // the day of the month of the events
    std::map<std::string, int> Seen;  // UIDs given so far, to keep them unique
    int Items = 0;       // events or to-dos written
};
constexpr int kLatestEventDay = 31;

// A calendar of the book's Work Tasks: its UIDs come from the book's identity
// (header record) and the plants' names, so that they stay the same across
// exports. The day is cut to the month's length (February: 28).
CalendarRecord StartBookCalendar(const BookInfo& book, const plat::DosDateTime& utc, int day);
// A calendar of the Work List's to-do items.
CalendarRecord StartWorkListCalendar(const plat::DosDateTime& utc);

// The calendar's first lines (BEGIN:VCALENDAR to the calendar's name) and its
// last line.
std::string CalendarBegin(std::string_view nameCp437);
std::string CalendarEnd();

// The yearly events of a plant: one for each month whose Work Task line holds
// a task; SUMMARY "name: task", DESCRIPTION the follow-on lines and the zone,
// CATEGORIES the plant's categories.
std::string PlantEvents(CalendarRecord& calendar, const PlantRecord& plant,
                        const std::vector<std::string>& workTask);
// The same for a plant with its texts (the Work Task as the view page shows it).
std::string EventsOfPlant(CalendarRecord& calendar, const PlantRecord& plant, const PlantTexts& texts);

// The whole calendar of a set of plants (1 All Plants, 2 Tag List, 3 Search
// List) of the current book, handed to write piece by piece; write returns
// false to stop. Returns the number of plants walked; writeFailed tells
// whether write refused a piece.
int WriteBookCalendar(CalendarRecord& calendar, int choice, const std::function<bool(const std::string&)>& write,
                      bool& writeFailed);

// The to-do items of a compiled Work List text (its lines as stored): each
// plant's name line followed by its task lines (character 250 first) is one
// VTODO, due in its month: the month of the "Task for the month of" heading
// above it, else the given month. The month is the next one of that name from
// DTSTAMP on (this year's, or next year's when it has passed).
std::string WorkListTodos(CalendarRecord& calendar, const std::vector<std::string>& workList, int month);
