// The compilation of the month's Work List: for a set of plants (All Plants,
// the Tag List or the Search List) each plant's task for the month, taken
// from its Work Task text, is appended to the Work List text. Screen-free:
// the Work List screen shows the progress through a watcher.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "book/plant_scan.h"
#include "book/plant_set.h"
#include "common/editor_buffer.h"
#include "common/months.h"

// The character that starts each task line on the Work List.
constexpr char kTaskMark = static_cast<char>(250);

// The Work List lines being written: the buffer and the line to be written
// next (1 to the buffer's last line).
struct WorkListCursor {
    EditorBuffer* Buffer = nullptr;
    int Line = 1;
};
// A cursor on the line after the buffer's last used line (its last line when
// the buffer is full).
WorkListCursor WorkListEnd(EditorBuffer& buffer);
// Writes text (cut to 50, its first 47 characters filled to 47) at the cursor
// and moves the cursor on, unless it is on the last line: a full Work List
// keeps overwriting its last line.
void AppendWorkListLine(WorkListCursor& cursor, const std::string& text);
// The heading of a compilation: a blank line and "Task for the month of ".
void AppendMonthHeading(WorkListCursor& cursor, int month);

// The month line of a Work Task text: the first line whose first three
// characters are the month's abbreviation (case kept); 0 when none.
int MonthLine(const ScannedText& workTask, int month);
// A plant's task for a month: the month line and the follow-on lines after
// it that begin with three blanks (up to the text's last used line), each
// from its fifth character on.
struct MonthTask {
    std::string First;
    std::vector<std::string> FollowOn;
};
// False when the plant has no task that month: no month line, or one that
// holds nothing in characters 5 to 9.
bool FindMonthTask(const ScannedText& workTask, int month, MonthTask& task);
// Appends a plant's task for the month: nothing when it has no month line or
// its month line holds nothing in characters 5 to 9; otherwise a blank line,
// the name, the month line from its fifth character and the follow-on lines
// that begin with three blanks, each task line after kTaskMark.
void AppendPlantTask(WorkListCursor& cursor, const ScannedText& workTask, const std::string& name, int month);

// What the Work List screen does for each plant: shows the count and the
// name before the task is appended (and pauses), and afterwards says whether
// to go on (false when the user stopped).
class CompileWatcher {
public:
    virtual void Showing(int count, const std::string& name) = 0;
    virtual bool GoOn() = 0;

protected:
    ~CompileWatcher() = default;
};

// Appends the heading and every plant's task of the set (kSetAllPlants and
// the others, walked as WalkPlantSet walks them) to the Work List buffer.
// Returns false when the watcher stopped it; the lines appended so far stay.
bool CompileWorkList(EditorBuffer& workList, int set, int month, CompileWatcher& watcher);
