// Terminal bytes through the decoder and the key reader's folding: the KeyCode
// every key the screens act on must arrive as.
#include <gtest/gtest.h>

#include <string>

#include "platform/keydecode.h"
#include "ui/keys.h"

namespace {

// One key: its name for failure messages, the bytes a terminal sends and the code expected after
// both steps.
struct Case {
    const char* what;
    std::string bytes;
    KeyCode code;
};

// Some literals are split, as in "\x1b" "f", because a hex escape takes in every hex digit that
// follows; "\x1bq" needs no split.
const Case kCases[] = {
    {"Backspace", "\x7f", Key::Backspace}, {"Ctrl H", "\x08", Key::Backspace}, {"Tab", "\t", Key::Tab},
    {"Enter", "\r", Key::Enter}, {"Ctrl Y", "\x19", Key::CtrlY}, {"Esc", "\x1b", Key::Esc},
    {"Shift Tab", "\x1b[Z", Key::ShiftTab}, {"Alt Q", "\x1bq", Key::AltQ}, {"Alt T", "\x1bt", Key::AltT},
    {"Alt I", "\x1bi", Key::AltI}, {"Alt S", "\x1bs", Key::AltS}, {"Alt F", "\x1b" "f", Key::AltF},
    {"Alt H", "\x1bh", Key::AltH}, {"Alt K", "\x1bk", Key::AltK}, {"Alt X", "\x1bx", Key::AltX},
    {"Alt C", "\x1b" "c", Key::AltC}, {"Alt N", "\x1bn", Key::AltN}, {"Alt 1", "\x1b" "1", ExtendedKey(0x78)},
    {"F1", "\x1bOP", Key::F1}, {"F2", "\x1bOQ", Key::F2}, {"F3", "\x1bOR", Key::F3}, {"F4", "\x1bOS", Key::F4},
    {"F5", "\x1b[15~", Key::F5}, {"F6", "\x1b[17~", ExtendedKey(0x40)}, {"F7", "\x1b[18~", ExtendedKey(0x41)},
    {"F8", "\x1b[19~", ExtendedKey(0x42)},
    {"F9", "\x1b[20~", Key::F9}, {"F10", "\x1b[21~", Key::F10}, {"F12", "\x1b[24~", Key::F12},
    {"Home", "\x1b[H", Key::Home}, {"Up", "\x1b[A", Key::Up}, {"PgUp", "\x1b[5~", Key::PgUp},
    {"Left", "\x1b[D", Key::Left}, {"Right", "\x1b[C", Key::Right}, {"End", "\x1b[F", Key::End},
    {"Down", "\x1b[B", Key::Down}, {"PgDn", "\x1b[6~", Key::PgDn}, {"Ins", "\x1b[2~", Key::Ins},
    {"Del", "\x1b[3~", Key::Del}, {"Ctrl Left", "\x1b[1;5D", ExtendedKey(0x73)},
    {"Ctrl Right", "\x1b[1;5C", ExtendedKey(0x74)}, {"a", "a", 'a'},
    // Upper-half characters are characters, whatever Alt key shares their byte.
    {"a umlaut", "\xc3\xa4", 0x84}, {"E acute", "\xc3\x89", 0x90}, {"o umlaut", "\xc3\xb6", 0x94},
};

}  // namespace

// Joins two steps: DecodeInput turns bytes into a BIOS pair and KeyCodeFromBios folds that into a
// KeyCode. Ctrl Left, for example, goes from "\x1b[1;5D" through 0x7300 to ExtendedKey(0x73).
TEST(KeyCodeFromTerminal, EveryKeyTheScreensUseArrivesAsItsKeyCode) {
    for (const Case& c : kCases) {
        // Passing true says no more bytes will follow, without which a lone Esc would wait for the
        // rest of a sequence. The default options read UTF-8, which the umlaut cases need.
        plat::DecodeResult r = plat::DecodeInput(c.bytes, true, plat::DecoderOptions{});
        // The pair is compared only for a key event, so another kind ends the test here, while a
        // wrong code lets the remaining keys run.
        ASSERT_EQ(r.event.kind, plat::InputEvent::Key) << c.what;
        EXPECT_EQ(KeyCodeFromBios(r.event.biosKey), c.code) << c.what;
    }
}
