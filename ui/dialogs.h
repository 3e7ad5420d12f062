// The numbered messages and the standard dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMessageCount = 33;
// Message 1 to 33; an empty text for any other number.
const std::string& MessageText(int number);
void ShowMessage(int number);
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
