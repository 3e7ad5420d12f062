// The numbered messages and the standard dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The numbered messages (their number shows in the box's title), named for
// what they say.
enum MessageNumber : int {
    kMsgSearchListEmpty = 1,     // Search List is empty
    kMsgBookEmpty = 2,           // This Tendril book is empty
    kMsgSearchListFull = 3,      // Search List is full
    kMsgTagListFull = 4,         // Tag List is full
    kMsgTagListEmpty = 5,        // Tag List is empty
    kMsgCategoryListEmpty = 6,   // Category List is empty
    kMsgWorkListFull = 7,        // Work List is full
    kMsgNameBlank = 8,           // Name can not be blank
    kMsgZoneEmpty = 9,           // Zone can not be empty
    kMsgNotePadOff = 10,          // NotePad feature has been turned OFF
    kMsgCannotOpenData = 11,      // Can not open data files
    kMsgPathNotFound = 12,        // Can not find requested Path
    kMsgWorkListOff = 13,         // Work List feature has been turned OFF
    kMsgTitleExists = 14,         // Book name already exist
    kMsgInvalidTitle = 15,        // Invalid Book Name
    kMsgMouseNotActive = 16,      // Mouse is not active
    kMsgNoSpaceForBook = 17,      // Insufficient Disk Space to open New Book
    kMsgNoMemoryForHelp = 18,     // Insufficient Memory to load Help text
    kMsgNoMemoryForTips = 19,     // Insufficient Memory to load Tendril Tips text
    kMsgNoMemoryForGuide = 20,    // Insufficient Memory to load Quick Guide text
    kMsgProtectedDelete = 21,     // You can not Delete a Protected Plant
    kMsgProtectedAlter = 22,      // You can not Alter a Protected Plant
    kMsgTargetIsHome = 23,        // Target Path & Home Path can not be the same
    kMsgInvalidFileName = 24,     // Invalid file name or path name
    kMsgDiskFull = 25,            // Insufficient disk space
    kMsgWriteError = 26,          // Error writing to file
    kMsgNewAlterOff = 27,         // New/Alter feature has been turned OFF
    kMsgNoHelpFile = 28,          // Can not find TENDRIL.HLP file
    kMsgNoTips = 29,              // The current book does not have Tips & Hints
    kMsgNoGuideFile = 30,         // Can not find TENDRIL.QGU file
    kMsgNoSpaceForPlants = 31,    // Insufficient disk space, can not add more Plants
    kMsgNoBooks = 32,             // There are no books available for transfer
    kMsgBookNotFound = 33,        // Requested book can not be found
};
constexpr int kMessageCount = 33;
// Message 1 to 33; an empty text for any other number.
const std::string& MessageText(int number);
void ShowMessage(MessageNumber number);
// The message box with a text of its own; helpKey names its help topic.
void ShowMessageText(const std::string& helpKey, const std::string& text);
// The message box of message 26, "Error writing to file", with one line for
// each file named; returns after a key or click. Nothing when none is named.
void ShowWriteErrors(const std::vector<std::string>& files);
bool AskYesNo(const std::string& question);
void PleaseWaitOpen(const std::string& text);
void PleaseWaitClose(uint32_t seconds);
void NoticeBox(int topRow, const std::string& text);
void PressAnyKey();
// The choice box: one or two question lines, and under them two options, A
// on the left and B on the right. Left and Right switch, the first letter of
// a label selects it, Enter or a click on the selected option takes it; Esc
// or a click outside the box takes neither.
struct OptionBox {
    std::string Window;              // its help context; empty: the current one's, starred
    std::vector<std::string> Lines;  // one or two
    std::string LabelA, LabelB;
    bool StartOnA = true;
};
enum class OptionChosen { None, A, B };
OptionChosen ChooseOption(const OptionBox& box);
// The box for a setting that is on (true) or off: the option that changes it
// starts selected; Esc keeps the current value. Returns the new value.
bool ChooseOption(bool current, const std::string& line1, const std::string& line2,
                  const std::string& labelA, const std::string& labelB);
// Returns false on Esc; choice is 1 All Plants, 2 Tag List, 3 Search List, 0 on Esc.
bool SelectPlants(int x, int y, int& choice);
void Beep(uint32_t ms);
// The short beep of a key refused: nothing changes.
void RefusalBeep();

// The half width of a centred box for a text of the given length: the wide
// form (length / 2 + extra) from 30 characters on, else the narrow one.
int BoxHalfWidth(std::size_t length, int extra, int narrow);

// Forgets the opening time of the newest Please Wait box.
void ResetDialogs();
