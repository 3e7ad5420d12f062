/*
 * Turns plants' month tasks into yearly events, and the tasks of a Work List text into to-do
 * items, as iCalendar text. One CalendarRecord, made by a Start function, goes through every call
 * for a file: it holds the stamp and the start of each UID, counts the items and remembers the
 * UIDs used. CalendarBegin comes first, then the items, then CalendarEnd; WriteBookCalendar keeps
 * that order itself, while WorkListTodos returns the items alone. Texts stay in PC characters
 * until TextProperty or CategoriesProperty converts them, and FoldIcsLine ends each line.
 */
#include "lists/work_calendar.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_scan.h"
#include "book/plant_set.h"
#include "book/text_chain.h"
#include "common/editor_buffer.h"
#include "lists/work_list.h"
#include "platform/cp437.h"

namespace {

// Counted in bytes of UTF-8, not characters, and without the line end.
constexpr size_t kFoldOctets = 75;
const std::string kIcsLineEnd = "\r\n";
const char kTaskMarkChar = kTaskMark;
const std::string kHeading = "Task for the month of ";

// FNV-1a, 64 bits: a short, stable name for a text in a UID.
std::string HashText(std::string_view text) {
    // The result goes into UIDs, by which a calendar program knows an item again: another hash or
    // another width would make each item look new on the next import.
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Fills with zeros on the left and never cuts: 7 at width 2 gives "07". The buffer holds the
// longest int, sign included.
std::string Digits(int value, int width) {
    char out[12];
    std::snprintf(out, sizeof out, "%0*d", width, value);
    return out;
}

std::string DateValue(int year, int month, int day) { return Digits(year, 4) + Digits(month, 2) + Digits(day, 2); }

// February has 28 days whatever the year, so a yearly event capped by this falls on a date that
// each year has. The month must be 1 or more, as 0 would index before the table.
int DaysIn(int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[(month - 1) % 12];
}

// A property with a TEXT value given in PC characters.
std::string TextProperty(std::string_view name, std::string_view cp437) {
    // Folding comes last because conversion and escaping both lengthen the text, and the limit
    // applies to the finished bytes.
    return FoldIcsLine(std::string(name) + ":" + IcsEscape(IcsUtf8(cp437)));
}

// A UID made unique within the file: a second use of the same stem gets its
// occurrence number (plants of equal names, in the order the walk meets them).
std::string UniqueUid(CalendarRecord& calendar, const std::string& stem) {
    // A stem not seen before starts at 0, so its uses give "x", "x-2", "x-3". The numbers depend
    // on the order of the calls.
    const int n = ++calendar.Seen[stem];
    return n == 1 ? stem : stem + "-" + std::to_string(n);
}

// Blank lines are dropped and no newline is left at the end; IcsEscape later writes each newline
// as a backslash and n.
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        const std::string t = TrimBlanks(line);
        if (t.empty()) continue;
        if (!text.empty()) text += '\n';
        text += t;
    }
    return text;
}

std::string CategoriesProperty(const PlantRecord& plant) {
    std::string value;
    for (const std::string& category : plant.Categories) {
        if (!(category > BlankCategory)) continue;
        const std::string t = TrimBlanks(category);
        if (t.empty()) continue;
        // This comma separates values, so it is added outside the escaping; a comma within a
        // category gets its backslash from IcsEscape.
        if (!value.empty()) value += ',';
        value += IcsEscape(IcsUtf8(t));
    }
    return value.empty() ? "" : FoldIcsLine("CATEGORIES:" + value);
}

// The lines of one VEVENT or VTODO between its BEGIN and END lines.
struct Item {
    std::string Kind;  // "VEVENT" or "VTODO"
    std::string Uid;
    std::string Dates;  // the folded date lines
    std::string Summary, Description;  // PC characters
    std::string Extra;  // further folded lines
};

std::string ItemText(CalendarRecord& calendar, const Item& item) {
    ++calendar.Items;
    std::string out = FoldIcsLine("BEGIN:" + item.Kind);
    out += FoldIcsLine("UID:" + item.Uid);
    out += FoldIcsLine("DTSTAMP:" + calendar.Stamp);
    // Dates and Extra are added as they stand, so they must already be folded and carry their line
    // ends.
    out += item.Dates;
    out += TextProperty("SUMMARY", item.Summary);
    if (!item.Description.empty()) out += TextProperty("DESCRIPTION", item.Description);
    out += item.Extra;
    out += FoldIcsLine("END:" + item.Kind);
    return out;
}

// An all-day event on the day of the month, every year.
std::string YearlyDates(const CalendarRecord& calendar, int month) {
    const int day = std::min(calendar.Day, DaysIn(month));
    // DTEND names the day after the event, as iCalendar leaves the end date out. Day 28 in
    // February gives 29, past the 28 days, and so becomes 1 March; a roll past December also moves
    // the year on.
    int endYear = calendar.Year, endMonth = month, endDay = day + 1;
    if (endDay > DaysIn(month)) {
        endDay = 1;
        if (++endMonth > 12) {
            endMonth = 1;
            ++endYear;
        }
    }
    return FoldIcsLine("DTSTART;VALUE=DATE:" + DateValue(calendar.Year, month, day)) +
           FoldIcsLine("DTEND;VALUE=DATE:" + DateValue(endYear, endMonth, endDay)) + FoldIcsLine("RRULE:FREQ=YEARLY");
}

// The month named in a Work List heading line, 0 when the line is none.
int HeadingMonth(const std::string& line) {
    // A line shorter than the heading compares unequal too, so the substr below starts within the
    // line.
    if (line.compare(0, kHeading.size(), kHeading) != 0) return 0;
    const std::string name = TrimBlanks(line.substr(kHeading.size()));
    for (int m = 1; m <= kMonthCount; ++m)
        if (name == MonthName(m)) return m;
    return 0;
}

struct WorkListItem {
    std::string Name;
    std::string Task;
    std::vector<std::string> FollowOn;
    int Month = 0;
};

// The plant tasks of a Work List text: a name line, then its task lines.
std::vector<WorkListItem> WorkListItems(const std::vector<std::string>& lines, int month) {
    // An unmarked line is held as a possible name, the marked line after it opens an item, and
    // marked lines straight after that are its follow-on. "Rose", then marked "Prune" and marked
    // "Feed", give one item with task "Prune" and follow-on "Feed".
    std::vector<WorkListItem> items;
    std::string name;       // the line before, when it may be a plant's name
    bool inTask = false;    // task lines of items.back() are being read
    for (const std::string& line : lines) {
        const bool marked = !line.empty() && line[0] == kTaskMarkChar;
        if (marked && inTask) {
            items.back().FollowOn.push_back(line.substr(1));
            continue;
        }
        inTask = false;
        if (marked && !name.empty()) {
            items.push_back(WorkListItem{name, TrimBlanks(line.substr(1)), {}, month});
            inTask = true;
            name.clear();
            continue;
        }
        // A heading sets the month for the items after it; until the first one, the month passed
        // in holds.
        if (int m = HeadingMonth(line); m != 0) {
            month = m;
            name.clear();
            continue;
        }
        // A blank line leaves the name empty, so a marked line after it opens no item.
        name = marked ? "" : TrimBlanks(line);
    }
    return items;
}

}  // namespace

std::string IcsEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        // One pass over the bytes, so the backslashes added are not escaped again. Bytes of
        // multi-byte UTF-8 characters are all 128 or above and never match here.
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string IcsUtf8(std::string_view cp437) {
    std::string out;
    for (unsigned char c : cp437) {
        // Newline is kept out of the table lookup because it is a line break here, which IcsEscape
        // must still find; other control codes are looked up as PC characters.
        if (c >= 32 && c < 127)
            out += static_cast<char>(c);
        else if (c == '\n')
            out += '\n';
        else
            plat::AppendUtf8(out, plat::Cp437ToUnicode(c));
    }
    return out;
}

std::string FoldIcsLine(std::string_view line) {
    std::string out;
    size_t limit = kFoldOctets;  // the first line has all 75; the others a blank first
    // A line of 160 plain letters becomes 75, then a blank and 74, then a blank and 11. The limit
    // drops to 74 after the first piece because the blank counts towards the 75.
    while (line.size() > limit) {
        size_t cut = limit;
        // Never between the bytes of one UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.substr(0, cut));
        out += kIcsLineEnd;
        out += ' ';
        line.remove_prefix(cut);
        limit = kFoldOctets - 1;
    }
    out.append(line);
    out += kIcsLineEnd;
    return out;
}

// The closing Z declares the time to be UTC, so local time must not be passed in.
std::string IcsStamp(const plat::DosDateTime& utc) {
    return DateValue(utc.year, utc.month, utc.day) + "T" + Digits(utc.hour, 2) + Digits(utc.minute, 2) +
           Digits(utc.second, 2) + "Z";
}

CalendarRecord StartBookCalendar(const BookInfo& book, const plat::DosDateTime& utc, int day) {
    CalendarRecord c;
    // The separator keeps neighbouring values apart: without it, customer 1 with book 23 and
    // customer 12 with book 3 would both begin "123". A change to one of these values, such as the
    // title, changes the UIDs of the whole book.
    const std::string identity = std::to_string(book.CustomerNumber) + '\x1f' + std::to_string(book.BookNumber) +
                                 '\x1f' + book.DirectoryName + '\x1f' + book.BookTitle + '\x1f' + book.CompileDate;
    c.Source = "tendril-" + HashText(identity);
    c.Stamp = IcsStamp(utc);
    c.Year = utc.year;
    c.Month = utc.month;
    c.Day = day < 1 ? 1 : std::min(day, kLatestEventDay);
    return c;
}

// Day is not set, since to-do items run from the first to the last day of their month.
CalendarRecord StartWorkListCalendar(const plat::DosDateTime& utc) {
    CalendarRecord c;
    c.Source = "tendril-worklist";
    c.Stamp = IcsStamp(utc);
    c.Year = utc.year;
    c.Month = utc.month;
    return c;
}

std::string CalendarBegin(std::string_view nameCp437) {
    std::string out = FoldIcsLine("BEGIN:VCALENDAR") + FoldIcsLine("VERSION:2.0") +
                      FoldIcsLine("PRODID:-//Tendril//Garden Record Keeper//EN") + FoldIcsLine("CALSCALE:GREGORIAN");
    const std::string name = TrimBlanks(nameCp437);
    if (!name.empty()) out += TextProperty("X-WR-CALNAME", name);
    return out;
}

std::string CalendarEnd() { return FoldIcsLine("END:VCALENDAR"); }

std::string PlantEvents(CalendarRecord& calendar, const PlantRecord& plant,
                        const std::vector<std::string>& workTask) {
    auto text = std::make_unique<ScannedText>();
    text->Assign(workTask);
    const std::string name = TrimBlanks(plant.PlantName);
    const std::string zone = TrimBlanks(plant.Zone);
    const std::string categories = CategoriesProperty(plant);
    const std::string nameHash = HashText(name);
    std::string out;
    for (int month = 1; month <= kMonthCount; ++month) {
        MonthTask task;
        if (!FindMonthTask(*text, month, task)) continue;
        Item item;
        item.Kind = "VEVENT";
        // The month keeps one plant's events apart; plants of the same name share the stem and are
        // told apart by UniqueUid's number.
        item.Uid = UniqueUid(calendar, calendar.Source + "-" + nameHash + "-m" + Digits(month, 2));
        item.Dates = YearlyDates(calendar, month);
        item.Summary = name + ": " + TrimBlanks(task.First);
        item.Description = JoinedLines(task.FollowOn);
        // The zone becomes the last line of the description, with a newline before it only when
        // follow-on lines are there.
        if (!zone.empty()) item.Description += (item.Description.empty() ? "" : "\n") + std::string("Zone: ") + zone;
        item.Extra = categories + FoldIcsLine("TRANSP:TRANSPARENT");
        out += ItemText(calendar, item);
    }
    return out;
}

std::string EventsOfPlant(CalendarRecord& calendar, const PlantRecord& plant, const PlantTexts& texts) {
    return PlantEvents(calendar, plant, ShownLines(texts.WorkTask));
}

int WriteBookCalendar(CalendarRecord& calendar, int choice, const std::function<bool(const std::string&)>& write,
                      bool& writeFailed) {
    writeFailed = !write(CalendarBegin(CurrentBookInfo.BookTitle));
    int plants = 0;
    if (!writeFailed)
        WalkPlantSet(choice, [&](int, int32_t recordNumber) {
            PlantRecord plant;
            const PlantTexts texts = ReadPlant(plant, recordNumber);
            // Counted before the write, so the total includes a plant without month tasks and the
            // one whose write failed.
            ++plants;
            writeFailed = !write(EventsOfPlant(calendar, plant, texts));
            return !writeFailed;
        });
    // After a failed write nothing more is written, so the output then lacks its closing line.
    if (!writeFailed) writeFailed = !write(CalendarEnd());
    return plants;
}

std::string WorkListTodos(CalendarRecord& calendar, const std::vector<std::string>& workList, int month) {
    std::string out;
    for (const WorkListItem& w : WorkListItems(workList, month)) {
        // Drops items whose month is still unknown, which happens when no heading came before them
        // and the caller passed 0.
        if (w.Month < 1 || w.Month > kMonthCount) continue;
        // Months already past belong to next year: in October, tasks for October to December get
        // this year and those for January to September the next.
        const int year = w.Month >= calendar.Month ? calendar.Year : calendar.Year + 1;
        Item item;
        item.Kind = "VTODO";
        // The year is part of the UID, so the same task a year later is a new to-do and does not
        // replace the old one.
        item.Uid = UniqueUid(calendar, calendar.Source + "-" + Digits(year, 4) + Digits(w.Month, 2) + "-" +
                                           HashText(w.Name));
        item.Dates = FoldIcsLine("DTSTART;VALUE=DATE:" + DateValue(year, w.Month, 1)) +
                     FoldIcsLine("DUE;VALUE=DATE:" + DateValue(year, w.Month, DaysIn(w.Month)));
        item.Summary = w.Name + ": " + w.Task;
        item.Description = JoinedLines(w.FollowOn);
        item.Extra = FoldIcsLine("STATUS:NEEDS-ACTION");
        out += ItemText(calendar, item);
    }
    return out;
}
