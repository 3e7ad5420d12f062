// The key reader with its hot keys, the Alt hold, and the mouse driver.
#include "ui/keys.h"

#include <string>

#include "common/config.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/screen.h"

MouseStateRecord Mouse;

namespace {

constexpr uint8_t kAltFlag = 0x08;
constexpr uint32_t kAltHoldTicks = 20;  // about 1.1 seconds
constexpr uint32_t kClickTicks = 12;    // about 0.66 seconds
constexpr int kMouseMaxX = 624;         // driver ranges set at initialisation
constexpr int kMouseMaxY = 192;
constexpr uint8_t kDebugAttr = 0x03;
constexpr uint8_t kMemoryAttr = 0x04;

constexpr const char* kHotKeyLines[6] = {
    "Alt H : Help                       [F1] ", "Alt N : Note Pad                   [F2] ",
    "Alt S : Save & Continue            [F3] ", "Alt Q : Save & Quit                [F4] ",
    "Alt T : Tag List (Display)         [F5] ", "  ESC : I am done with this ...    [F10]",
};

}  // namespace

std::span<const char* const> HotKeyLines() { return kHotKeyLines; }

namespace {

// Below the hot keys, for terminals that cannot report Alt held down (every
// one but the Linux console): F12 opens the box there.
const char* const kHotKeysF12Line = "  F12 : this box, where Alt held is not seen";

bool AltDown() { return (plat::Current().KeyboardFlags() & kAltFlag) != 0; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Called once at the start of ReadKey, so the figures stay as they were while it waits for a key.
void ShowDebugDisplays() {
    if (StartOptions.Debug) WriteAbsolute(1, 1, kDebugAttr, " " + HelpContext + "   ");
    if (StartOptions.MemoryDisplay) {
        WriteNumberAbsolute(1, 25, kMemoryAttr, SavedScreenCount());
        WriteAbsolute(4, 25, kMemoryAttr, "Scrn #");
        WriteNumberAbsolute(7, 3, kMemoryAttr, static_cast<int32_t>(plat::LargestFreeBlock()));
        WriteAbsolute(2, 3, kMemoryAttr, " Memory : ");
    }
}

// Alt held alone: after about a second the Hot Keys box shows until Alt goes up.
void WaitWhileAltDown() {
    // Either way out, Alt is up on return, since HotKeysBox waits for that itself. No key or click
    // is read in the meantime.
    uint32_t start = plat::TickCount();
    while (AltDown()) {
        if (TicksBetween(start, plat::TickCount()) >= kAltHoldTicks) {
            HotKeysBox();
            return;
        }
        plat::Idle();
    }
}

// One look at the keyboard, the mouse and Alt; 0 when nothing is ready. The
// Alt wait comes after a key was read too, so that a hot key typed with Alt
// is acted on once Alt is released.
KeyCode NextInput() {
    KeyCode k = 0;
    // A waiting key goes first; the mouse is polled only when there is none.
    if (plat::Current().KeyAvailable()) {
        k = KeyCodeFromBios(plat::Current().ReadBiosKey());
    } else if (Mouse.MousePresent) {
        k = PollMouse();
        // A held button gives one code per idle step, not a busy stream.
        if (k == Key::Held) plat::Idle();
    }
    if (AltDown()) WaitWhileAltDown();
    return k;
}

// Leaves its window pushed, so the caller has to pop it.
void DrawHotKeysBox() {
    PushWindow(kNoHelpTopic);
    DrawFrame(FrameSpec{15, 6, 65, 16, 2, ColourSlot(kColourHotKeysBox), "Hot Keys"});
    for (int i = 0; i < 6; ++i) WriteAt(5, 2 + i, ColourSlot(kColourHotKeysBox), kHotKeyLines[i]);
    WriteAt(5, 9, ColourSlot(kColourHotKeysBox), kHotKeysF12Line);
}

// F12: the Hot Keys box for terminals that cannot report Alt held down.
void HotKeysBoxUntilKey() {
    DrawHotKeysBox();
    WaitAnyKeyOrClick();
    PopWindow();
}

// The hot keys that ReadKey keeps to itself. Alt X, Alt I, Alt F and Alt K are not among them:
// they still reach the caller of ReadKey if their action returns.
bool IsUsedUp(KeyCode k) {
    switch (k) {
        case Key::AltQ: case Key::AltT: case Key::AltS: case Key::AltH: case Key::AltN:
        case Key::F1: case Key::F2: case Key::F3: case Key::F4: case Key::F5:
            return true;
        default:
            return false;
    }
}

void Run(void (*action)()) {
    if (action) action();
}

// A guard that is set skips the action, so that a screen is not opened from within itself. The key
// is not passed on for that reason; IsUsedUp alone decides it.
void RunHotKey(KeyCode k) {
    switch (k) {
        case Key::AltH: case Key::F1:
            Run(UiHooks.ShowHelp);
            break;
        case Key::AltN: case Key::F2:
            if (Guards.NotePadOpen) break;
            if (StartOptions.NotePadOn)
                Run(UiHooks.OpenNotePad);
            else
                ShowMessage(kMsgNotePadOff);
            break;
        case Key::AltS: case Key::F3:
            if (!Guards.SaveOpen) Run(UiHooks.SaveAllFiles);
            break;
        case Key::AltQ: case Key::AltX: case Key::F4:
            if (!Guards.QuitOpen) Run(UiHooks.QuitProgram);
            break;
        case Key::AltT: case Key::F5:
            if (!Guards.TagListOpen) Run(UiHooks.TagListBox);
            break;
        case Key::AltI:
            if (StartOptions.Debug) BookDataBox();
            break;
        case Key::AltF:
            if (StartOptions.Debug) {
                InitVideo();
                plat::ExitProgram(0);
            }
            break;
        case Key::AltK:
            if (StartOptions.Debug) {
                EnsureMemory(UINT32_MAX);
                Beep(200);
            }
            break;
        default:
            break;
    }
}

}  // namespace

KeyCode KeyCodeFromBios(uint16_t biosKey) {
    // Must come before the split, which would take this value apart as if it were an ordinary key.
    if (biosKey == plat::kBiosNotInCodePage) return Key::NotInCodePage;
    const uint8_t ch = static_cast<uint8_t>(biosKey & 0xFF);
    const uint8_t scan = static_cast<uint8_t>(biosKey >> 8);
    // The low byte wins when it is set: 0x1E61 gives 0x61, the letter a. With 0x3B00 it is zero,
    // and the scan code 0x3B goes to ExtendedKey.
    if (ch != 0) return ch;
    if (scan == 0) return 0;
    return ExtendedKey(scan);
}

KeyCode KeyUpper(KeyCode key) {
    return key >= 'a' && key <= 'z' ? static_cast<KeyCode>(key - 'a' + 'A') : key;
}

// The tick count starts again at midnight. From kTicksPerDay - 5 to 3 the result is 3 + 5 = 8,
// where a plain subtraction would give a huge number and end any wait at once.
uint32_t TicksBetween(uint32_t start, uint32_t now) {
    if (now >= start) return now - start;
    if (start < kTicksPerDay) return now + (kTicksPerDay - start);
    return now - start;  // a 32-bit wrap
}

KeyCode ReadKey() {
    ShowDebugDisplays();
    for (;;) {
        KeyCode k = NextInput();
        if (k == 0) {
            plat::Idle();
            continue;
        }
        // Callers therefore see Esc for both keys.
        if (k == Key::F10) k = Key::Esc;
        // Rows 1 to 3 hold two click areas, columns 1 to 10 and 74 onwards. The change must come
        // before RunHotKey, which then acts on it as on the typed key; a click between them stays
        // a click.
        if (k == Key::Click && Mouse.Row <= 3) {
            if (Mouse.Column <= 10) k = Key::AltN;
            else if (Mouse.Column >= 74) k = Key::AltH;
        }
        if (k == Key::F12) {
            HotKeysBoxUntilKey();
            continue;
        }
        if (k == Key::NotInCodePage) {
            RefusalBeep();
            continue;
        }
        RunHotKey(k);
        if (!IsUsedUp(k)) return k;
    }
}

// Takes the key from the keyboard without looking at it, so a hot key pressed here runs no action.
bool AnyKeyOrClick() {
    if (plat::Current().KeyAvailable()) {
        plat::Current().ReadBiosKey();
        return true;
    }
    return Mouse.MousePresent && PollMouse() == Key::Click;
}

void WaitAnyKeyOrClick() {
    while (!AnyKeyOrClick()) plat::Idle();
}

// Finds clicks by comparing the button with its state at the last call, so it must be called again
// and again: one call sees the press, a later one the release. Each call uses up the change it
// sees, and a second poller would miss it.
KeyCode PollMouse() {
    if (!Mouse.MousePresent) return 0;
    plat::MouseDriverState s = plat::Current().MouseState();
    // Turns driver units into cells of 8, counted from 1: x = 0 gives column 1, x = 624 gives 79,
    // and y = 192 gives row 25.
    Mouse.Column = Clamp(s.x, 0, kMouseMaxX) / 8 + 1;
    Mouse.Row = Clamp(s.y, 0, kMouseMaxY) / 8 + 1;
    bool wasDown = Mouse.Down;
    Mouse.Down = s.down;
    uint32_t now = plat::TickCount();
    if (!wasDown && s.down) Mouse.PressTime = now;
    if (wasDown && !s.down) Mouse.ReleaseTime = now;
    // More than 12 ticks down counts as held, and letting go after that gives no click.
    if (wasDown && s.down && TicksBetween(Mouse.PressTime, now) > kClickTicks) return Key::Held;
    if (wasDown && !s.down && TicksBetween(Mouse.PressTime, Mouse.ReleaseTime) < kClickTicks)
        return Key::Click;
    return 0;
}

// Goes by the position of the last poll. For rows 5 to 15 the middle is 5 + 10 / 2 = 10, so rows 5
// to 9 scroll up and 10 to 15 down. The delay slows repeated scrolling.
KeyCode ScrollBoxHit(int x1, int y1, int x2, int y2) {
    if (Mouse.Column < x1 || Mouse.Column > x2 || Mouse.Row < y1 || Mouse.Row > y2) return Key::Esc;
    plat::DelayMs(60);
    return Mouse.Row < y1 + (y2 - y1) / 2 ? Key::Up : Key::Down;
}

// PointerHidden mirrors the driver, so that hide and show calls reach it in turn and not twice
// running.
void HidePointer() {
    if (!Mouse.MousePresent || Mouse.PointerHidden) return;
    plat::Current().MouseShowPointer(false, Config.PointerChar);
    Mouse.PointerHidden = true;
}

void ShowPointer() {
    if (!Mouse.MousePresent || !Mouse.PointerHidden) return;
    plat::Current().MouseShowPointer(true, Config.PointerChar);
    Mouse.PointerHidden = false;
}

void InitMouse(bool showPointer) {
    // The pointer must go before the record is cleared, since the record is what tells that it is
    // showing.
    if (Mouse.MousePresent && !Mouse.PointerHidden)
        plat::Current().MouseShowPointer(false, Config.PointerChar);
    Mouse = MouseStateRecord{};
    if (!plat::Current().MouseReset()) return;
    Mouse.MousePresent = true;
    // Columns 1 to 79 and rows 1 to 25: the pointer never covers column 80.
    plat::Current().MouseSetRange(0, kMouseMaxX, 0, kMouseMaxY);
    // Column 2, row 13 by the conversion in PollMouse.
    plat::Current().MouseSetPosition(8, 96);
    if (showPointer) ShowPointer();
}

// Clears the record alone; the driver is not told.
void ResetMouse() { Mouse = MouseStateRecord{}; }

void HotKeysBox() {
    DrawHotKeysBox();
    while (AltDown()) plat::Idle();
    PopWindow();
}

void BookDataBox() {
    // An installed box takes over entirely, its window and its wait for a key included.
    if (UiHooks.BookDataBox) {
        UiHooks.BookDataBox();
        return;
    }
    BookDataRecord book = HookBookData();
    const uint8_t a = ColourSlot(kColourHotKeysBox);
    PushWindow(kNoHelpTopic);
    DrawFrame(FrameSpec{10, 6, 70, 15, 2, a, "Book Data"});
    // to_string takes the uint8_t as an int, so 65 shows as digits and not as the letter A.
    WriteAt(2, 2, a, "Customer Number : " + std::to_string(book.CustomerNumber));
    WriteAt(2, 3, a, "    Book Number : " + std::to_string(book.BookNumber));
    WriteAt(2, 4, a, std::string(" Protected Book : ") + (book.Protected ? "YES" : "NO"));
    WriteAt(2, 5, a, " Directory Name : " + book.DirectoryName);
    WriteAt(2, 6, a, "     Book Title : " + book.Title);
    WriteAt(2, 7, a, "   Compile Date : " + book.CompileDate);
    PressAnyKey();
    PopWindow();
}
