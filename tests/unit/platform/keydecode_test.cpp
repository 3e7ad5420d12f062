#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

struct KeyCase {
    const char* what;
    std::string bytes;
    uint16_t bios;
};

// Every key a terminal sends that the program uses, in the forms of xterm (and
// tmux), vt220, rxvt and the Linux console, with the pair a PC BIOS gives.
const std::vector<KeyCase> kKeys = {
    // Function keys: xterm SS3 and CSI forms, the Linux console, vt220.
    {"F1", "\x1bOP", 0x3B00}, {"F2", "\x1bOQ", 0x3C00}, {"F3", "\x1bOR", 0x3D00}, {"F4", "\x1bOS", 0x3E00},
    {"F1 vt220", "\x1b[11~", 0x3B00}, {"F2 vt220", "\x1b[12~", 0x3C00}, {"F3 vt220", "\x1b[13~", 0x3D00},
    {"F4 vt220", "\x1b[14~", 0x3E00}, {"F5", "\x1b[15~", 0x3F00}, {"F6", "\x1b[17~", 0x4000},
    {"F7", "\x1b[18~", 0x4100}, {"F8", "\x1b[19~", 0x4200}, {"F9", "\x1b[20~", 0x4300},
    {"F10", "\x1b[21~", 0x4400}, {"F11", "\x1b[23~", 0x8500}, {"F12", "\x1b[24~", 0x8600},
    {"F1 console", "\x1b[[A", 0x3B00}, {"F5 console", "\x1b[[E", 0x3F00},
    {"F1 CSI", "\x1b[P", 0x3B00}, {"F4 CSI", "\x1b[S", 0x3E00},
    {"Shift F1", "\x1b[1;2P", 0x5400}, {"Ctrl F1", "\x1b[1;5P", 0x5E00}, {"Alt F1", "\x1b[1;3P", 0x6800},
    {"Shift F5", "\x1b[15;2~", 0x5800}, {"Ctrl F10", "\x1b[21;5~", 0x6700}, {"Alt F10", "\x1b[21;3~", 0x7100},
    {"Shift F1 old", "\x1bO2P", 0x5400}, {"Shift F3 rxvt", "\x1b[25~", 0x5600}, {"Shift F10 rxvt", "\x1b[34~", 0x5D00},
    {"Shift F11", "\x1b[23;2~", 0x8700}, {"Alt F12", "\x1b[24;3~", 0x8C00},
    // The cursor block, in normal and application cursor mode.
    {"Up", "\x1b[A", 0x4800}, {"Down", "\x1b[B", 0x5000}, {"Right", "\x1b[C", 0x4D00}, {"Left", "\x1b[D", 0x4B00},
    {"Up app", "\x1bOA", 0x4800}, {"Down app", "\x1bOB", 0x5000}, {"Right app", "\x1bOC", 0x4D00},
    {"Left app", "\x1bOD", 0x4B00}, {"Home", "\x1b[H", 0x4700}, {"End", "\x1b[F", 0x4F00},
    {"Home app", "\x1bOH", 0x4700}, {"End app", "\x1bOF", 0x4F00}, {"Home vt220", "\x1b[1~", 0x4700},
    {"End vt220", "\x1b[4~", 0x4F00}, {"Home rxvt", "\x1b[7~", 0x4700}, {"End rxvt", "\x1b[8~", 0x4F00},
    {"Ins", "\x1b[2~", 0x5200}, {"Del", "\x1b[3~", 0x5300}, {"PgUp", "\x1b[5~", 0x4900}, {"PgDn", "\x1b[6~", 0x5100},
    // Modified cursor keys.
    {"Ctrl Left", "\x1b[1;5D", 0x7300}, {"Ctrl Right", "\x1b[1;5C", 0x7400}, {"Ctrl Home", "\x1b[1;5H", 0x7700},
    {"Ctrl End", "\x1b[1;5F", 0x7500}, {"Ctrl PgUp", "\x1b[5;5~", 0x8400}, {"Ctrl PgDn", "\x1b[6;5~", 0x7600},
    {"Ctrl Up", "\x1b[1;5A", 0x8D00}, {"Ctrl Down", "\x1b[1;5B", 0x9100}, {"Ctrl Ins", "\x1b[2;5~", 0x9200},
    {"Ctrl Del", "\x1b[3;5~", 0x9300}, {"Alt Up", "\x1b[1;3A", 0x9800}, {"Alt Down", "\x1b[1;3B", 0xA000},
    {"Alt Left", "\x1b[1;3D", 0x9B00}, {"Alt Right", "\x1b[1;3C", 0x9D00}, {"Shift Up", "\x1b[1;2A", 0x4800},
    {"Ctrl Left rxvt", "\x1bOd", 0x7300}, {"Ctrl Right rxvt", "\x1bOc", 0x7400}, {"Shift Up rxvt", "\x1b[a", 0x4800},
    {"Ctrl Del rxvt", "\x1b[3^", 0x9300}, {"Shift Del rxvt", "\x1b[3$", 0x5300}, {"Alt Left via ESC ESC", "\x1b\x1b[D", 0x9B00},
    {"Alt F1 via ESC ESC", "\x1b\x1bOP", 0x6800},
    {"Shift Tab", "\x1b[Z", 0x0F00},
    // Keys of one byte.
    {"Esc alone", "\x1b", 0x011B}, {"Enter", "\r", 0x1C0D}, {"Tab", "\t", 0x0F09},
    {"Backspace DEL", "\x7f", 0x0E08}, {"Backspace Ctrl H", "\x08", 0x0E08}, {"Ctrl J", "\n", 0x240A},
    {"Space", " ", 0x3920}, {"a", "a", 0x1E61}, {"Z", "Z", 0x2C5A}, {"1", "1", 0x0231}, {"0", "0", 0x0B30},
    {"!", "!", 0x0221}, {"-", "-", 0x0C2D}, {"=", "=", 0x0D3D}, {"[", "[", 0x1A5B}, {"/", "/", 0x352F},
    {"?", "?", 0x353F}, {"~", "~", 0x297E}, {"backslash", "\\", 0x2B5C}, {"quote", "'", 0x2827},
    {"comma", ",", 0x332C}, {"Ctrl A", "\x01", 0x1E01}, {"Ctrl C", "\x03", 0x2E03}, {"Ctrl Q", "\x11", 0x1011},
    {"Ctrl S", "\x13", 0x1F13}, {"Ctrl V", "\x16", 0x2F16}, {"Ctrl Y", "\x19", 0x1519}, {"Ctrl Z", "\x1a", 0x2C1A},
    {"Ctrl Space", std::string(1, '\0'), 0x0300},
    // Alt with letters and digits: the scan code of the key and no character.
    {"Alt A", "\x1b" "a", 0x1E00}, {"Alt Q", "\x1bq", 0x1000}, {"Alt X", "\x1bx", 0x2D00}, {"Alt S", "\x1bs", 0x1F00},
    {"Alt H", "\x1bh", 0x2300}, {"Alt N", "\x1bn", 0x3100}, {"Alt T", "\x1bt", 0x1400}, {"Alt F", "\x1b" "f", 0x2100},
    {"Alt I", "\x1bi", 0x1700}, {"Alt K", "\x1bk", 0x2500}, {"Alt C", "\x1b" "c", 0x2E00}, {"Alt Z", "\x1bz", 0x2C00},
    {"Alt upper Q", "\x1bQ", 0x1000}, {"Alt 1", "\x1b" "1", 0x7800}, {"Alt 2", "\x1b" "2", 0x7900},
    {"Alt 9", "\x1b" "9", 0x8000}, {"Alt 0", "\x1b" "0", 0x8100}, {"Alt -", "\x1b-", 0x8200},
    {"Alt =", "\x1b=", 0x8300}, {"Alt Backspace", "\x1b\x7f", 0x0E00}, {"Alt Enter", "\x1b\r", 0x1C00},
    {"Alt Tab", "\x1b\t", 0xA500}, {"Alt Ctrl A", "\x1b\x01", 0x1E00}, {"Alt [ alone", "\x1b[", 0x1A00},
    {"Alt O alone", "\x1bO", 0x1800},
    // Keypad in application mode gives its characters.
    {"keypad 5", "\x1bOu", 0x0635}, {"keypad Enter", "\x1bOM", 0x1C0D}, {"keypad +", "\x1bOk", 0x0D2B},
    // Modified characters (CSI u, modifyOtherKeys).
    {"CSI u Ctrl A", "\x1b[97;5u", 0x1E01}, {"CSI u Alt x", "\x1b[120;3u", 0x2D00},
    {"modifyOtherKeys Ctrl Y", "\x1b[27;5;121~", 0x1519},
    // UTF-8 text in code page 437; a character the code page lacks is a
    // pair of its own that no key gives, so that it can be refused.
    {"a umlaut", "\xc3\xa4", 0x0084}, {"sharp s", "\xc3\x9f", 0x00E1}, {"pound", "\xc2\xa3", 0x009C},
    {"E acute", "\xc3\x89", 0x0090}, {"o umlaut", "\xc3\xb6", 0x0094}, {"one half", "\xc2\xbd", 0x00AB},
    {"degree", "\xc2\xb0", 0x00F8}, {"box line", "\xe2\x94\x80", 0x00C4}, {"no-break space", "\xc2\xa0", 0x00FF},
    {"euro", "\xe2\x82\xac", kBiosNotInCodePage}, {"CJK", "\xe4\xb8\x80", kBiosNotInCodePage},
    {"emoji", "\xf0\x9f\x8c\xb1", kBiosNotInCodePage}, {"smiley glyph", "\xe2\x98\xba", kBiosNotInCodePage},
    {"CSI u e acute", "\x1b[233u", 0x0082}, {"CSI u euro", "\x1b[8364u", kBiosNotInCodePage},
};

}  // namespace

TEST(KeyDecoder, EveryTerminalKeyBecomesItsBiosPair) {
    DecoderOptions utf8;
    for (const KeyCase& k : kKeys) {
        DecodeResult r = DecodeInput(k.bytes, true, utf8);
        EXPECT_EQ(r.used, k.bytes.size()) << k.what;
        EXPECT_EQ(r.event.kind, InputEvent::Key) << k.what;
        EXPECT_EQ(r.event.biosKey, k.bios) << k.what << std::hex << " got " << r.event.biosKey;
    }
}

TEST(KeyDecoder, SequencesSplitAnywhereWaitForTheirRest) {
    // Until the escape delay has passed, a prefix of a sequence decodes nothing.
    DecoderOptions utf8;
    for (const KeyCase& k : kKeys) {
        if (k.bytes.size() < 2 || k.bytes[0] != '\x1b' || k.bios == 0x1A00 || k.bios == 0x1800) continue;
        for (size_t cut = 1; cut < k.bytes.size(); ++cut) {
            DecodeResult r = DecodeInput(std::string_view(k.bytes).substr(0, cut), false, utf8);
            EXPECT_EQ(r.used, 0u) << k.what << " cut at " << cut;
        }
    }
    EXPECT_EQ(DecodeInput("\xc3", false, utf8).used, 0u);
}

TEST(KeyDecoder, KeysFollowingEachOtherDecodeOneByOne) {
    std::string input = "\x1bOPa\x1b[1;5D\x1bx\x7f\r";
    const uint16_t expected[] = {0x3B00, 0x1E61, 0x7300, 0x2D00, 0x0E08, 0x1C0D};
    std::string_view rest = input;
    for (uint16_t bios : expected) {
        DecodeResult r = DecodeInput(rest, false, DecoderOptions{});
        ASSERT_GT(r.used, 0u);
        EXPECT_EQ(r.event.biosKey, bios);
        rest.remove_prefix(r.used);
    }
    EXPECT_TRUE(rest.empty());
}

TEST(KeyDecoder, EscFollowedByEscIsTwoKeys) {
    DecodeResult r = DecodeInput("\x1b\x1b", true, DecoderOptions{});
    EXPECT_EQ(r.used, 1u);
    EXPECT_EQ(r.event.biosKey, 0x011B);
}

TEST(KeyDecoder, MetaBitIsAltOutsideUtf8) {
    DecoderOptions latin;
    latin.utf8 = false;
    EXPECT_EQ(DecodeInput("\xf8", true, latin).event.biosKey, 0x2D00);  // x with the meta bit
    EXPECT_EQ(DecodeInput("\xb1", true, latin).event.biosKey, 0x7800);  // 1 with the meta bit
}

// Outside UTF-8 a byte from 80h on is the character of the locale's 8-bit
// encoding where it has one, and a key with the meta bit where it has none.
TEST(KeyDecoder, LocaleEncodingGivesCharactersOfTheCodePage) {
    struct Case { const char* codeset; uint8_t byte; uint16_t bios; };
    const Case cases[] = {
        {"ISO-8859-1", 0xE9, 0x0082},           {"ISO-8859-1", 0xC9, 0x0090},
        {"ISO-8859-1", 0xBD, 0x00AB},           {"ISO-8859-1", 0xB0, 0x00F8},
        {"ISO-8859-1", 0xFE, kBiosNotInCodePage},  // thorn
        {"ISO-8859-1", 0x9A, 0x2C00},           // a C1 control: Ctrl Z with the meta bit
        {"ISO-8859-15", 0xA4, kBiosNotInCodePage},  // the euro sign
        {"ISO-8859-15", 0xE9, 0x0082},          {"KOI8-R", 0xC1, kBiosNotInCodePage},
        {"ANSI_X3.4-1968", 0xF8, 0x2D00},       // ASCII: x with the meta bit
        {"no such encoding", 0xEE, 0x3100},     // unknown: n with the meta bit
    };
    for (const Case& c : cases) {
        DecoderOptions options;
        options.utf8 = false;
        options.highBytes = HighBytesOfEncoding(c.codeset);
        const std::string byte(1, static_cast<char>(c.byte));
        DecodeResult r = DecodeInput(byte, true, options);
        EXPECT_EQ(r.used, 1u) << c.codeset;
        EXPECT_EQ(r.event.biosKey, c.bios) << c.codeset << std::hex << " " << int(c.byte);
    }
}

TEST(KeyDecoder, RepliesAndUnknownSequencesAreDropped) {
    const char* junk[] = {"\x1b[?1;2c", "\x1b[I", "\x1b[O", "\x1b[99~", "\x1b[>0;95;0c", "\xff", "\xc1\x81",
                          "\x1b[233;3u"};
    for (const char* j : junk) {
        DecodeResult r = DecodeInput(j, true, DecoderOptions{});
        EXPECT_EQ(r.used, std::string(j).size()) << j + 1;
        EXPECT_EQ(r.event.kind, InputEvent::None) << j + 1;
    }
}

// Broken mouse reports and control sequences no key sends are taken whole, up
// to their final byte, so that none of their bytes arrives as a key.
TEST(KeyDecoder, MalformedSequencesAreDroppedUpToTheirFinalByte) {
    const std::string twentyDigits(20, '7');
    const std::string junk[] = {
        "\x1b[<0;;M",                        // an empty field
        "\x1b[<0;5M",                        // two fields
        "\x1b[<;5;6M",                       // an empty first field
        "\x1b[<0;5;6;7M",                    // four fields
        "\x1b[<0;5;6:2M",                    // a colon
        "\x1b[<" + twentyDigits + ";1;1M",  // a field of twenty digits
        "\x1b[<0;" + twentyDigits + ";" + twentyDigits + "m", "\x1b[<0;65536;1M",
        "\x1b[<0;5;6X",                      // an unknown final byte
        "\x1b[<0;5 ;6M",                     // an intermediate byte inside
        "\x1b[<0;0;0M",                      // no cell
        "\x1b[1;5;7;9;11;13;15;17;19;21;23;25;27;29;31;33;35;37X",  // longer than any key
        "\x1b[5 q", "\x1b[?2004;1$y", "\x1b[8;" + twentyDigits + ";80t", "\x1b[=5;9Z",
    };
    for (const std::string& j : junk) {
        for (bool complete : {true, false}) {
            DecodeResult r = DecodeInput(j + "q", complete, DecoderOptions{});
            EXPECT_EQ(r.used, j.size()) << j.substr(1);
            EXPECT_EQ(r.event.kind, InputEvent::None) << j.substr(1);
        }
    }
    // Incomplete until the escape delay has passed, then dropped whole.
    EXPECT_EQ(DecodeInput("\x1b[<0;5;6", false, DecoderOptions{}).used, 0u);
    EXPECT_EQ(DecodeInput("\x1b[<0;5;6", true, DecoderOptions{}).used, 8u);
    // A byte outside the grammar ends the sequence before it, and is itself
    // decoded anew: a control key typed in between, or the next sequence.
    DecodeResult cut = DecodeInput("\x1b[<0;5\x1b[A", false, DecoderOptions{});
    EXPECT_EQ(cut.used, 6u);
    EXPECT_EQ(cut.event.kind, InputEvent::None);
    EXPECT_EQ(DecodeInput("\x1b[<0;5\x03", true, DecoderOptions{}).used, 6u);
}

// Every step over a stream of broken reports and keys: only the keys arrive.
TEST(KeyDecoder, BrokenReportsBetweenKeysLeaveOnlyTheKeys) {
    std::string input = "a\x1b[<0;;Mb\x1b[<0;5Mc\x1b[<" + std::string(20, '9') + ";1;1Md\x1b[<0;20;7M";
    std::string_view rest = input;
    std::string typed;
    int presses = 0;
    while (!rest.empty()) {
        DecodeResult r = DecodeInput(rest, true, DecoderOptions{});
        ASSERT_GT(r.used, 0u);
        if (r.event.kind == InputEvent::Key) typed += static_cast<char>(r.event.biosKey & 0xFF);
        if (r.event.kind == InputEvent::MousePress) ++presses;
        rest.remove_prefix(r.used);
    }
    EXPECT_EQ(typed, "abcd");
    EXPECT_EQ(presses, 1);
}

TEST(KeyDecoder, MouseReportsGiveCellAndButtons) {
    struct MouseCase {
        std::string bytes;
        InputEvent::Kind kind;
        int column, row, button;
    };
    const MouseCase cases[] = {
        {"\x1b[<0;20;7M", InputEvent::MousePress, 20, 7, 0},
        {"\x1b[<0;20;7m", InputEvent::MouseRelease, 20, 7, 0},
        {"\x1b[<2;1;1M", InputEvent::MousePress, 1, 1, 2},
        {"\x1b[<35;80;25M", InputEvent::MouseMove, 80, 25, -1},
        {"\x1b[<32;5;6M", InputEvent::MouseMove, 5, 6, 0},
        {"\x1b[M !\"", InputEvent::MousePress, 1, 2, 0},           // the old encoding
        {"\x1b[M#!\"", InputEvent::MouseRelease, 1, 2, -1},
    };
    for (const MouseCase& m : cases) {
        DecodeResult r = DecodeInput(m.bytes, false, DecoderOptions{});
        EXPECT_EQ(r.used, m.bytes.size()) << m.bytes.substr(1);
        EXPECT_EQ(r.event.kind, m.kind) << m.bytes.substr(1);
        EXPECT_EQ(r.event.column, m.column) << m.bytes.substr(1);
        EXPECT_EQ(r.event.row, m.row) << m.bytes.substr(1);
        EXPECT_EQ(r.event.button, m.button) << m.bytes.substr(1);
    }
    // The wheel scrolls as Up and Down do.
    EXPECT_EQ(DecodeInput("\x1b[<64;3;3M", false, DecoderOptions{}).event.biosKey, 0x4800);
    EXPECT_EQ(DecodeInput("\x1b[<65;3;3M", false, DecoderOptions{}).event.biosKey, 0x5000);
    EXPECT_EQ(DecodeInput("\x1b[<0;20", false, DecoderOptions{}).used, 0u);
    EXPECT_EQ(DecodeInput("\x1b[<0;x;7M", true, DecoderOptions{}).event.kind, InputEvent::None);
}

TEST(KeyDecoder, AnyBytesDecodeWithoutStalling) {
    // Whatever arrives, each complete decode takes at least one byte.
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        int pick = (seed >> 16) % 8;
        bytes += pick < 3 ? '\x1b' : pick == 3 ? '[' : pick == 4 ? ';' : static_cast<char>(seed >> 8);
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        DecodeResult r = DecodeInput(rest, true, DecoderOptions{});
        ASSERT_GT(r.used, 0u);
        ASSERT_LE(r.used, rest.size());
        rest.remove_prefix(r.used);
    }
}
