// General Setup: the submenu of the settings dialogs (help level, printer
// control code, beeper tone, cursor size, mouse pointer, form feed) and the
// database statistics of the current book. Each change holds at once and
// reaches the configuration file at the next save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void GeneralSetup();
// The labels of the setup menu's items, item 1 first, as the menu draws them.
std::vector<std::string> SetupItemLabels();

void HelpLevelDialog();
void PrinterControlDialog();
void BeeperToneDialog();
void CursorSizeDialog();
void MousePointerDialog();
void DatabaseStatsDialog();
void FormFeedDialog();

// The twenty pointer characters of the Mouse Pointer dialog, row by row.
extern const uint8_t kPointerCandidates[20];

// The printer control code as edited (ESC shown as a backslash) and back.
std::string PrinterCodeShown(const std::string& code);
std::string PrinterCodeStored(const std::string& shown);

struct DatabaseStatsRecord {
    std::string Drive;         // the first two characters of the book's path
    uint64_t DiskBytes = 0;
    uint64_t FreeBytes = 0;
    int32_t Plants = 0;
    int32_t TotalBytes = 0;
    int32_t AverageRecord = 0;
    int64_t AdditionalCapacity = 0;
};
// The figures of the current book and its drive.
DatabaseStatsRecord CurrentDatabaseStats();
// The eight lines the dialog shows.
std::vector<std::string> DatabaseStatsLines(const DatabaseStatsRecord& stats);
// A whole number right-aligned in 10 columns, a comma before each group of
// three digits.
std::string GroupedNumber(int64_t value);
