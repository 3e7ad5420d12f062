// The key reader, the mouse and the hot keys.
#pragma once

#include <cstdint>
#include <span>

// A key as the screens see it. 1 to 255: the code page 437 character typed,
// whatever its byte (an upper-half letter such as 144, É, is a character like
// any other); from 256 on: the keys that give no character, 256 plus their BIOS
// scan code, and the pseudo keys of the mouse. 0: no key.
using KeyCode = uint16_t;

constexpr KeyCode kExtendedKeyBase = 0x100;
constexpr KeyCode ExtendedKey(uint8_t scanCode) { return static_cast<KeyCode>(kExtendedKeyBase + scanCode); }
// The BIOS scan code of an extended key (0 for a character).
constexpr uint8_t ScanCodeOf(KeyCode key) {
    return key >= kExtendedKeyBase && key < 2 * kExtendedKeyBase ? static_cast<uint8_t>(key - kExtendedKeyBase) : 0;
}
// A character typed, as opposed to a key that gives none.
constexpr bool IsCharacterKey(KeyCode key) { return key >= 1 && key <= 255; }
// A character of code page 437's upper half (accented letters, symbols, line
// drawing): text like any other, never a hot key.
constexpr bool IsUpperHalfCharacter(KeyCode key) { return key >= 128 && key <= 255; }
// The key that types a byte of a text (its code page 437 character).
constexpr KeyCode CharacterKey(char c) { return static_cast<uint8_t>(c); }

namespace Key {
constexpr KeyCode Backspace = 8, Tab = 9, Enter = 13, CtrlY = 25, Esc = 27;
constexpr KeyCode ShiftTab = ExtendedKey(0x0F), AltQ = ExtendedKey(0x10), AltT = ExtendedKey(0x14),
                  AltI = ExtendedKey(0x17), AltS = ExtendedKey(0x1F), AltF = ExtendedKey(0x21),
                  AltH = ExtendedKey(0x23), AltK = ExtendedKey(0x25), AltX = ExtendedKey(0x2D),
                  AltC = ExtendedKey(0x2E), AltN = ExtendedKey(0x31);
constexpr KeyCode F1 = ExtendedKey(0x3B), F2 = ExtendedKey(0x3C), F3 = ExtendedKey(0x3D), F4 = ExtendedKey(0x3E),
                  F5 = ExtendedKey(0x3F), F9 = ExtendedKey(0x43), F10 = ExtendedKey(0x44);
constexpr KeyCode Home = ExtendedKey(0x47), Up = ExtendedKey(0x48), PgUp = ExtendedKey(0x49),
                  Left = ExtendedKey(0x4B), Right = ExtendedKey(0x4D), End = ExtendedKey(0x4F),
                  Down = ExtendedKey(0x50), PgDn = ExtendedKey(0x51), Ins = ExtendedKey(0x52),
                  Del = ExtendedKey(0x53);
// F12: opens the Hot Keys box where a terminal cannot report Alt held down;
// the box then stays until a key or click.
constexpr KeyCode F12 = ExtendedKey(0x86);
// The mouse's pseudo keys (from PollMouse): a click, a button held down.
constexpr KeyCode Click = 0x200, Held = 0x201;
// A character typed that code page 437 lacks: the key reader refuses it with
// a beep, so no screen ever sees it.
constexpr KeyCode NotInCodePage = 0x202;
}  // namespace Key

// Folds a BIOS key pair (scan << 8 | character) into a KeyCode.
KeyCode KeyCodeFromBios(uint16_t biosKey);
// Upper-cases the letters a to z; every other code stays.
KeyCode KeyUpper(KeyCode key);

KeyCode ReadKey();
bool AnyKeyOrClick();
// Waits (idling) until AnyKeyOrClick answers true.
void WaitAnyKeyOrClick();
KeyCode PollMouse();
KeyCode ScrollBoxHit(int x1, int y1, int x2, int y2);
void HidePointer();
void ShowPointer();
// Resets the mouse driver, limits the pointer to columns 1 to 79, puts it at
// column 2, row 13 and shows it; the start-up shows it later, with the main
// screen, so that it is never drawn over the start-up trace.
void InitMouse(bool showPointer = true);

struct MouseStateRecord {
    bool MousePresent = false;
    int Column = 1;
    int Row = 12;
    bool Down = false;
    uint32_t PressTime = 0;
    uint32_t ReleaseTime = 0;
    bool PointerHidden = true;
};
extern MouseStateRecord Mouse;
void ResetMouse();

void HotKeysBox();
// The lines of the hot keys the box lists, as it draws them.
std::span<const char* const> HotKeyLines();
// The open book's header fields in a box (Alt I with DEBUG); waits for a key.
void BookDataBox();

// Timer ticks from start to now. The BIOS count restarts from 0 at midnight
// (after kTicksPerDay ticks); a count that went back is taken as that wrap.
constexpr uint32_t kTicksPerDay = 0x1800B0;
uint32_t TicksBetween(uint32_t start, uint32_t now);
