#include "output/export.h"

#include <algorithm>
#include <array>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_set.h"
#include "book/tagged_layout.h"
#include "common/globals.h"
#include "common/menu_state.h"
#include "lists/work_calendar.h"
#include "output/print.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/field_input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr size_t kExportNameMax = 50;
constexpr int kNameFieldWidth = 30;

std::string UpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The names DOS gives its devices: a file of that name is the device.
bool DeviceName(const std::string& fileName) {
    static const std::array<const char*, 5> kNames = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    // The extension is dropped first because DOS takes CON.TXT for the device too. The names are
    // compared in upper case, so the caller must have converted the file name already.
    std::string base = fileName.substr(0, fileName.find('.'));
    for (const char* n : kNames)
        if (base == n) return true;
    // COM1 to COM9 and LPT1 to LPT9; a longer name such as COM10 is an ordinary file name.
    if (base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
        base[3] <= '9')
        return true;
    return false;
}

void AddTextBlock(std::vector<std::string>& out, const std::string& title, const std::vector<std::string>& lines) {
    out.push_back("");
    if (!lines.empty()) {
        out.push_back(title.substr(1, 20));
        out.push_back("");
        out.insert(out.end(), lines.begin(), lines.end());
    } else {
        out.push_back("No text for " + title);
    }
    out.push_back("");
}

// The export file while it is written: appended to, or written beside the
// old file and put in its place when the export ends.
struct ExportFile {
    bool append = false;
    // For a replacement this is a copy of the handle in replacement. A negative value means that
    // no file is open, and CloseExportFile then does nothing.
    plat::DosHandle handle = -1;
    plat::DosReplacement replacement;
    int64_t startSize = 0;   // an appended file's size before the export
    bool writeOk = false;    // every line so far has been written
};

int OpenExportFile(ExportFile& f, const std::string& name) {
    if (!f.append) {
        int rc = plat::DosBeginReplacement(name, f.replacement);
        f.handle = f.replacement.handle;
        return rc;
    }
    int rc = plat::DosOpen(name, plat::DosOpenMode::Write, f.handle);
    if (rc != plat::kDosOk) return rc;
    int64_t end = 0;
    // Moves to the end so that the first write follows the old content, and gives the size to
    // which a failed export is cut back.
    rc = plat::DosSeek(f.handle, 0, plat::DosSeekFrom::End, end);
    if (rc != plat::kDosOk) {
        plat::DosClose(f.handle);
        // Without this reset CloseExportFile would go on to cut the old file to startSize, which
        // is still 0 here, and so empty it.
        f.handle = -1;
        return rc;
    }
    f.startSize = end;
    return plat::kDosOk;
}

// The message for a failed write: a full disk says so; any other failure is
// an error writing the file.
void ShowWriteError(int rc) { ShowMessage(rc == plat::kDosDiskFull ? kMsgDiskFull : kMsgWriteError); }

void WriteExportBytes(ExportFile& f, const std::string& bytes) {
    if (!f.writeOk) return;
    uint32_t done = 0;
    int rc = plat::DosWrite(f.handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    if (rc == plat::kDosOk) return;
    f.writeOk = false;
    ShowWriteError(rc);
}

void WriteExportLine(ExportFile& f, const std::string& line) {
    WriteExportBytes(f, line.substr(0, kExportLineMax) + "\r\n");
}

// A name ending in ".ICS" asks for the Work Tasks as an iCalendar file.
bool CalendarName(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".ICS") == 0;
}

// Closes the file. A replacement takes the old file's place unless writing
// failed; an appended file that could not be written whole is cut back to its
// old content, so that no half plant is left after it.
void CloseExportFile(ExportFile& f) {
    if (f.handle < 0) return;
    if (!f.append) {
        // Only writeOk counts here. An export that the user stopped is closed like a finished one
        // and keeps the plants written so far.
        if (f.writeOk) {
            int rc = plat::DosFinishReplacement(f.replacement);
            if (rc != plat::kDosOk) {
                f.writeOk = false;
                ShowWriteError(rc);
            }
        } else {
            plat::DosAbandonReplacement(f.replacement);
        }
        f.handle = -1;
        return;
    }
    if (f.writeOk) {
        // The commit comes before the decision to cut back, because a failure may show only when
        // the data goes to disk; it clears writeOk and so leads to the truncation below.
        int rc = plat::DosCommit(f.handle);
        if (rc != plat::kDosOk) {
            f.writeOk = false;
            ShowWriteError(rc);
        }
    }
    // A file of 4000 bytes that had grown to 4700 when a write failed goes back to 4000.
    if (!f.writeOk) plat::DosTruncate(f.handle, f.startSize);
    plat::DosClose(f.handle);
    f.handle = -1;
}

}  // namespace

// Changes name in place, even when the answer is false: SoftCopy puts the upper-case form back
// into the field for correction. The checks of the name's form come first, so that the disk is
// touched only for a name that passes them.
bool CheckExportName(std::string& name) {
    name = UpperCase(name.substr(0, kExportNameMax));
    std::string fileName, directory;
    SplitFilePath(name, fileName, directory);
    if (name.find('.') == std::string::npos) name = (name + ".TXT").substr(0, kExportNameMax);
    if (name.find(' ') != std::string::npos) return false;
    const size_t point = fileName.find('.');
    // Refuses more than eight characters before the point: PLANTLIST.TXT has its point at index 9,
    // and 9 + 1 reaches 10. The limit of 12 below is eight characters, the point and three more.
    if (point != std::string::npos && point + 1 >= 10) return false;
    if (fileName.size() > 12) return false;
    // No file name at all (a name that ends in a backslash, or only points)
    // and the names of DOS devices name no file to write.
    if (fileName.find_first_not_of('.') == std::string::npos) return false;
    if (DeviceName(fileName)) return false;
    plat::DosHandle h = -1;
    if (plat::DosOpen(name, plat::DosOpenMode::Read, h) == plat::kDosOk) {
        plat::DosClose(h);
        return true;
    }
    // Something that is there but cannot be read as a file (a directory, a
    // file without read rights) is not made anew over: that would empty it.
    if (plat::DosFileExists(name) || plat::DosDirectoryExists(name)) return false;
    // A trial creation shows whether the name can be written. The file is deleted again so that
    // AppendOrReplace does not find it and ask about a file the user never had.
    if (plat::DosCreate(name, h) != plat::kDosOk) return false;
    plat::DosClose(h);
    plat::DosDelete(name);
    return true;
}

bool AppendOrReplace(const std::string& name, bool& append) {
    append = false;
    if (!plat::DosFileExists(name)) return true;
    const OptionChosen chosen = ChooseOption(OptionBox{"AppOvr", {"File name already exist"}, "Append", "Replace"});
    append = chosen == OptionChosen::A;
    return chosen != OptionChosen::None;
}

std::vector<std::string> StandardPlantLines(const PlantRecord& plant, const PlantTexts& texts) {
    std::vector<std::string> out = {" Plant Name : " + plant.PlantName, "   ", "Description : " + plant.Description,
                                    "       Zone : " + plant.Zone};
    if (plant.Categories[0] > BlankCategory) out.push_back("   Category : " + plant.Categories[0]);
    for (int i = 1; i < kCategoryCount; ++i)
        if (plant.Categories[i] > BlankCategory) out.push_back(std::string(14, ' ') + plant.Categories[i]);
    AddTextBlock(out, WorkTaskTitle, ShownLines(texts.WorkTask));
    AddTextBlock(out, ReferenceTitle, ShownLines(texts.Reference));
    out.push_back("");
    out.push_back(std::string(55, '*'));
    out.push_back("");
    return out;
}

std::vector<std::string> TaggedExportLines(const PlantRecord& plant, const PlantTexts& texts) {
    return TaggedPlantLines(plant, ShownLines(texts.WorkTask), ShownLines(texts.Reference));
}

std::vector<std::string> ExportLinesOfPlant(const PlantRecord& plant, const PlantTexts& texts, bool tagged) {
    return tagged ? TaggedExportLines(plant, texts) : StandardPlantLines(plant, texts);
}

namespace {

// The layout of a Soft Copy run: the standard or tagged plant lines, or the
// Work Tasks as calendar events when the file name ends in ".ICS".
struct ExportLayout {
    bool tagged = false;
    bool calendarFile = false;
    CalendarRecord calendar;
};

ExportLayout LayoutFor(const std::string& name) {
    ExportLayout layout;
    layout.tagged = StartOptions.Export;
    layout.calendarFile = CalendarName(name);
    if (layout.calendarFile) layout.calendar = StartBookCalendar(CurrentBookInfo, plat::UtcDateTime(), 1);
    return layout;
}

// Writes a plant with its texts; the standard layout waits first.
void WritePlant(ExportFile& file, ExportLayout& layout, const PlantRecord& plant, const PlantTexts& texts) {
    if (layout.calendarFile) {
        WriteExportBytes(file, EventsOfPlant(layout.calendar, plant, texts));
        return;
    }
    if (!layout.tagged) plat::DelayMs(ResultPause);
    for (const std::string& line : ExportLinesOfPlant(plant, texts, layout.tagged)) WriteExportLine(file, line);
}

}  // namespace

void WritePlantsFile(const std::string& name, bool append, int choice) {
    PushWindow("Send_F");
    PrintState.Continue = true;
    ExportFile file;
    file.append = append;
    file.writeOk = OpenExportFile(file, name) == plat::kDosOk;
    if (file.writeOk) {
        DrawFrame(FrameSpec{10, 12, 68, 16, 1, ColourSlot(kColourReport), "Plants written :     "});
        HelpLine("Press any key to stop ...");
        ExportLayout layout = LayoutFor(name);
        if (layout.calendarFile) WriteExportBytes(file, CalendarBegin(CurrentBookInfo.BookTitle));
        WalkPlantSet(choice, [&](int number, int32_t recordNumber) {
            if (!file.writeOk || !PrintState.Continue) return false;
            WriteAt(23, 0, ColourSlot(kColourReport), NumberText(number, 3));
            PlantRecord plant;
            const PlantTexts texts = ReadPlant(plant, recordNumber);
            WriteAt(4, 2, ColourSlot(kColourFrame), FitLine(plant.PlantName, static_cast<int>(kNameWidth)));
            plat::Present();
            WritePlant(file, layout, plant, texts);
            plat::DelayMs(ResultPause);
            StopCheck();
            return true;
        });
        // A calendar stopped by the user is still a whole calendar of the
        // plants written.
        if (layout.calendarFile) WriteExportBytes(file, CalendarEnd());
    }
    CloseExportFile(file);
    NoticeBox(18, file.writeOk && PrintState.Continue ? "Writing to file complete" : "Aborting Softcopy request");
    PopWindow();
}

void SoftCopy() {
    PushWindow(HelpTopicNumber() + "*");
    DrawFrame(FrameSpec{7, 5, 45, 9, 1, ColourSlot(kColourReport), "ASCII File Name"});
    if (Mouse.MousePresent) WriteAt(30, 4, ColourSlot(kColourReport), "[ OK ]");
    HelpLine("Press <CR> to accept, ESC to quit");
    SetUpPanes(1, ColourSlot(kColourInputField));
    PaneState.CursorColumn[1] =
        static_cast<uint8_t>(std::min<size_t>(DefaultExportName.size() + 1, kNameFieldWidth));
    std::string field = ToDisplayForm(DefaultExportName, kNameFieldWidth);
    WriteAt(4, 2, ColourSlot(kColourInputField), " ");

    bool run = false, append = false;
    int choice = 0;
    for (;;) {
        uint8_t result = FieldInput(field, 5, 2, kNameFieldWidth, 1, 0);
        if (result == kNextPaneEsc && Mouse.MousePresent && Mouse.Row == 9 && Mouse.Column >= 37 &&
            Mouse.Column <= 42)
            result = kNextPaneEnter;
        if (result == kNextPaneEnter) {
            std::string name = FromDisplayForm(field, false);
            if (!CheckExportName(name)) {
                ShowMessage(kMsgInvalidFileName);
                field = ToDisplayForm(name, kNameFieldWidth);
                continue;
            }
            DefaultExportName = name;
            run = AppendOrReplace(name, append) && SelectPlants(5, 12, choice);
            break;
        }
        if (result == kNextPaneEsc) break;
    }
    PopWindow();
    if (run) WritePlantsFile(DefaultExportName, append, choice);
}
