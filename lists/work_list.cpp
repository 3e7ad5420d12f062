/*
 * Appends one month's plant tasks to the Work List text by walking a set of plants and copying the
 * matching lines of their Work Task texts. CompileWorkList puts a cursor after the used lines,
 * writes the heading and starts the plant scan; the walk then hands record after record to
 * Compilation::Plant. FindMonthTask only picks the lines, and AppendPlantTask writes them through
 * AppendWorkListLine, which moves the shared cursor. Line numbers here count from 1, character
 * positions within a line from 0.
 */
#include "lists/work_list.h"

#include <memory>

#include "book/book.h"
#include "book/plant_lists.h"

namespace {

constexpr size_t kAppendWidth = 50;
constexpr size_t kTaskFrom = 4;   // a task line is copied from its fifth character
constexpr size_t kTaskFirst = 4, kTaskLast = 8;  // characters 5 to 9 tell whether there is a task
constexpr size_t kIndent = 3;     // follow-on lines begin with three blanks

// Character i (0-based) of a line as the buffer holds it, filled with blanks.
char CharOf(std::string_view line, size_t i) { return i < line.size() ? line[i] : ' '; }

int LastLine(const EditorBuffer& buffer) { return static_cast<int>(buffer.Lines.size()); }

// The length test comes first because substr throws when it starts beyond the end, as it would for
// a line of two characters.
std::string FromFifth(std::string_view line) { return line.size() > kTaskFrom ? std::string(line.substr(kTaskFrom)) : ""; }

// Characters past the end count as blanks, so an empty line is indented too: in the middle of a
// task it becomes an empty follow-on line and does not end the task.
bool BeginsIndented(std::string_view line) {
    for (size_t i = 0; i < kIndent; ++i)
        if (CharOf(line, i) != ' ') return false;
    return true;
}

std::string NameOf(PlantScanRecord& scan, int32_t recordNumber) {
    char name[kNameWidth];
    size_t n = UnmaskField(ScanPlantImage(scan, recordNumber) + plant_layout::Name, kNameWidth, name);
    return std::string(name, n);
}

struct Compilation {
    WorkListCursor cursor;
    int month;
    CompileWatcher& watcher;
    PlantScanRecord scan;
    // Filled anew for each plant, so one allocation serves the whole walk.
    std::unique_ptr<ScannedText> text = std::make_unique<ScannedText>();

    // One plant: shown, its task appended; false when the user stopped.
    bool Plant(int count, int32_t recordNumber) {
        const uint8_t* image = ScanPlantImage(scan, recordNumber);
        std::string name = NameOf(scan, recordNumber);
        ScanText(scan, ImageInt32(image, plant_layout::WorkTaskHead), true, *text);
        watcher.Showing(count, name);
        AppendPlantTask(cursor, *text, name, month);
        // Asked after the append, so a stop leaves the current plant's task whole.
        return watcher.GoOn();
    }
};

}  // namespace

WorkListCursor WorkListEnd(EditorBuffer& buffer) {
    WorkListCursor c{&buffer, LastUsedLine(buffer) + 1};
    if (c.Line > LastLine(buffer)) c.Line = LastLine(buffer);
    return c;
}

void AppendWorkListLine(WorkListCursor& cursor, const std::string& text) {
    EditorBuffer& b = *cursor.Buffer;
    if (LastLine(b) == 0) return;
    SetLine(b, cursor.Line, text.substr(0, kAppendWidth));
    if (cursor.Line < LastLine(b)) ++cursor.Line;
}

void AppendMonthHeading(WorkListCursor& cursor, int month) {
    AppendWorkListLine(cursor, "");
    AppendWorkListLine(cursor, "Task for the month of " + MonthName(month));
}

int MonthLine(const ScannedText& workTask, int month) {
    const std::string abbreviation = MonthAbbreviation(month);
    for (int n = 1; n <= workTask.Count; ++n) {
        std::string_view line = workTask.Line(n);
        if (line.size() >= abbreviation.size() && line.substr(0, abbreviation.size()) == abbreviation) return n;
    }
    return 0;
}

bool FindMonthTask(const ScannedText& workTask, int month, MonthTask& task) {
    // Cleared first, so a false result leaves an empty task even if the caller passes one used
    // before.
    task = MonthTask{};
    int m = MonthLine(workTask, month);
    if (m == 0) return false;
    std::string_view line = workTask.Line(m);
    bool any = false;
    for (size_t i = kTaskFirst; i <= kTaskLast; ++i) any = any || CharOf(line, i) != ' ';
    if (!any) return false;
    task.First = FromFifth(line);
    // Unused lines at the end would pass as indented, so the search ends at the last used one.
    const int last = workTask.LastUsedLine();
    for (int n = m + 1; n <= last; ++n) {
        std::string_view next = workTask.Line(n);
        if (!BeginsIndented(next)) break;
        // The fourth character is neither tested nor kept: "   -water" passes on its three blanks
        // and is stored as "water".
        task.FollowOn.push_back(FromFifth(next));
    }
    return true;
}

void AppendPlantTask(WorkListCursor& cursor, const ScannedText& workTask, const std::string& name, int month) {
    MonthTask task;
    if (!FindMonthTask(workTask, month, task)) return;
    const std::string mark(1, kTaskMark);
    AppendWorkListLine(cursor, "");
    AppendWorkListLine(cursor, name);
    AppendWorkListLine(cursor, mark + task.First);
    // The follow-on lines stop at the Work List's last line.
    for (size_t i = 0; i < task.FollowOn.size() && cursor.Line < LastLine(*cursor.Buffer); ++i)
        AppendWorkListLine(cursor, mark + task.FollowOn[i]);
}

bool CompileWorkList(EditorBuffer& workList, int set, int month, CompileWatcher& watcher) {
    Compilation c{WorkListEnd(workList), month, watcher, {}};
    AppendMonthHeading(c.cursor, month);
    StartPlantScan(c.scan);
    const bool complete = WalkPlantSet(set, [&c](int count, int32_t recordNumber) { return c.Plant(count, recordNumber); });
    // Reached after a stop as well, so a scan that was started is also ended.
    EndPlantScan(c.scan);
    return complete;
}
