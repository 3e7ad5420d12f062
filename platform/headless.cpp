/*
 * Plays a scripted user against the program on a virtual clock. The script builders append events
 * to a queue; ApplyDueEvents moves those whose time has come into the key buffer, the mouse state
 * and the Alt flag, and the input queries call it before they answer. The clock moves only through
 * Advance, which DelayMs and Idle call, so a polling loop has to use one of them for a delayed
 * event to arrive.
 */
#include "platform/headless.h"

#include <algorithm>
#include <memory>

#include "platform/exit.h"

namespace plat {

namespace {
// One idle step of virtual time: short against every wait the program makes.
constexpr uint32_t kIdleStepMs = 5;
std::unique_ptr<HeadlessBackend> headless;

// Throwing unwinds out of ExitProgram before it reaches std::exit, so the test process lives on.
[[noreturn]] void ThrowExit(int code) { throw ProgramExited(code); }
}  // namespace

HeadlessBackend::HeadlessBackend() {
    for (auto& row : ScreenMemory)
        for (auto& cell : row) cell = Cell{' ', 0x07};
}

HeadlessBackend& InstallHeadless() {
    // The previous backend is destroyed here, so a reference from an earlier call must not be used
    // afterwards.
    headless = std::make_unique<HeadlessBackend>();
    Install(headless.get());
    SetExitHandler(ThrowExit);
    ResetMemoryAccount();
    return *headless;
}

void HeadlessBackend::Key(uint16_t biosKey, uint32_t delayMs) {
    script_.push_back({ScriptEvent::Key, biosKey, 1, 1, delayMs});
}

// The cast to uint8_t keeps a character above 0x7F from sign-extending into the scan code byte:
// 0x82 stays 0x0082 and does not become 0xFF82.
void HeadlessBackend::Char(char c, uint32_t delayMs) { Key(static_cast<uint8_t>(c), delayMs); }

void HeadlessBackend::Extended(uint8_t scanCode, uint32_t delayMs) {
    Key(static_cast<uint16_t>(scanCode << 8), delayMs);
}

void HeadlessBackend::Type(const std::string& text) {
    for (char c : text) Char(c);
}

void HeadlessBackend::Click(int column, int row, uint32_t holdMs) {
    MouseDown(column, row);
    MouseUp(holdMs);
}

void HeadlessBackend::MouseDown(int column, int row, uint32_t delayMs) {
    script_.push_back({ScriptEvent::MouseDown, 0, column, row, delayMs});
}

void HeadlessBackend::MouseUp(uint32_t delayMs) {
    script_.push_back({ScriptEvent::MouseUp, 0, 1, 1, delayMs});
}

void HeadlessBackend::MoveMouse(int column, int row, uint32_t delayMs) {
    script_.push_back({ScriptEvent::MouseMove, 0, column, row, delayMs});
}

void HeadlessBackend::HoldAlt(uint32_t holdMs) {
    script_.push_back({ScriptEvent::AltDown, 0, 1, 1, 0});
    script_.push_back({ScriptEvent::AltUp, 0, 1, 1, holdMs});
}

void HeadlessBackend::PressAlt(uint32_t delayMs) {
    script_.push_back({ScriptEvent::AltDown, 0, 1, 1, delayMs});
}

void HeadlessBackend::ReleaseAlt(uint32_t delayMs) {
    script_.push_back({ScriptEvent::AltUp, 0, 1, 1, delayMs});
}

void HeadlessBackend::Wait(uint32_t ms) { script_.push_back({ScriptEvent::Wait, 0, 1, 1, ms}); }

bool HeadlessBackend::Start() {
    started_ = true;
    return true;
}

void HeadlessBackend::Stop() { started_ = false; }

// Blanks the screen even when the mode stays the same; SetVideoModeValue changes the number alone.
void HeadlessBackend::SetVideoMode(int mode) {
    videoMode_ = mode;
    for (auto& row : ScreenMemory)
        for (auto& cell : row) cell = Cell{' ', 0x07};
}

void HeadlessBackend::SetCursorPosition(int column, int row) {
    cursorColumn_ = column;
    cursorRow_ = row;
}

void HeadlessBackend::SetCursorShape(uint8_t startLine, uint8_t endLine) {
    cursorStart_ = startLine;
    cursorEnd_ = endLine;
}

// Applies the events whose time has come. A key enters the keyboard buffer only
// when the buffer is empty, as a user types one key after another.
void HeadlessBackend::ApplyDueEvents() {
    while (!script_.empty()) {
        const ScriptEvent& e = script_.front();
        if (nowMs_ < lastEventMs_ + e.delayMs) return;
        // A key that must wait stays at the front of the script and holds back the events behind
        // it, mouse and Alt included, until the program reads the buffered key.
        if (e.kind == ScriptEvent::Key && !keyBuffer_.empty()) return;
        switch (e.kind) {
            case ScriptEvent::Key: keyBuffer_.push_back(e.biosKey); break;
            case ScriptEvent::MouseMove:
                // Script cells count from 1, mouse coordinates from 0 in steps of 8 per cell:
                // column 10 becomes x = 72.
                mouse_.x = (e.column - 1) * 8;
                mouse_.y = (e.row - 1) * 8;
                KeepPointerInRange();
                break;
            case ScriptEvent::MouseDown:
                mouse_.x = (e.column - 1) * 8;
                mouse_.y = (e.row - 1) * 8;
                KeepPointerInRange();
                mouse_.down = true;
                break;
            case ScriptEvent::MouseUp: mouse_.down = false; break;
            case ScriptEvent::AltDown: altHeld_ = true; break;
            case ScriptEvent::AltUp: altHeld_ = false; break;
            case ScriptEvent::Wait: break;
        }
        // The next delay counts from when this event was applied, not from when it fell due: due
        // at 52 ms but applied at 55, it lets a follower with a delay of 50 go at 105.
        lastEventMs_ = nowMs_;
        const ScriptEvent::Kind kind = e.kind;  // e goes with the pop
        script_.pop_front();
        // One change of the mouse or of Alt per step, so every poll sees it.
        if (kind != ScriptEvent::Key && kind != ScriptEvent::Wait) return;
    }
}

// Events are applied once, after the whole step, so a long delay still delivers at most one mouse
// or Alt change; the rest wait for later polls.
void HeadlessBackend::Advance(uint32_t ms) {
    nowMs_ += ms;
    ApplyDueEvents();
}

bool HeadlessBackend::KeyAvailable() {
    ApplyDueEvents();
    return !keyBuffer_.empty();
}

uint16_t HeadlessBackend::ReadBiosKey() {
    while (!KeyAvailable()) Idle();
    uint16_t k = keyBuffer_.front();
    keyBuffer_.pop_front();
    return k;
}

uint8_t HeadlessBackend::KeyboardFlags() {
    ApplyDueEvents();
    return altHeld_ ? 0x08 : 0x00;
}

uint32_t HeadlessBackend::TickCount() {
    // The BIOS clock runs at about 18.2 ticks a second, so 1000 ms gives 18. The product needs 64
    // bits, since 32 would overflow after some six and a half hours of virtual time.
    return static_cast<uint32_t>(static_cast<uint64_t>(nowMs_) * 182 / 10000);
}

void HeadlessBackend::DelayMs(uint32_t ms) {
    Present();
    Advance(ms);
}

void HeadlessBackend::Idle() {
    Present();
    // Gives up only when nothing is pending and neither Alt nor the button is held. With the last
    // event at 1000 ms and the default limit of 120000, it throws once the clock has passed
    // 121000.
    if (script_.empty() && keyBuffer_.empty() && !altHeld_ && !mouse_.down &&
        nowMs_ > lastEventMs_ + idleLimitMs_)
        throw ScriptExhausted();
    Advance(kIdleStepMs);
}

MouseDriverState HeadlessBackend::MouseState() {
    ApplyDueEvents();
    return mouse_;
}

bool HeadlessBackend::MouseReset() {
    rangeMinX_ = rangeMinY_ = 0;
    rangeMaxX_ = (kColumns - 1) * 8;
    rangeMaxY_ = (kRows - 1) * 8;
    return mousePresent_;
}

void HeadlessBackend::KeepPointerInRange() {
    mouse_.x = std::clamp(mouse_.x, rangeMinX_, rangeMaxX_);
    mouse_.y = std::clamp(mouse_.y, rangeMinY_, rangeMaxY_);
}

void HeadlessBackend::MouseSetPosition(int x, int y) {
    mouse_.x = x;
    mouse_.y = y;
    KeepPointerInRange();
}

void HeadlessBackend::MouseSetRange(int minX, int maxX, int minY, int maxY) {
    // std::clamp needs its lower bound not above the upper one, so bounds given in reverse are put
    // in order first.
    rangeMinX_ = std::min(minX, maxX);
    rangeMaxX_ = std::max(minX, maxX);
    rangeMinY_ = std::min(minY, maxY);
    rangeMaxY_ = std::max(minY, maxY);
    KeepPointerInRange();
}

void HeadlessBackend::MouseShowPointer(bool visible, uint8_t pointerChar) {
    pointerVisible_ = visible;
    pointerChar_ = pointerChar;
}

void HeadlessBackend::Sound(unsigned hertz) { sounds_.push_back({hertz, nowMs_}); }

}  // namespace plat
