// The set of files that makes a book: opening a book into a slot, closing it,
// creating a new empty book, the Tag List file, book paths and size figures.
#pragma once

#include <cstdint>
#include <string>

#include "book/records.h"

// The header of the current book, read when slot 1 is opened.
extern BookInfo CurrentBookInfo;

// Upper case; a drive letter becomes "X:\"; a path of 3 or more characters
// ends with a backslash.
void NormalisePath(std::string& path);

// Opens the four engine files of the slot from BookSlot[slot].Path and gives
// the first plant (or the high sentinel's reference in an empty book). For
// slot 1 also reads the Tag List and the header and hands the Tips & Hints
// file to the texts. A file that cannot be opened ends the program with the
// critical file error; a book directory in use by another program ends it
// with one line on the console, before any file is touched.
void OpenBook(int slot, int32_t& firstPlant);
// Closes the slot's files; slot 1 also writes its Tag List file and empties
// the lists. Returns the DOS error code of that write (0 for slot 2).
int CloseBook(int slot);
// Writes the Tag List file of the book in slot 1; returns the DOS error code.
int SaveTagList();
// The Tag List file of the book in slot 1, as a DOS path.
std::string TagListFileName();
// Creates the files of a new empty book in HomePath + info.DirectoryName; any
// failure ends the program with the creation error. The book is left closed.
void CreateBook(const BookInfo& info);
// The same in a given directory path (ending with a backslash).
void CreateBookAt(const std::string& path, const BookInfo& info);

// Deletes the files of a book made in a stage directory (a path ending with
// a backslash), with any commit journal a kill left, and the directory.
// Only the files a stage holds are deleted: a directory of that name that
// holds anything else is left as it is (and the stage cannot be made).
void RemoveBookFilesAt(const std::string& stage);

// The 50 categories of a new book, in the order they are inserted.
extern const char* const DefaultCategories[50];

// What the upper layers do when slot 1 opens and closes: the Tips & Hints
// text (given the file name to look for) and the Plants pulldown. Unset
// entries do nothing.
struct BookHooksRecord {
    void (*TipsOpened)(const std::string& tipsFile) = nullptr;
    void (*TipsClosed)() = nullptr;
    void (*BookOpened)() = nullptr;  // CurrentBookInfo is read
};
extern BookHooksRecord BookHooks;
// What the book layer takes from the program's settings; the shell fills it
// in from its start options and HomePath before the first book opens.
struct BookSettingsRecord {
    std::string HomePath = "C:\\";  // where the Main Book and the book directories are
    bool Debug = false;               // the DEBUG switch: trace the database size at open
    bool TipsOn = true;               // without -TIP: hand the Tips & Hints file on
};
extern BookSettingsRecord BookSettings;
// The Tips & Hints file of the book in slot 1, relative to the current
// directory.
std::string TipsFileName();

// Size figures of the current book for the database statistics.
struct BookSizeRecord {
    int32_t IndexBytes = 0;
    int32_t DataBytes = 0;
    int32_t TotalBytes = 0;
    int32_t Plants = 0;
    int32_t AverageRecord = 0;
    int64_t AdditionalCapacity = 0;
};
BookSizeRecord BookSizeFigures();

// The line a second program sees when the book directory is in use.
std::string BookInUseLine(const std::string& path);

// Slots, lists, header, hooks and settings back to their start state.
void ResetBookState();
