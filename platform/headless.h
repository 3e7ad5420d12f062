// A backend without a terminal, for tests: keys, mouse moves and Alt presses
// come from a script, time is a virtual clock that advances instead of sleeping,
// and the screen is the 80 x 25 cells of ScreenMemory.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

// Thrown when the program waits for input after the script has run out, so that
// a test can stop a modal loop that would otherwise wait for ever.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("headless script exhausted") {}
};

// Thrown by the exit handler that tests install: the program asked to end.
struct ProgramExited : std::runtime_error {
    int code;
    explicit ProgramExited(int c) : std::runtime_error("program exited"), code(c) {}
};

struct ScriptEvent {
    enum Kind { Key, MouseMove, MouseDown, MouseUp, AltDown, AltUp, Wait } kind = Key;
    uint16_t biosKey = 0;  // Key: (scan << 8) | character
    int column = 1;        // mouse events: text column and row, 1-based
    int row = 1;
    uint32_t delayMs = 0;  // virtual time between the previous event and this one
};

struct SoundEvent {
    unsigned hertz;
    uint32_t atMs;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();

    // Script building.
    void Key(uint16_t biosKey, uint32_t delayMs = 0);
    void Char(char c, uint32_t delayMs = 0);              // an ordinary key
    void Extended(uint8_t scanCode, uint32_t delayMs = 0);  // 0 then a scan code
    void Type(const std::string& text);                     // ordinary keys
    void Click(int column, int row, uint32_t holdMs = 50);  // press and release
    void MouseDown(int column, int row, uint32_t delayMs = 0);
    void MouseUp(uint32_t delayMs = 0);
    void MoveMouse(int column, int row, uint32_t delayMs = 0);
    void HoldAlt(uint32_t holdMs);                          // Alt pressed then released
    void PressAlt(uint32_t delayMs = 0);                    // Alt goes down (keys may follow)
    void ReleaseAlt(uint32_t delayMs = 0);                  // Alt goes up
    void Wait(uint32_t ms);                                 // time passes, nothing happens
    bool ScriptDone() const { return script_.empty() && keyBuffer_.empty(); }

    // Observations.
    uint32_t NowMs() const { return nowMs_; }
    const std::string& Console() const { return console_; }
    const std::vector<SoundEvent>& Sounds() const { return sounds_; }
    int PresentCount() const { return presents_; }
    bool CursorVisible() const { return cursorStart_ < 0x20; }
    int CursorColumn() const { return cursorColumn_; }
    int CursorRow() const { return cursorRow_; }
    bool PointerVisible() const { return pointerVisible_; }
    uint8_t PointerChar() const { return pointerChar_; }
    uint8_t CursorStartLine() const { return cursorStart_; }
    uint8_t CursorEndLine() const { return cursorEnd_; }
    bool Started() const { return started_; }
    void SetVideoModeValue(int mode) { videoMode_ = mode; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    // The date and time the program reads (fixed, so screens are repeatable).
    void SetDateTime(const DosDateTime& when) { dateTime_ = when; }
    // Virtual time with no script left before ScriptExhausted is thrown.
    void SetIdleLimitMs(uint32_t ms) { idleLimitMs_ = ms; }

    // Backend.
    bool Start() override;
    void Stop() override;
    int VideoMode() override { return videoMode_; }
    void SetVideoMode(int mode) override;
    void SetCursorPosition(int column, int row) override;
    void SetCursorShape(uint8_t startLine, uint8_t endLine) override;
    void Present() override { ++presents_; }
    bool KeyAvailable() override;
    uint16_t ReadBiosKey() override;
    uint8_t KeyboardFlags() override;
    uint32_t TickCount() override;
    void DelayMs(uint32_t ms) override;
    void Idle() override;
    bool MouseReset() override;
    MouseDriverState MouseState() override;
    void MouseSetPosition(int x, int y) override;
    void MouseShowPointer(bool visible, uint8_t pointerChar) override;
    void MouseSetRange(int minX, int maxX, int minY, int maxY) override;
    void Sound(unsigned hertz) override;
    void ConsoleWrite(const std::string& cp437Text) override { console_ += cp437Text; }
    void ConsoleColour(uint8_t attribute) override { consoleAttr_ = attribute; }
    DosDateTime DateTime() override { return dateTime_; }
    // The virtual clock stands for UTC too.
    DosDateTime UtcDateTime() override { return dateTime_; }

private:
    void Advance(uint32_t ms);
    void ApplyDueEvents();

    std::deque<ScriptEvent> script_;
    std::deque<uint16_t> keyBuffer_;
    uint32_t nowMs_ = 0;
    uint32_t lastEventMs_ = 0;
    uint32_t idleLimitMs_ = 120000;
    bool altHeld_ = false;
    MouseDriverState mouse_;
    int rangeMinX_ = 0, rangeMaxX_ = (kColumns - 1) * 8, rangeMinY_ = 0, rangeMaxY_ = (kRows - 1) * 8;
    void KeepPointerInRange();
    bool mousePresent_ = true;
    bool pointerVisible_ = false;
    uint8_t pointerChar_ = 0;
    int videoMode_ = 3;
    int cursorColumn_ = 1;
    int cursorRow_ = 1;
    uint8_t cursorStart_ = 6;
    uint8_t cursorEnd_ = 7;
    uint8_t consoleAttr_ = 7;
    bool started_ = false;
    int presents_ = 0;
    std::string console_;
    std::vector<SoundEvent> sounds_;
    DosDateTime dateTime_{2026, 3, 4, 3, 13, 5, 0};  // Wednesday, March 4,2026 13:05
};

// Installs a fresh headless backend and an exit handler that throws
// ProgramExited; returns the backend (owned by the platform layer).
HeadlessBackend& InstallHeadless();

}  // namespace plat
