/*
 * Carries out the Change Book and New Book commands on the book in slot 1 and the list in
 * Config.Books. Changing goes from the picker through a readiness check that takes a directory
 * lock to a question, and only then closes slot 1 and gives it the new path and lock. Making a
 * book finds a list entry first, then asks for a title, makes the directory, creates the files,
 * fills the entry and saves the configuration. Entries are numbered from 1, with 0 for none.
 */
#include "shelf/change_book.h"

#include <random>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/datetext.h"
#include "common/fill_char.h"
#include "common/globals.h"
#include "platform/dosfs.h"
#include "shelf/book_list.h"
#include "ui/dialogs.h"
#include "ui/field_input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr ColourRole kSlotFrame = kColourFrame, kSlotLabel = kColourScreenLabel, kSlotField = kColourInputField;
constexpr int kTitleFieldWidth = 30;
constexpr int kNameTries = 20;
constexpr size_t kCompileDateMax = 20;

// The generator is static: seeded at the first call, it goes on with one sequence, so names tried
// in quick succession differ.
uint32_t ClockSeededRandom() {
    static std::mt19937 generator{std::random_device{}() ^ static_cast<uint32_t>(plat::TickCount())};
    return generator();
}

bool ReservedTitle(const std::string& title) {
    return title == kMainBookTitle || title == kFloppyATitle || title == kFloppyBTitle;
}

// The first entry with the status, 0 for none.
int FirstEntryWithStatus(uint8_t status) {
    for (int n = 1; n <= kBookListEntries; ++n)
        if (Config.Books[static_cast<size_t>(n - 1)].Status == status) return n;
    return 0;
}

// A directory that no entry of the list and nothing on disk uses yet.
bool MakeBookDirectory(std::string& name) {
    // Clashes lead to a new name, up to kNameTries times; a directory that cannot be made ends the
    // search at once. The name is changed in place, so on success the caller holds the one really
    // used.
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string path = HomePath + name;
        bool listed = false;
        for (const BookListEntry& b : Config.Books) listed = listed || b.DirectoryName == name;
        if (!listed && !plat::DosDirectoryExists(path) && !plat::DosFileExists(path))
            return plat::DosMakeDirectory(path) == plat::kDosOk;
        name = NewDirectoryName();
    }
    return false;
}

// The title field until Enter with an accepted title (true) or Esc (false).
bool EnterTitle(std::string& title) {
    std::string field = ToDisplayForm("", kTitleFieldWidth);
    for (;;) {
        // A refused title stays in the field for correction, since the loop enters the same text
        // again.
        uint8_t next = FieldInput(field, 14, 2, kTitleFieldWidth, 1, 0);
        if (next == kNextPaneEsc) return false;
        if (next == kNextPaneEnter && ValidateBookTitle(field)) break;
    }
    title = FromDisplayForm(field, false);
    return true;
}

}  // namespace

uint32_t (*BookNameRandom)() = &ClockSeededRandom;

void CloseCurrentBookTellingUser() {
    std::string tagFile = TagListFileName();
    if (CloseBook(1) != plat::kDosOk) ShowWriteErrors({tagFile});
}

int32_t SwitchCurrentBook(const std::string& path, int lockHandle) {
    // The old book is closed while the slot still holds its path and lock. The Search List goes
    // too, as its record numbers mean nothing in another book.
    CloseCurrentBookTellingUser();
    ClearSearchList();
    SearchList.On = false;
    BookSlot[1].Path = path;
    BookSlot[1].LockHandle = lockHandle;
    int32_t first = 0;
    OpenBook(1, first);
    return first;
}

int32_t ChangeBook(int32_t currentPlant) {
    PickerEntry entry;
    if (!BookPicker(BuildBookList(), entry)) return currentPlant;
    std::string path;
    int lock = -1;
    // Path and lock are settled before the question, so every refusal up to here leaves the
    // current book open. From here the lock has to be released on No or handed to the slot on Yes.
    if (!ResolveBookPath(entry, path) || PrepareBook(path, lock) != BookReadiness::Ready) {
        ShowMessage(kMsgBookNotFound);
        return currentPlant;
    }
    if (!AskYesNo("Change book to \"" + entry.BookTitle + "\" ?")) {
        ReleaseBookLock(lock);
        return currentPlant;
    }
    return SwitchCurrentBook(path, lock);
}

bool ValidateBookTitle(const std::string& displayText) {
    std::string title = FromDisplayForm(displayText, false);
    if (title.empty()) {
        ShowMessage(kMsgInvalidTitle);
        return false;
    }
    bool taken = ReservedTitle(title);
    // Entries of any status count, and the comparison is exact: "Roses" does not clash with
    // "ROSES".
    for (const BookListEntry& b : Config.Books) taken = taken || b.Title == title;
    if (taken) {
        ShowMessage(kMsgTitleExists);
        return false;
    }
    return true;
}

std::string NewDirectoryName() {
    std::string name = "T_";
    // The remainder runs from 0 to 8, so the digit is never 0: 13 % 9 is 4 and gives '5'.
    for (int i = 0; i < 6; ++i) name += static_cast<char>('1' + BookNameRandom() % 9);
    return name;
}

BookInfo NewBookInfo(const std::string& title) {
    BookInfo info;
    info.CustomerNumber = 0;
    info.ProtectedBook = false;
    int used = 0;
    // Counts the entries in use, status 0, leaving out the last one so that the number never
    // exceeds kBookListEntries. Three in use give book number 4.
    for (int n = 1; n <= kBookListEntries - 1; ++n) used += Config.Books[static_cast<size_t>(n - 1)].Status == 0;
    info.BookNumber = static_cast<uint8_t>(1 + used);
    info.DirectoryName = NewDirectoryName();
    info.BookTitle = title.substr(0, kBookTitleMax);
    info.CompileDate = DateText(false).substr(0, kCompileDateMax);
    return info;
}

int BookListEntryForNewBook() {
    if (int free = FirstEntryWithStatus(255)) return free;
    // Every entry is taken: one whose directory no longer holds a book can
    // go; an entry of a book that is still there is never dropped, so that no
    // book is lost from the list without the user knowing.
    for (int n = 1; n <= kBookListEntries; ++n) {
        const BookListEntry& b = Config.Books[static_cast<size_t>(n - 1)];
        // The name is tested before it is joined to a path; an entry whose name is not a plain
        // directory name is free to take as well.
        if (!PlainDirectoryName(b.DirectoryName) || !BookFilesExist(HomePath + b.DirectoryName + "\\")) return n;
    }
    return 0;
}

// The entry must be from 1 to kBookListEntries; the 0 that BookListEntryForNewBook may return has
// to be caught before this call.
void AddToBookList(const BookInfo& info, int entry) {
    BookListEntry& b = Config.Books[static_cast<size_t>(entry - 1)];
    b.Status = 0;
    b.DirectoryName = info.DirectoryName.substr(0, kBookDirectoryMax);
    b.Title = info.BookTitle.substr(0, kBookTitleMax);
}

void MakeNewBook() {
    int entry = BookListEntryForNewBook();
    if (entry == 0) {
        NoticeBox(12, "All 50 books of the list are in use; no book can be added");
        return;
    }
    PushWindow(HelpContext + "*");
    DrawFrame(FrameSpec{15, 15, 67, 19, 1, ColourSlot(kSlotFrame), ""});
    HelpLine("Press <CR> to accept create a new book");
    WriteAt(3, 2, ColourSlot(kSlotLabel), "  Title : ");
    SetUpPanes(1, ColourSlot(kSlotField));
    std::string title;
    if (!EnterTitle(title) || !AskYesNo(" Make New Book : " + title + " ?")) {
        PopWindow();
        return;
    }
    PleaseWaitOpen("Making New Book");
    BookInfo info = NewBookInfo(title);
    bool listSaved = true;
    // Comes before CreateBook and AddToBookList because it may replace info.DirectoryName, which
    // both need in its final form.
    if (!MakeBookDirectory(info.DirectoryName)) {
        ShowMessage(kMsgPathNotFound);
    } else {
        CreateBook(info);
        AddToBookList(info, entry);
        // The list reaches the disk at once: a book the user fills before the
        // next save would otherwise be missing from the list after a crash.
        listSaved = SaveConfiguration() == plat::kDosOk;
    }
    PleaseWaitClose(3);
    if (!listSaved) ShowWriteErrors({HomePath + kConfigFileName});
    PopWindow();
}
