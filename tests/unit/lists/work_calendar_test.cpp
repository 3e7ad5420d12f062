// The iCalendar pieces: escaping, code page 437 as UTF-8, folding at 75
// octets, the yearly events of a plant (UIDs, days, the month rules) and the
// Work List's to-do items.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lists/work_calendar.h"
#include "lists/work_list.h"

namespace {

// The values of a property in a calendar text, unfolded.
std::vector<std::string> Values(const std::string& ics, const std::string& name) {
    // A CRLF followed by a space is a fold: i += 2 and the loop's own ++i step over its three
    // octets, which joins the pieces without a gap.
    std::string unfolded;
    for (size_t i = 0; i < ics.size(); ++i) {
        if (ics.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += ics[i];
    }
    std::vector<std::string> out;
    // The CRLF in the key ties a match to the start of a line, so a name inside a value is not
    // found, but neither is a property on the very first line of the text. The name matches as a
    // prefix, and the value begins after the first colon: "SUMMARY:Iris: Mulch" gives "Iris:
    // Mulch". Escapes are left as they stand in the file.
    const std::string key = "\r\n" + name;
    for (size_t at = unfolded.find(key); at != std::string::npos; at = unfolded.find(key, at + 1)) {
        const size_t from = unfolded.find(':', at) + 1;
        out.push_back(unfolded.substr(from, unfolded.find("\r\n", from) - from));
    }
    return out;
}

// The zone is what puts "Zone: 5-9" into the expected descriptions; the fields not set here keep
// their defaults.
PlantRecord PlantNamed(const std::string& name) {
    PlantRecord p;
    p.PlantName = name;
    p.Zone = "5-9";
    return p;
}

// The time of day is fixed at 09:05:07, so that a DTSTAMP can be compared as a whole, for example
// 20261231T090507Z.
plat::DosDateTime When(int year, int month, int day) {
    plat::DosDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    return t;
}

TEST(WorkCalendarTest, TextIsEscapedAndCodePage437BecomesUtf8) {
    struct Case {
        std::string cp437, property;
    } cases[] = {
        {"plain", "plain"},
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"two\nlines", "two\\nlines"},
        {"H\x82m\x82rocalle \x9A \xAB", "H\xC3\xA9m\xC3\xA9rocalle \xC3\x9C \xC2\xBD"},
        {"\x01", "\xE2\x98\xBA"},  // a control character as the glyph the screen shows
    };
    // Conversion comes first and escaping second, so the escapes are applied to text that is
    // already UTF-8. The failure message shows the raw code page text.
    for (const Case& c : cases) EXPECT_EQ(IcsEscape(IcsUtf8(c.cp437)), c.property) << c.cp437;
}

TEST(WorkCalendarTest, LinesFoldAtSeventyFiveOctetsNeverInsideACharacter) {
    // Both accented lines have an even prefix, 8 octets for "SUMMARY:" and 2 for "X:". A cut at
    // exactly 75 octets would therefore fall between the two halves of an é; the first piece may
    // hold 74 at most.
    const std::string e = "\xC3\xA9";  // é, two octets
    std::string longAccents;
    for (int i = 0; i < 100; ++i) longAccents += e;
    for (const std::string& line : {std::string(75, 'x'), std::string(76, 'x'), std::string(300, 'y'),
                                    "SUMMARY:" + longAccents, "X:" + longAccents}) {
        const std::string folded = FoldIcsLine(line);
        ASSERT_EQ(folded.substr(folded.size() - 2), "\r\n");
        std::string unfolded;
        size_t from = 0;
        for (bool firstLine = true; from < folded.size(); firstLine = false) {
            const size_t end = folded.find("\r\n", from);
            std::string piece = folded.substr(from, end - from);
            // The size is taken before the leading space is removed, because that space counts
            // towards the 75 octets of a continuation line.
            EXPECT_LE(piece.size(), 75u) << line;
            if (!firstLine) {
                ASSERT_EQ(piece[0], ' ');
                piece.erase(0, 1);
            }
            // A continuation holding only its space would be a useless fold, and the next check
            // reads piece[0]. There, an octet of the form 10xxxxxx (0x80 to 0xBF) would mean the
            // cut fell inside a UTF-8 character.
            ASSERT_FALSE(piece.empty());
            // A piece begins at the start of a character.
            EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << line;
            unfolded += piece;
            from = end + 2;
        }
        EXPECT_EQ(unfolded, line);
    }
    // The loop above would also accept a line folded too early; this pins down that exactly 75
    // octets stay on one line.
    EXPECT_EQ(FoldIcsLine(std::string(75, 'x')), std::string(75, 'x') + "\r\n");
}

TEST(WorkCalendarTest, EventsOfAPlantFollowTheWorkListRules) {
    CalendarRecord c = StartBookCalendar(BookInfo{}, When(2026, 12, 31), 1);
    PlantRecord p = PlantNamed("Iris");
    p.Categories[0] = "bulbs";
    p.Categories[2] = "blue, tall";
    // Only March and December give events. January has no text, "apr:" is in lower case, and the
    // May text starts too far right, behind blanks in characters 5 to 9. PlantEvents also counts
    // what it writes in c.Items.
    const std::string ics = PlantEvents(
        c, p, {"Jan:", "Mar: Divide clumps", "     after the last frost", "apr: not a month", "May:      late",
               "Dec: Mulch"});
    EXPECT_EQ(c.Items, 2);
    EXPECT_EQ(Values(ics, "SUMMARY"), (std::vector<std::string>{"Iris: Divide clumps", "Iris: Mulch"}));
    EXPECT_EQ(Values(ics, "DESCRIPTION"),
              (std::vector<std::string>{"after the last frost\\nZone: 5-9", "Zone: 5-9"}));
    // The empty Categories[1] leaves no stray comma. The comma inside "blue, tall" is escaped,
    // while the one that separates two categories is not.
    EXPECT_EQ(Values(ics, "CATEGORIES"), (std::vector<std::string>{"bulbs,blue\\, tall", "bulbs,blue\\, tall"}));
    // March has long passed on December 31, yet the event starts in 2026: a yearly event takes the
    // year of the export, unlike the to-do items, which move to the next year.
    EXPECT_EQ(Values(ics, "DTSTART;VALUE=DATE"), (std::vector<std::string>{"20260301", "20261201"}));
    // DTEND is exclusive, so an event of one day ends on the following date.
    EXPECT_EQ(Values(ics, "DTEND;VALUE=DATE"), (std::vector<std::string>{"20260302", "20261202"}));
    EXPECT_EQ(Values(ics, "RRULE"), (std::vector<std::string>{"FREQ=YEARLY", "FREQ=YEARLY"}));
    EXPECT_EQ(Values(ics, "DTSTAMP"), (std::vector<std::string>{"20261231T090507Z", "20261231T090507Z"}));
}

TEST(WorkCalendarTest, TheDayIsCutToTheMonthAndTheLastDayEndsInTheNextMonth) {
    // In 2026 these months have 28, 30 and 31 days. Day 30 is therefore cut only in February, and
    // day 31 in February and April.
    const std::vector<std::string> year = {"Feb: Order seed", "Apr: Feed", "Dec: Mulch"};
    struct Case {
        int day;
        std::vector<std::string> starts, ends;
    } cases[] = {
        {1, {"20260201", "20260401", "20261201"}, {"20260202", "20260402", "20261202"}},
        {30, {"20260228", "20260430", "20261230"}, {"20260301", "20260501", "20261231"}},
        {31, {"20260228", "20260430", "20261231"}, {"20260301", "20260501", "20270101"}},
    };
    for (const Case& k : cases) {
        CalendarRecord c = StartBookCalendar(BookInfo{}, When(2026, 6, 1), k.day);
        const std::string ics = PlantEvents(c, PlantNamed("Iris"), year);
        EXPECT_EQ(Values(ics, "DTSTART;VALUE=DATE"), k.starts) << k.day;
        EXPECT_EQ(Values(ics, "DTEND;VALUE=DATE"), k.ends) << k.day;
    }
}

TEST(WorkCalendarTest, UidsAreUniqueInAFileAndTheSameInTheNextExport) {
    BookInfo book;
    book.BookTitle = "Garden";
    book.DirectoryName = "GARDEN";
    const std::vector<std::string> task = {"Mar: Divide", "Apr: Feed"};
    auto uids = [&](const BookInfo& b, const std::vector<std::string>& names, const plat::DosDateTime& when) {
        // One CalendarRecord serves all plants of an export, as in a real file, so the two plants
        // named Iris must still get different UIDs within it.
        CalendarRecord c = StartBookCalendar(b, when, 1);
        std::string ics;
        for (const std::string& n : names) ics += PlantEvents(c, PlantNamed(n), task);
        return Values(ics, "UID");
    };
    const std::vector<std::string> first = uids(book, {"Aster", "Iris", "Iris"}, When(2026, 3, 4));
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
    // Another day, and a plant added before the others: the same UIDs.
    const std::vector<std::string> again = uids(book, {"Allium", "Aster", "Iris", "Iris"}, When(2027, 1, 2));
    // Each plant has two tasks and so two UIDs; begin() + 2 skips those of Allium. The rest must
    // match in order, including the two Irises.
    EXPECT_EQ(std::vector<std::string>(again.begin() + 2, again.end()), first);
    // Another book: other UIDs.
    BookInfo other = book;
    other.DirectoryName = "OTHER";
    // Only DirectoryName differs, the title being the same, so the directory name alone has to
    // change the UID.
    EXPECT_NE(uids(other, {"Aster"}, When(2026, 3, 4))[0], first[0]);
}

TEST(WorkCalendarTest, WorkListTasksBecomeToDoItemsOfTheirMonth) {
    const std::string mark(1, kTaskMark);
    const std::vector<std::string> workList = {
        "",
        "Task for the month of March",
        "",
        "Iris",
        mark + " Divide clumps",
        mark + " after the frost",
        "",
        "Rose; climbing, red",
        mark + " Prune",
        "",
        mark + " a task line without a name before it",
        "Task for the month of January",
        "",
        "Aster",
        mark + " Order seed",
    };
    CalendarRecord c = StartWorkListCalendar(When(2026, 3, 4));
    // A heading sets the month, a name line the plant, the first marked line the summary and
    // further marked lines the description. A blank line ends the plant, so the marked line
    // without a name gives no item. The 5 has no effect here, since a heading comes first.
    const std::string ics = WorkListTodos(c, workList, 5);
    EXPECT_EQ(c.Items, 3);
    EXPECT_EQ(Values(ics, "SUMMARY"), (std::vector<std::string>{"Iris: Divide clumps",
                                                                "Rose\\; climbing\\, red: Prune",
                                                                "Aster: Order seed"}));
    EXPECT_EQ(Values(ics, "DESCRIPTION"), (std::vector<std::string>{"after the frost"}));
    // January has passed on March 4: next year's.
    EXPECT_EQ(Values(ics, "DTSTART;VALUE=DATE"), (std::vector<std::string>{"20260301", "20260301", "20270101"}));
    // An item is due on the last day of its month. March is the current month on March 4 and stays
    // in 2026, although its start date has passed.
    EXPECT_EQ(Values(ics, "DUE;VALUE=DATE"), (std::vector<std::string>{"20260331", "20260331", "20270131"}));
    const std::vector<std::string> uids = Values(ics, "UID");
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 3u);
    // No heading: the given month.
    CalendarRecord d = StartWorkListCalendar(When(2026, 3, 4));
    EXPECT_EQ(Values(WorkListTodos(d, {"Iris", mark + " Feed"}, 5), "DUE;VALUE=DATE"),
              (std::vector<std::string>{"20260531"}));
}

TEST(WorkCalendarTest, ACalendarHasItsFrameAndNoEmptyName) {
    const std::string begin = CalendarBegin("  Garden  ");
    // The 17 characters are the 15 of BEGIN:VCALENDAR and the CRLF.
    EXPECT_EQ(begin.substr(0, 17), "BEGIN:VCALENDAR\r\n");
    EXPECT_EQ(Values("\r\n" + begin, "VERSION"), (std::vector<std::string>{"2.0"}));
    EXPECT_EQ(Values("\r\n" + begin, "PRODID").size(), 1u);
    EXPECT_EQ(Values("\r\n" + begin, "X-WR-CALNAME"), (std::vector<std::string>{"Garden"}));
    // A name of blanks alone leaves the property out altogether, instead of writing it with an
    // empty value.
    EXPECT_TRUE(Values("\r\n" + CalendarBegin("   "), "X-WR-CALNAME").empty());
    EXPECT_EQ(CalendarEnd(), "END:VCALENDAR\r\n");
}

}  // namespace
