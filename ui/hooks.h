// What the screen layer needs from the subsystems above it. The shell installs
// the real actions at start-up; tests install their own. Unset entries do
// nothing (or answer false, 0 and empty); the two list-emptiness questions
// answer "empty" while unset, since no list exists then.
#pragma once

#include <cstdint>
#include <string>

// The open book's header fields shown by the Book Data box (Alt I with DEBUG).
struct BookDataRecord {
    uint8_t CustomerNumber = 0;
    uint8_t BookNumber = 0;
    bool Protected = false;
    std::string DirectoryName;
    std::string Title;
    std::string CompileDate;
};

struct UiHooksRecord {
    // Hot-key actions run by ReadKey.
    void (*ShowHelp)() = nullptr;       // Help viewer on HelpContext
    void (*OpenNotePad)() = nullptr;    // EditText on the NotePad buffer
    void (*SaveAllFiles)() = nullptr;
    void (*QuitProgram)() = nullptr;
    void (*TagListBox)() = nullptr;
    void (*UnloadOptionalTexts)() = nullptr;  // Quick Guide, Help, Tips & Hints
    // Facts about the open book and lists.
    bool (*HelpTextLoaded)() = nullptr;
    bool (*SearchListOn)() = nullptr;
    int32_t (*PlantCount)() = nullptr;
    bool (*TagListEmpty)() = nullptr;
    bool (*SearchListEmpty)() = nullptr;
    std::string (*BookTitle)() = nullptr;
    // Alt I with DEBUG: when set, replaces the screen layer's own Book Data box.
    void (*BookDataBox)() = nullptr;
    // The header fields for the screen layer's own Book Data box.
    BookDataRecord (*BookData)() = nullptr;
    // Field input's pick key (Alt C in category fields); unset answers empty.
    bool (*CategoryListEmpty)() = nullptr;
    // The Quick Pick on a field's text; gives the category picked (or the
    // text as it was on Esc).
    std::string (*QuickPick)(const std::string& fieldText) = nullptr;
    // Printing, installed by the printing subsystem: one plant of the current
    // book (the Print entries of the plant screens) and the Quick Guide
    // printout (the print entry of the Quick Guide list). Unset: nothing.
    void (*PrintPlant)(int32_t recordNumber) = nullptr;
    void (*PrintQuickGuide)() = nullptr;
};
extern UiHooksRecord UiHooks;
void ResetUiHooks();

// The hooks as the screen layer asks them, with the answers for unset entries.
bool HookSearchListOn();
bool HookHelpTextLoaded();
int32_t HookPlantCount();
bool HookTagListEmpty();
bool HookSearchListEmpty();
std::string HookBookTitle();
BookDataRecord HookBookData();
