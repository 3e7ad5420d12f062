// What the screen layer needs from the subsystems above it. The shell installs
// the real actions at start-up; tests install their own. Unset entries do
// nothing (or answer false, 0 and empty).
#pragma once

#include <cstdint>
#include <string>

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
    void (*BookDataBox)() = nullptr;    // Alt I with DEBUG
    // Field input's pick key (Alt C in category fields).
    bool (*CategoryListEmpty)() = nullptr;
    // The Quick Pick on a field's text; gives the category picked (or the
    // text as it was on Esc).
    std::string (*QuickPick)(const std::string& fieldText) = nullptr;
};
extern UiHooksRecord UiHooks;
void ResetUiHooks();
