// The key reader, the mouse and the hot keys.
#pragma once

#include <cstdint>
#include <span>

using KeyCode = uint8_t;

namespace Key {
constexpr KeyCode Backspace = 8, Tab = 9, Enter = 13, CtrlY = 25, Esc = 27;
constexpr KeyCode ShiftTab = 143, AltQ = 144, AltT = 148, AltI = 151, AltS = 159, AltF = 161,
                  AltH = 163, AltK = 165, AltX = 173, AltC = 174, AltN = 177;
constexpr KeyCode F1 = 187, F2 = 188, F3 = 189, F4 = 190, F5 = 191, F9 = 195, F10 = 196;
constexpr KeyCode Click = 197, Held = 198;
constexpr KeyCode Home = 199, Up = 200, PgUp = 201, Left = 203, Right = 205, End = 207,
                  Down = 208, PgDn = 209, Ins = 210, Del = 211;
// F12 (scan code 86h, kept as it is): opens the Hot Keys box where a terminal
// cannot report Alt held down; the box then stays until a key or click.
constexpr KeyCode F12 = 134;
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
