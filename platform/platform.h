// The machine services the program was written against (text screen memory,
// BIOS keyboard, timer ticks, mouse driver, speaker, memory, text console),
// realised by a backend: the terminal one for users, the headless one for tests.
// Everything above this layer sees only these DOS-shaped services.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// One cell of text screen memory: code page 437 character, PC attribute.
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Text screen memory, written directly by the program. Row r, column c
// (both 1-based) is ScreenMemory[r - 1][c - 1].
extern Cell ScreenMemory[kRows][kColumns];

// Mouse driver state as the program sees it through interrupt 33h.
struct MouseDriverState {
    int x = 0;          // horizontal position in driver units (8 per column)
    int y = 0;          // vertical position in driver units (8 per row)
    bool down = false;  // any button pressed
};

// DOS date and time (interrupt 21h, functions 2Ah and 2Ch).
struct DosDateTime {
    int year = 2000;     // four digits
    int month = 1;       // 1 to 12
    int day = 1;         // 1 to 31
    int dayOfWeek = 6;   // 0 Sunday to 6 Saturday
    int hour = 0;        // 0 to 23
    int minute = 0;
    int second = 0;
};

// The local date and time of the host, and the same moment in UTC.
DosDateTime HostDateTime();
DosDateTime HostUtcDateTime();

// The key pair a backend gives for a character typed that code page 437 lacks
// (no PC key has scan code FFh), so that the key reader can refuse it.
constexpr uint16_t kBiosNotInCodePage = 0xFF00;

// A backend provides the services; exactly one is installed at a time.
class Backend {
public:
    virtual ~Backend() = default;

    // Full-screen mode. Start returns false when no terminal can be used.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // Video: mode 7 is monochrome; SetVideoMode clears the screen memory.
    virtual int VideoMode() = 0;
    virtual void SetVideoMode(int mode) = 0;
    // Cursor position (absolute, 1-based) and shape; start line 20h hides it.
    virtual void SetCursorPosition(int column, int row) = 0;
    virtual void SetCursorShape(uint8_t startLine, uint8_t endLine) = 0;
    // Sends the cells changed since the last present to the display.
    virtual void Present() = 0;

    // BIOS keyboard: a waiting key as (scan << 8) | character; a character
    // typed that code page 437 lacks as kBiosNotInCodePage.
    virtual bool KeyAvailable() = 0;
    virtual uint16_t ReadBiosKey() = 0;
    // BIOS keyboard flags byte (bit 3: Alt held down).
    virtual uint8_t KeyboardFlags() = 0;

    // BIOS timer tick count, 18.2 ticks per second.
    virtual uint32_t TickCount() = 0;
    virtual void DelayMs(uint32_t ms) = 0;
    // Called by every busy wait and polling loop: presents the screen and
    // waits a little for input (real backend) or advances time (headless).
    virtual void Idle() = 0;

    // Mouse driver. Reset returns false when no mouse is available.
    virtual bool MouseReset() = 0;
    virtual MouseDriverState MouseState() = 0;
    virtual void MouseSetPosition(int x, int y) = 0;
    virtual void MouseShowPointer(bool visible, uint8_t pointerChar) = 0;
    // The driver's horizontal and vertical ranges (functions 7 and 8): the
    // pointer, drawn and reported, stays inside them. A reset sets the whole
    // screen again. A backend without a pointer of its own ignores them.
    virtual void MouseSetRange([[maybe_unused]] int minX, [[maybe_unused]] int maxX, [[maybe_unused]] int minY,
                               [[maybe_unused]] int maxY) {}

    // PC speaker: a tone at a frequency in hertz, 0 for silence.
    virtual void Sound(unsigned hertz) = 0;

    // Text console, used before full-screen mode and for the fatal screens.
    virtual void ConsoleWrite(const std::string& cp437Text) = 0;
    virtual void ConsoleColour(uint8_t attribute) = 0;

    // DOS date and time; the host's local clock unless a backend fixes it.
    virtual DosDateTime DateTime() { return HostDateTime(); }
    // The same moment in UTC (time stamps of files for other programs).
    virtual DosDateTime UtcDateTime() { return HostUtcDateTime(); }
};

// The installed backend. Tests install a headless one.
Backend& Current();
void Install(Backend* backend);

// Convenience wrappers over the installed backend.
inline void Present() { Current().Present(); }
inline void Idle() { Current().Idle(); }
inline uint32_t TickCount() { return Current().TickCount(); }
inline void DelayMs(uint32_t ms) { Current().DelayMs(ms); }
inline DosDateTime DateTime() { return Current().DateTime(); }
inline DosDateTime UtcDateTime() { return Current().UtcDateTime(); }

// The memory account: the program's large allocations against a budget,
// standing in for the largest free DOS memory block.
uint32_t LargestFreeBlock();
bool Reserve(uint32_t bytes);   // false when the budget would be exceeded
void Release(uint32_t bytes);
void SetMemoryBudget(uint32_t bytes);  // tests reach the low-memory paths
void ResetMemoryAccount();

// Ends the program with the given exit code, restoring the terminal first.
// kExitDone: the program did its job (a quit, a list of switches, a save
// before a hangup); kExitFailed: it could not (no terminal, a critical file
// or engine error, its home or book in use by another Tendril).
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
[[noreturn]] void ExitProgram(int code);

// Work to do when the terminal hangs up or the program is asked to end
// (SIGHUP, SIGTERM): the terminal backend runs it at its next wait for input,
// between operations, and then ends the program with exit code 0. Without it
// (nullptr) those signals end the program at once.
void SetEndWork(void (*work)());

}  // namespace plat
