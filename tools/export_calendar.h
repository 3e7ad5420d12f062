// tendril-export's calendars: the options of --ics, the search that picks its
// plants, the book's Work Task events and the home's Work List as to-do items.
// Each calendar is made whole in memory or handed on piece by piece; writing
// the file is the tool's.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "book/csv_layout.h"
#include "book/plant_lists.h"
#include "book/plant_set.h"
#include "common/config.h"
#include "common/display_form.h"
#include "common/editor_buffer.h"
#include "lists/search.h"
#include "lists/work_calendar.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "texts/editor_text_format.h"

namespace export_calendar {

struct Options {
    bool ics = false;       // --ics: the book's Work Tasks
    bool workList = false;  // --ics-worklist: the home's Work List
    int choice = kSetAllPlants;
    int searchField = 0;
    std::string searchText;
    int day = 1;
    bool setChosen = false, dayGiven = false;
};

inline int SearchFieldNamed(const std::string& name) {
    static const char* const kNames[] = {"name", "description", "zone", "reference", "worktask", "category"};
    for (int i = 0; i < 6; ++i)
        if (name == kNames[i]) return kSearchName + i;
    return 0;
}

enum class Taken { No, Yes, Wrong };

// Takes the calendar option at argv[i] with its values, i left on the last
// word taken.
inline Taken TakeOption(int argc, char** argv, int& i, Options& o) {
    const std::string a = argv[i];
    if (a == "--ics") {
        o.ics = true;
    } else if (a == "--ics-worklist") {
        o.workList = true;
    } else if (a == "--tag-list") {
        if (o.setChosen) return Taken::Wrong;
        o.choice = kSetTagList;
        o.setChosen = true;
    } else if (a == "--search") {
        if (o.setChosen || i + 2 >= argc) return Taken::Wrong;
        o.choice = kSetSearchList;
        o.searchField = SearchFieldNamed(argv[++i]);
        o.searchText = argv[++i];
        o.setChosen = true;
        if (o.searchField == 0) return Taken::Wrong;
    } else if (a == "--day") {
        if (i + 1 >= argc) return Taken::Wrong;
        char* end = nullptr;
        const long day = std::strtol(argv[++i], &end, 10);
        if (*end != '\0' || day < 1 || day > kLatestEventDay) return Taken::Wrong;
        o.day = static_cast<int>(day);
        o.dayGiven = true;
    } else {
        return Taken::No;
    }
    return Taken::Yes;
}

// The choice of plants and the day belong to the Work Task calendar.
inline bool OptionsFit(const Options& o) { return o.ics || (!o.setChosen && !o.dayGiven); }

// Fills the Search List by the search the options name, as Create Search List
// fills it. False, with a line on the error output, for a text the search
// field cannot hold.
inline bool RunRequestedSearch(const Options& o) {
    std::string text;
    if (!Utf8ToCp437(o.searchText, text) || text.size() > kSearchTextWidth || text.empty()) {
        std::fprintf(stderr, "tendril-export: the search text must be 1 to %d characters of the PC character set\n",
                     kSearchTextWidth);
        return false;
    }
    SearchText(o.searchField) = ToDisplayForm(text, kSearchTextWidth);
    struct GoOn : SearchWatcher {
        bool AfterPlant(int32_t, int32_t) override { return true; }
    } watcher;
    if (RunSearch(PrepareSearch(o.searchField), watcher).End == SearchEnd::Full)
        std::fprintf(stderr, "tendril-export: Search List is full: the first %d plants found are written\n",
                     kSearchListSize);
    return true;
}

// The book's calendar handed to write; returns the plants walked and counts
// the events. writeFailed tells whether write refused a piece.
inline int WriteBookEvents(const Options& o, const std::function<bool(const std::string&)>& write, int& events,
                           bool& writeFailed) {
    CalendarRecord calendar = StartBookCalendar(CurrentBookInfo, plat::HostUtcDateTime(), o.day);
    const int plants = WriteBookCalendar(calendar, o.choice, write, writeFailed);
    events = calendar.Items;
    return plants;
}

// The Work List of the home on drive C: (TENDRIL.WLT, its month from
// TENDRIL.CFG) as a whole calendar of to-do items; false with the reason when
// either file cannot be read.
inline bool HomeWorkListCalendar(std::string& ics, int& items, std::string& why) {
    std::vector<uint8_t> config, text;
    ConfigRecord record;
    if (plat::DosReadWholeFile(std::string("C:\\") + kConfigFileName, config) != plat::kDosOk ||
        !ConfigRecordFromImage(config.data(), config.size(), record)) {
        why = "holds no Tendril settings (TENDRIL.CFG)";
        return false;
    }
    if (plat::DosReadWholeFile("C:\\TENDRIL.WLT", text) != plat::kDosOk) {
        why = "holds no Work List (TENDRIL.WLT)";
        return false;
    }
    const std::vector<std::string> lines = EditorTextLines(text.data(), text.size(), kEditorLineCount - 1);
    CalendarRecord calendar = StartWorkListCalendar(plat::HostUtcDateTime());
    ics = CalendarBegin("Tendril Work List") + WorkListTodos(calendar, lines, record.WorkListMonth) + CalendarEnd();
    items = calendar.Items;
    return true;
}

}  // namespace export_calendar
