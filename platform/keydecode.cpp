#include "platform/keydecode.h"

#include <iconv.h>

#include <array>

#include "platform/cp437.h"

namespace plat {

namespace {

// Scan codes of a US keyboard for every ASCII byte (0 where no key gives it).
// Control characters carry the scan code of their letter.
constexpr std::array<uint8_t, 128> kAsciiScan = [] {
    std::array<uint8_t, 128> t{};
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const uint8_t first[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            char c = rows[r][i];
            t[c] = t[c - 32] = t[c - 96] = static_cast<uint8_t>(first[r] + i);
        }
    const char* digits = "1234567890";
    const char* shifted = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) t[digits[i]] = t[shifted[i]] = static_cast<uint8_t>(0x02 + i);
    const char* keys = "-=[];'`\\,./";
    const char* upper = "_+{}:\"~|<>?";
    const uint8_t scans[] = {0x0C, 0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
    for (int i = 0; keys[i]; ++i) t[keys[i]] = t[upper[i]] = scans[i];
    t[' '] = 0x39;
    t[0] = 0x03;     // Ctrl 2
    t[8] = 0x0E;     // Backspace
    t[9] = 0x0F;     // Tab
    t[13] = 0x1C;    // Enter
    t[27] = 0x01;    // Esc
    t[28] = 0x2B;    // Ctrl Backslash
    t[29] = 0x1B;    // Ctrl ]
    t[30] = 0x07;    // Ctrl 6
    t[31] = 0x0C;    // Ctrl -
    t[127] = 0x0E;   // Backspace sent as DEL
    return t;
}();

// The extended keys: the scan code alone, with Shift, with Ctrl and with Alt.
enum TermKey { kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn,
               kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kNoKey };

struct ExtendedScans {
    uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedScans kExtended[kNoKey] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0},  // Up, Down
    {0x4D, 0x4D, 0x74, 0x9D}, {0x4B, 0x4B, 0x73, 0x9B},  // Right, Left
    {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},  // Home, End
    {0x52, 0x52, 0x92, 0xA2}, {0x53, 0x53, 0x93, 0xA3},  // Ins, Del
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1},  // PgUp, PgDn
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C}};

// Modifier bits as xterm counts them (its parameter minus 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// CSI n ~ (vt220, xterm, rxvt, the Linux console). The F13 to F20 numbers are
// Shift F3 to Shift F10 on rxvt.
struct TildeKey {
    uint8_t number;
    TermKey key;
    int modifiers;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome, 0}, {2, kIns, 0}, {3, kDel, 0}, {4, kEnd, 0}, {5, kPgUp, 0}, {6, kPgDn, 0},
    {7, kHome, 0}, {8, kEnd, 0}, {11, kF1, 0}, {12, kF2, 0}, {13, kF3, 0}, {14, kF4, 0},
    {15, kF5, 0}, {17, kF6, 0}, {18, kF7, 0}, {19, kF8, 0}, {20, kF9, 0}, {21, kF10, 0},
    {23, kF11, 0}, {24, kF12, 0}, {25, kF3, kShift}, {26, kF4, kShift}, {28, kF5, kShift},
    {29, kF6, kShift}, {31, kF7, kShift}, {32, kF8, kShift}, {33, kF9, kShift},
    {34, kF10, kShift}};

// The final letter of CSI and SS3 sequences of cursor keys and F1 to F4.
// Lower-case a to d are rxvt's modified arrows (Shift after CSI, Ctrl after SS3).
struct LetterKey {
    char letter;
    TermKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp}, {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'P', kF1}, {'Q', kF2}, {'R', kF3}, {'S', kF4},
    {'a', kUp}, {'b', kDown}, {'c', kRight}, {'d', kLeft}};

// The application keypad after SS3: the character its key gives.
constexpr std::string_view kKeypadLetters = "MjkmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "\r*+-./0123456789=";

TermKey LetterKeyOf(char c) {
    for (const LetterKey& k : kLetterKeys)
        if (k.letter == c) return k.key;
    return kNoKey;
}

uint16_t BiosKeyOf(TermKey key, int modifiers) {
    if (key == kNoKey) return 0;
    const ExtendedScans& s = kExtended[key];
    uint8_t scan = (modifiers & (kAlt | kMeta)) ? s.alt
                 : (modifiers & kCtrl)          ? s.ctrl
                 : (modifiers & kShift)         ? s.shift
                                                : s.plain;
    return static_cast<uint16_t>(scan << 8);
}

DecodeResult KeyResult(size_t used, uint16_t biosKey) {
    DecodeResult r;
    r.used = used;
    if (biosKey != 0) {
        r.event.kind = InputEvent::Key;
        r.event.biosKey = biosKey;
    }
    return r;
}

DecodeResult Dropped(size_t used) {
    DecodeResult r;
    r.used = used;
    return r;
}

DecodeResult NeedMore() { return DecodeResult{}; }

// A control character typed with Alt (ESC Ctrl letter) counts as Alt and the letter.
uint16_t AltOfAny(uint8_t byte) {
    if (byte >= 1 && byte <= 26 && byte != 8 && byte != 9 && byte != 13)
        return BiosKeyOfAlt(static_cast<uint8_t>('a' + byte - 1));
    return BiosKeyOfAlt(byte);
}

struct CsiParams {
    int values[3] = {-1, -1, -1};
    int count = 0;
    bool privateMarker = false;
};

CsiParams ParseParams(std::string_view body) {
    CsiParams p;
    if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) {
        p.privateMarker = true;
        body.remove_prefix(1);
    }
    int value = -1;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 100000) value = 100000;
        } else if (c == ';' || c == ':') {
            if (p.count < 3) p.values[p.count] = value;
            ++p.count;
            value = -1;
        }
    }
    if (p.count < 3) p.values[p.count] = value;
    ++p.count;
    return p;
}

int ModifiersOf(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// A character code with modifiers, as CSI u and xterm's modifyOtherKeys send it.
uint16_t BiosKeyOfCodePoint(int code, int modifiers) {
    if (code < 0) return 0;
    if (code > 127) return (modifiers & ~kShift) ? 0 : BiosKeyOfCharacter(static_cast<char32_t>(code));
    uint8_t c = static_cast<uint8_t>(code);
    if (modifiers & (kAlt | kMeta)) return AltOfAny(c);
    if ((modifiers & kCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return BiosKeyOfByte(static_cast<uint8_t>(c & 0x1F));
    if ((modifiers & kShift) && c == 9) return 0x0F00;
    return BiosKeyOfByte(c);
}

DecodeResult CsiKey(size_t used, const CsiParams& p, char final) {
    if (p.privateMarker) return Dropped(used);
    int first = p.values[0], second = p.count > 1 ? p.values[1] : -1;
    switch (final) {
        case '~': case '$': case '^': case '@': {
            if (first == 27 && p.count >= 3)  // modifyOtherKeys: CSI 27 ; mod ; code ~
                return KeyResult(used, BiosKeyOfCodePoint(p.values[2], ModifiersOf(second)));
            int modifiers = ModifiersOf(second);
            if (final == '$') modifiers |= kShift;
            if (final == '^') modifiers |= kCtrl;
            if (final == '@') modifiers |= kCtrl | kShift;
            for (const TildeKey& k : kTildeKeys)
                if (k.number == first) return KeyResult(used, BiosKeyOf(k.key, modifiers | k.modifiers));
            return Dropped(used);
        }
        case 'Z': return KeyResult(used, 0x0F00);
        case 'u': return KeyResult(used, BiosKeyOfCodePoint(first, ModifiersOf(second)));
        default: break;
    }
    TermKey key = LetterKeyOf(final);
    if (key == kNoKey) return Dropped(used);
    int modifiers = ModifiersOf(second);
    if (final >= 'a' && final <= 'd') modifiers |= kShift;
    return KeyResult(used, BiosKeyOf(key, modifiers));
}

DecodeResult MouseEvent(size_t used, int code, int column, int row, bool release) {
    DecodeResult r;
    r.used = used;
    if (column < 1 || row < 1) return r;
    r.event.column = column;
    r.event.row = row;
    if (code & 64) {  // the wheel scrolls as the cursor keys do
        if (release) return r;
        int wheel = code & 3;
        if (wheel > 1) return r;
        r.event.kind = InputEvent::Key;
        r.event.biosKey = wheel == 0 ? 0x4800 : 0x5000;
        return r;
    }
    if (code & 32) {
        r.event.kind = InputEvent::MouseMove;
        r.event.button = (code & 3) == 3 ? -1 : code & 3;
        return r;
    }
    int button = code & 3;
    if (release) {
        r.event.kind = InputEvent::MouseRelease;
        r.event.button = button == 3 ? -1 : button;
    } else if (button == 3) {  // the old encoding's release of all buttons
        r.event.kind = InputEvent::MouseRelease;
        r.event.button = -1;
    } else {
        r.event.kind = InputEvent::MousePress;
        r.event.button = button;
    }
    return r;
}

// Where a control sequence that starts with ESC [ ends. Its grammar: parameter
// bytes (0 to 9, ; : < = > ?), then intermediate bytes (blank to /), then one
// final byte (@ to ~); the two kinds of inner bytes are taken in any order, as
// terminals do, so that a sequence out of order still ends at its final
// byte. A byte outside that grammar (a control or a byte from 7Fh on) breaks
// the sequence there;
// the bytes before it are dropped and it is decoded anew (it may be the ESC
// of the next sequence, or a control key typed in between). rxvt ends its
// shifted keys with $ (ESC [ 2 $), which is taken as a final byte wherever no
// private marker opens the sequence.
struct CsiExtent {
    enum Kind { Complete, Broken, Incomplete } kind = Incomplete;
    size_t end = 0;  // Complete: one past the final byte; Broken: the bad byte
};

CsiExtent FindCsiExtent(std::string_view in) {
    bool marked = in.size() > 2 && in[2] >= 0x3C && in[2] <= 0x3F;
    bool intermediate = false;
    for (size_t i = 2; i < in.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(in[i]);
        if (c >= 0x30 && c <= 0x3F) continue;
        if (c == '$' && !marked && !intermediate) return CsiExtent{CsiExtent::Complete, i + 1};
        if (c >= 0x20 && c <= 0x2F) {
            intermediate = true;
            continue;
        }
        if (c >= 0x40 && c <= 0x7E) return CsiExtent{CsiExtent::Complete, i + 1};
        return CsiExtent{CsiExtent::Broken, i};
    }
    return CsiExtent{CsiExtent::Incomplete, in.size()};
}

// ESC [ < code ; column ; row M (press, motion) or m (release): exactly three
// fields of digits. Anything else up to the final byte is a broken report and
// is dropped whole, so none of its bytes arrives as a key. No terminal has a
// cell or a button code beyond kLargestSgrField.
constexpr int kLargestSgrField = 65535;

DecodeResult DecodeSgrMouse(std::string_view in, size_t end) {
    char final = in[end - 1];
    if (final != 'M' && final != 'm') return Dropped(end);
    int values[3] = {0, 0, 0};
    int index = 0;
    bool digits = false;
    for (size_t i = 3; i + 1 < end; ++i) {
        char c = in[i];
        if (c >= '0' && c <= '9') {
            values[index] = values[index] * 10 + (c - '0');
            if (values[index] > kLargestSgrField) return Dropped(end);
            digits = true;
        } else if (c == ';' && index < 2 && digits) {
            ++index;
            digits = false;
        } else {
            return Dropped(end);
        }
    }
    if (index != 2 || !digits) return Dropped(end);
    return MouseEvent(end, values[0], values[1], values[2], final == 'm');
}

// ESC [ M and three bytes, each 32 more than its value.
DecodeResult DecodeX10Mouse(std::string_view in, bool complete) {
    if (in.size() < 6) return complete ? Dropped(in.size()) : NeedMore();
    int code = static_cast<uint8_t>(in[3]) - 32;
    int column = static_cast<uint8_t>(in[4]) - 32;
    int row = static_cast<uint8_t>(in[5]) - 32;
    return MouseEvent(6, code, column, row, false);
}

DecodeResult DecodeCsi(std::string_view in, bool complete) {
    if (in.size() == 2) return complete ? KeyResult(2, BiosKeyOfAlt('[')) : NeedMore();
    if (in[2] == '[') {  // Linux console F1 to F5: ESC [ [ A to E
        if (in.size() == 3) return complete ? Dropped(3) : NeedMore();
        char c = in[3];
        if (c >= 'A' && c <= 'E') return KeyResult(4, BiosKeyOf(static_cast<TermKey>(kF1 + (c - 'A')), 0));
        return Dropped(4);
    }
    if (in[2] == 'M') return DecodeX10Mouse(in, complete);
    CsiExtent extent = FindCsiExtent(in);
    if (extent.kind == CsiExtent::Incomplete) return complete ? Dropped(in.size()) : NeedMore();
    if (extent.kind == CsiExtent::Broken) return Dropped(extent.end);
    if (in[2] == '<') return DecodeSgrMouse(in, extent.end);
    size_t finalAt = extent.end - 1;
    std::string_view body = in.substr(2, finalAt - 2);
    // Intermediate bytes make a sequence no key sends.
    for (char c : body)
        if (c >= 0x20 && c <= 0x2F) return Dropped(extent.end);
    return CsiKey(extent.end, ParseParams(body), in[finalAt]);
}

DecodeResult DecodeSs3(std::string_view in, bool complete) {
    if (in.size() == 2) return complete ? KeyResult(2, BiosKeyOfAlt('O')) : NeedMore();
    size_t at = 2;
    int modifiers = 0;
    if (in[2] >= '1' && in[2] <= '9') {  // ESC O 5 P: an old form with a modifier
        if (in.size() == 3) return complete ? Dropped(3) : NeedMore();
        modifiers = ModifiersOf(in[2] - '0');
        at = 3;
    }
    char c = in[at];
    size_t used = at + 1;
    size_t pad = kKeypadLetters.find(c);
    if (pad != std::string_view::npos) return KeyResult(used, BiosKeyOfByte(static_cast<uint8_t>(kKeypadChars[pad])));
    TermKey key = LetterKeyOf(c);
    if (key == kNoKey) return Dropped(used);
    if (c >= 'a' && c <= 'd') modifiers |= kCtrl;
    return KeyResult(used, BiosKeyOf(key, modifiers));
}

DecodeResult AddAlt(DecodeResult inner) {
    inner.used += 1;
    if (inner.event.kind != InputEvent::Key) return inner;
    uint8_t scan = static_cast<uint8_t>(inner.event.biosKey >> 8);
    for (const ExtendedScans& s : kExtended)
        if (s.plain == scan && (inner.event.biosKey & 0xFF) == 0) {
            inner.event.biosKey = static_cast<uint16_t>(s.alt << 8);
            return inner;
        }
    if (inner.event.biosKey == 0x0F00) inner.event.biosKey = 0xA500;  // Alt Tab
    return inner;
}

DecodeResult DecodeEscape(std::string_view in, bool complete) {
    if (in.size() == 1) return complete ? KeyResult(1, 0x011B) : NeedMore();
    uint8_t next = static_cast<uint8_t>(in[1]);
    if (next == '[') return DecodeCsi(in, complete);
    if (next == 'O') return DecodeSs3(in, complete);
    if (next == 0x1B) {
        // ESC ESC [ ...: a cursor or function key with Alt (rxvt, xterm's
        // metaSendsEscape); otherwise the first Esc is a key of its own.
        if (in.size() == 2) return complete ? KeyResult(1, 0x011B) : NeedMore();
        if (in[2] == '[' || in[2] == 'O') {
            DecodeResult inner = DecodeEscape(in.substr(1), complete);
            if (inner.used == 0) return inner;
            return AddAlt(inner);
        }
        return KeyResult(1, 0x011B);
    }
    if (next >= 0x80) return KeyResult(1, 0x011B);
    return KeyResult(2, AltOfAny(next));
}

DecodeResult DecodeUtf8(std::string_view in, bool complete) {
    uint8_t lead = static_cast<uint8_t>(in[0]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead >= 0xF8) return Dropped(1);
    char32_t cp = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= in.size()) return complete ? Dropped(in.size()) : NeedMore();
        uint8_t b = static_cast<uint8_t>(in[i]);
        if ((b & 0xC0) != 0x80) return Dropped(i);
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < 0x80) return Dropped(length);  // overlong
    return KeyResult(length, BiosKeyOfCharacter(cp));
}

DecodeResult DecodeHighByte(uint8_t byte, const DecoderOptions& options) {
    const char32_t c = options.highBytes[byte - 0x80];
    if (c != 0) return KeyResult(1, BiosKeyOfCharacter(c));
    return KeyResult(1, AltOfAny(byte & 0x7F));
}

}  // namespace

std::array<char32_t, 128> HighBytesOfEncoding(const char* codeset) {
    std::array<char32_t, 128> table{};
    iconv_t cd = iconv_open("UTF-32LE", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        unsigned char out[8] = {};
        char *inp = in, *outp = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) continue;
        const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
        if (c >= 0xA0) table[b - 0x80] = c;  // below: ASCII again or the C1 controls
    }
    iconv_close(cd);
    return table;
}

uint16_t BiosKeyOfCharacter(char32_t codePoint) {
    if (codePoint < 0x80) return BiosKeyOfByte(static_cast<uint8_t>(codePoint));
    const int code = UnicodeToCp437(codePoint);
    return code >= 0x80 ? static_cast<uint16_t>(code) : kBiosNotInCodePage;
}

uint16_t BiosKeyOfByte(uint8_t byte) {
    if (byte >= 128) return 0;
    uint8_t ch = byte == 127 ? 8 : byte;
    return static_cast<uint16_t>((kAsciiScan[byte] << 8) | ch);
}

uint16_t BiosKeyOfAlt(uint8_t byte) {
    if (byte >= '1' && byte <= '9') return static_cast<uint16_t>((0x78 + (byte - '1')) << 8);
    switch (byte) {
        case '0': return 0x8100;
        case '-': return 0x8200;
        case '=': return 0x8300;
        case ' ': return 0x3920;   // Alt Space gives the blank
        case 9: return 0xA500;     // Alt Tab
        case 8: case 127: return 0x0E00;
        case 13: return 0x1C00;
        case 27: return 0x0100;
        default: break;
    }
    if (byte >= 128 || byte < 32) return 0;
    return static_cast<uint16_t>(kAsciiScan[byte] << 8);
}

DecodeResult DecodeInput(std::string_view input, bool complete, const DecoderOptions& options) {
    if (input.empty()) return NeedMore();
    uint8_t first = static_cast<uint8_t>(input[0]);
    if (first == 0x1B) return DecodeEscape(input, complete);
    if (first >= 0x80) {
        if (options.utf8) return DecodeUtf8(input, complete);
        return DecodeHighByte(first, options);
    }
    return KeyResult(1, BiosKeyOfByte(first));
}

}  // namespace plat
