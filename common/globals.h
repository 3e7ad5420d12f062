// The program-wide records of the shell: product texts, start options, the
// program's directory and the re-entry guards of the hot keys.
#pragma once

#include <cstdint>
#include <string>

struct ProductTexts {
    std::string Name = "Tendril";
    std::string LongTitle = "Garden Record Keeper";
    std::string Version = "Version 1.1";
    std::string RunDate;  // short DateText of the day the program started
};
extern ProductTexts Product;

// One flag per command-line switch; defaults as the program starts.
struct StartOptionsRecord {
    bool Debug = false;
    bool Export = false;
    bool Mono = false;
    bool MemoryDisplay = false;
    bool PrinterCheck = true;
    bool NotePadOn = true;
    bool WorkListOn = true;
    bool NewAlterOn = true;
    bool TipsOn = true;
    bool LoadHelp = false;
    bool LoadQuickGuide = false;
};
extern StartOptionsRecord StartOptions;

// Milliseconds waited after each plant of a long operation (0 with QUICK).
extern uint32_t ResultPause;

// The program's directory, normalised ("C:\" when started at a drive's root).
extern std::string HomePath;
// Default export file name: HomePath followed by "TENDRIL.TXT".
extern std::string DefaultExportName;

// Re-entry guards: a hot key whose guard is set does nothing.
struct ReentryGuardsRecord {
    bool QuitOpen = false;
    bool SaveOpen = false;
    bool TagListOpen = false;
    bool NotePadOpen = false;
};
extern ReentryGuardsRecord Guards;

// Puts every record above back to its start-up state (tests start clean).
void ResetShellGlobals();
