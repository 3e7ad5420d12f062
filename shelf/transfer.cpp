#include "shelf/transfer.h"

#include <algorithm>
#include <set>

#include "book/book.h"
#include "book/book_files.h"
#include "book/book_repair.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/critical_errors.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "shelf/book_list.h"
#include "shelf/change_book.h"
#include "ui/dialogs.h"
#include "ui/keys.h"
#include "ui/screen.h"

bool TransferRunning = false;

namespace {

constexpr ColourRole kSlotDialog = kColourDialog, kSlotChosen = kColourDialogSelected, kSlotReport = kColourReport;
const char kOpenMark = static_cast<char>(174);
const char kCloseMark = static_cast<char>(175);

// The stage in which the empty book is made before its files replace the
// current book's, a subdirectory of the book's own directory.
const char* const kStageName = "TENDRIL.NEW";
// In the order they replace the book's: the name index first, so that no
// name leads to a record of the old files once any new file is in place; the
// text database before the primary one, so that the old plant records left
// meanwhile are given back at the next open without their texts being read.
const char* const kReplaceOrder[5] = {"TENDRIL.DX2", "TENDRIL.DB2", "TENDRIL.DB1", "TENDRIL.DX1", "TENDRIL.TAG"};

const char* const kCautionLines[6] = {
    "Copy : The original plant is is kept in place   ", "       and will be located in both books.       ",
    "                                                ", "Move : The original plant is removed from the   ",
    "       current book and will only appear in the ", "       selected book.                           ",
};

std::string SelectedOption(const std::string& word) {
    return std::string(" ") + kOpenMark + " " + word + " " + kCloseMark + " ";
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    return plat::DosReadWholeFile(path, bytes) == plat::kDosOk;
}

// Closes slot 1 and gives back its lock handle instead of releasing it.
int CloseCurrentKeepingLock() {
    int lock = BookSlot[1].LockHandle;
    BookSlot[1].LockHandle = -1;
    CloseCurrentBookTellingUser();
    return lock;
}

int32_t OpenCurrentWithLock(int lock) {
    BookSlot[1].LockHandle = lock;
    int32_t first = 0;
    OpenBook(1, first);
    return first;
}

// A key waiting stops the copying when the user says so.
bool KeyAsksToStop() {
    plat::Backend& b = plat::Current();
    if (!b.KeyAvailable()) return false;
    b.ReadBiosKey();
    return !AskYesNo("A key has been pressed,  continue ?");
}

// The plant the position stands on after removals, 0 in an empty book.
int32_t PlantAfterRemovals() {
    if (PlantCount() == 0) return 0;
    int32_t r = 0;
    std::string name;
    StepPlant(kStepBackward, r, name);
    return r;
}

}  // namespace

std::vector<int32_t> TransferSetRecords(int set) {
    std::vector<int32_t> records;
    WalkPlantSet(
        set,
        [&records](int, int32_t recordNumber) {
            records.push_back(recordNumber);
            return true;
        },
        AllPlants::WholeBook);
    return records;
}

CopyOutcome CopyPlantSet(const std::vector<int32_t>& records,
                         const std::function<void(int32_t, const PlantRecord&)>& shown,
                         const std::function<bool()>& keepGoing) {
    CopyOutcome out;
    TransferRunning = true;
    int32_t count = 0;
    for (int32_t r : records) {
        if (!TransferRunning) break;
        if (!DiskSpaceOk) {
            out.OutOfSpace = true;
            break;
        }
        ++count;
        PlantRecord plant;
        const PlantTexts texts = ReadPlant(plant, r);
        if (shown) shown(count, plant);
        AddPlant(2, plant, texts);
        out.Copied.push_back(r);
        if (keepGoing && !keepGoing()) TransferRunning = false;
    }
    out.StoppedByUser = !TransferRunning;
    return out;
}

int32_t ReopenCurrentBook() { return OpenCurrentWithLock(CloseCurrentKeepingLock()); }

int32_t RecreateCurrentBook() {
    const std::string path = BookSlot[1].Path;
    const BookInfo info = CurrentBookInfo;
    int lock = CloseCurrentKeepingLock();
    const std::string stage = path + kStageName + "\\";
    RemoveBookFilesAt(stage);
    if (plat::DosMakeDirectory(path + kStageName) != plat::kDosOk) CreateBookError();
    CreateBookAt(stage, info);
    BeginEmptying(path);
    for (const char* name : kReplaceOrder) {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(stage + name, bytes)) CreateBookError();
        if (plat::DosReplaceFile(path + name, bytes.data(), static_cast<uint32_t>(bytes.size())) != plat::kDosOk)
            CreateBookError();
    }
    EndEmptying(path);
    RemoveBookFilesAt(stage);
    return OpenCurrentWithLock(lock);
}

int32_t RemoveMovedPlants(int set, const std::vector<int32_t>& copied) {
    if (set == kSetAllPlants) return RecreateCurrentBook();
    // Only what the target holds leaves the current book, each plant once.
    std::set<int32_t> inTarget(copied.begin(), copied.end());
    auto removeOnce = [&inTarget](int32_t r) {
        if (inTarget.erase(r) != 0) RemovePlant(r);
    };
    if (set == kSetTagList) {
        for (const PlantListEntry& e : TagList.Entries)
            if (e.RecordNumber > 0 && InSearchList(e.RecordNumber)) RemoveFromSearchList(e.RecordNumber);
        for (const PlantListEntry& e : TagList.Entries)
            if (e.RecordNumber > 0) removeOnce(e.RecordNumber);
        // The entries keep their names; no plant stands behind them now.
        for (PlantListEntry& e : TagList.Entries) e.RecordNumber = 0;
        return PlantAfterRemovals();
    }
    std::vector<int32_t> listed;
    for (int i = 0; i < SearchList.Count; ++i) listed.push_back(SearchList.Entries[static_cast<size_t>(i)].RecordNumber);
    for (int32_t r : listed)
        if (IsTagged(r)) UntagPlant(r);
    for (int32_t r : listed) removeOnce(r);
    ClearSearchList();
    SearchList.On = false;
    return ReopenCurrentBook();
}

bool CopyOrMove(int& choice) {
    PushWindow("CopMov");
    HelpLine("Use left or right arrow for selection, <CR> to accept");
    choice = kTransferCopy;
    if (Config.HelpBox) {
        DrawFrame(FrameSpec{10, 12, 70, 22, 2, ColourSlot(kSlotDialog), "Caution !"});
        for (int i = 0; i < 6; ++i) WriteAt(6, 3 + i, ColourSlot(kSlotDialog), kCautionLines[i]);
    }
    DrawFrame(FrameSpec{20, 5, 60, 9, 2, ColourSlot(kSlotDialog), "Please Respond"});
    const int copyColumn = 30, moveColumn = 42, row = 7;  // screen positions
    bool accepted = false;
    for (;;) {
        bool copy = choice == kTransferCopy;
        WriteAbsolute(copyColumn, row, ColourSlot(copy ? kSlotChosen : kSlotDialog),
                      copy ? SelectedOption("Copy") : "   Copy   ");
        WriteAbsolute(moveColumn, row, ColourSlot(copy ? kSlotDialog : kSlotChosen),
                      copy ? "   Move   " : SelectedOption("Move"));
        KeyCode k = KeyUpper(ReadKey());
        if (k == Key::Click) {
            int c = Mouse.Column, r = Mouse.Row;
            if (c < 20 || c > 60 || r < 5 || r > 9) break;
            int hit = -1;
            if (r == row && c >= copyColumn && c < copyColumn + 10) hit = kTransferCopy;
            if (r == row && c >= moveColumn && c < moveColumn + 10) hit = kTransferMove;
            if (hit < 0) continue;
            if (hit == choice) {
                accepted = true;
                break;
            }
            choice = hit;
        } else if (k == Key::Left || k == Key::Right) {
            choice = 1 - choice;
        } else if (k == 'C' || k == 'M') {
            choice = k == 'C' ? kTransferCopy : kTransferMove;
            accepted = true;
            break;
        } else if (k == Key::Enter) {
            accepted = true;
            break;
        } else if (k == Key::Esc) {
            break;
        }
    }
    PopWindow();
    return accepted;
}

int32_t TransferPlants(int32_t currentPlant) {
    std::vector<PickerEntry> books = BuildBookList();
    if (books.empty()) return currentPlant;
    PickerEntry target;
    if (!BookPicker(books, target)) return currentPlant;
    int set = 0;
    if (!SelectPlants(5, 12, set)) {
        ShowMessage(kMsgNoBooks);
        return currentPlant;
    }
    int mode = kTransferCopy;
    if (!CopyOrMove(mode)) return currentPlant;

    // The target is checked before it is opened: a book another Tendril has
    // open, a directory without a book or a damaged one leaves everything as
    // it is.
    std::string path = EntryPath(target);
    int lock = -1;
    if (path.empty() || PrepareBook(path, lock) != BookReadiness::Ready) {
        ShowMessage(kMsgBookNotFound);
        return currentPlant;
    }
    BookSlot[2].Path = path;
    BookSlot[2].LockHandle = lock;
    int32_t ignored = 0;
    OpenBook(2, ignored);
    std::vector<int32_t> records = TransferSetRecords(set);

    PushWindow(HelpContext);
    CopyOutcome outcome;
    if (DiskSpaceOk) {
        DrawFrame(FrameSpec{10, 12, 68, 16, 1, ColourSlot(kSlotReport), "Plant Count :      "});
        HelpLine("Press any key to stop ...");
        outcome = CopyPlantSet(
            records,
            [](int32_t count, const PlantRecord& plant) {
                WriteAbsolute(30, 12, ColourSlot(kSlotReport), NumberText(count, 3));
                WriteAt(4, 2, ColourSlot(kSlotReport), FitLine(plant.PlantName, kNameWidth));
                plat::DelayMs(ResultPause);
            },
            [] { return !KeyAsksToStop(); });
        bool whole = outcome.Copied.size() == records.size();
        // A transfer cut short by a full disk is not reported as complete.
        NoticeBox(18, whole && !outcome.StoppedByUser ? "Transfer complete" : "Transfer stopped");
    } else {
        outcome.OutOfSpace = true;
    }
    if (!DiskSpaceOk) ShowMessage(kMsgNoSpaceForPlants);
    CloseBook(2);
    PopWindow();
    // The flag is the current book's again (the entry form relies on it).
    MeasureDiskSpace(BookSlot[1].Path);

    if (mode != kTransferMove) return currentPlant;
    if (outcome.StoppedByUser) {
        NoticeBox(12, "Current book remains unchanged");
        return currentPlant;
    }
    if (outcome.OutOfSpace || outcome.Copied.size() != records.size()) return currentPlant;
    PleaseWaitOpen("Cleaning up current book");
    int32_t r = RemoveMovedPlants(set, outcome.Copied);
    PleaseWaitClose(3);
    return r;
}
