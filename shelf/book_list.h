// The books a user keeps: the Main Book in the program's directory, the books
// of the configuration's book list in its subdirectories, and the diskettes.
// The picker that chooses one of them, the path of a chosen entry, and the
// checks a book passes before it is opened next to (or instead of) the
// current one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a picker entry stands for. The kind, not the title, decides the path,
// so that a listed book titled like a drive or the Main Book still reaches
// its own directory.
enum class PickerKind : uint8_t { None, MainBook, Listed, FloppyA, FloppyB };

struct PickerEntry {
    std::string DirectoryName;  // "" for the Main Book, "A:\" and "B:\" for the drives
    std::string BookTitle;
    PickerKind Kind = PickerKind::None;
};

constexpr int kPickerEntries = 55;
constexpr int kPickerRows = 17;

inline const char* const kMainBookTitle = "Main Book";
inline const char* const kFloppyATitle = "Floppy Drive A:";
inline const char* const kFloppyBTitle = "Floppy Drive B:";

// 1 to 4, from the equipment byte the platform reports.
int FloppyDriveCount();
// The count a BIOS equipment byte gives: one more than its bits 6 and 7.
int FloppyDriveCountOf(uint8_t equipmentLowByte);

// The Main Book when it is not current, the listed books but the current one,
// and the diskette drives but the one the current book is on.
std::vector<PickerEntry> BuildBookList();

// The picker window; false on Escape (chosen is then empty).
bool BookPicker(const std::vector<PickerEntry>& entries, PickerEntry& chosen);

// The directory of an entry, normalised: asks whether the diskette is in the
// drive for a drive entry (no: the path is empty, and the result false).
// Whether a book is there is PrepareBook's question, which takes the
// directory lock before any file is opened.
bool ResolveBookPath(const PickerEntry& entry, std::string& path);
// The directory of an entry without the diskette question.
std::string EntryPath(const PickerEntry& entry);
// A book directory name of the list: one DOS name of up to 8 characters,
// nothing that leads elsewhere (no drive, backslash, dots or wildcards).
bool PlainDirectoryName(const std::string& name);

// All four engine files of a book can be opened in the directory.
bool BookFilesExist(const std::string& path);

// Why a book cannot be opened beside the current one.
enum class BookReadiness { Ready, InUse, SameAsCurrent, NoBook, Damaged };

// Checks a book directory before any of its files is opened: the directory
// lock (another Tendril may have the book open; the lock is then kept in
// lockHandle for the slot that will open the book), the current book's own
// directory, the four files, and their soundness (a damaged book would end
// the program at open). On any answer but Ready no lock is held.
BookReadiness PrepareBook(const std::string& path, int& lockHandle);
void ReleaseBookLock(int& lockHandle);

// Two DOS paths name the same host directory.
bool SameDirectory(const std::string& a, const std::string& b);
