#include "platform/terminal.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/keydecode.h"
#include "platform/platform.h"

namespace plat {

namespace {

// ---------------------------------------------------------------------------
// State the signal handlers need. Handlers only write bytes prepared in
// advance and reset the terminal modes, both safe inside a signal handler.

constexpr size_t kRestoreMax = 512;
char gRestore[kRestoreMax];
size_t gRestoreLength = 0;
volatile sig_atomic_t gFullScreen = 0;
volatile sig_atomic_t gConsoleColoured = 0;
volatile sig_atomic_t gResized = 0;
int gOutFd = 1;
int gInFd = 0;
int gWakeWrite = -1;
bool gHaveTermios = false;
bool gConsoleSpeaker = false;
struct termios gSavedTermios;

void WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void RestoreFromSignal() {
    if (gFullScreen) WriteAll(gOutFd, gRestore, gRestoreLength);
    if (gConsoleColoured) WriteAll(1, "\033[0m", 4);
    if (gHaveTermios) tcsetattr(gInFd, TCSANOW, &gSavedTermios);
    if (gConsoleSpeaker) ioctl(gInFd, KIOCSOUND, 0);
}

// The program's work before a hangup or a request to end (SIGHUP, SIGTERM)
// ends it: run at the next wait for input, where no operation is half done.
void (*gEndWork)() = nullptr;
volatile sig_atomic_t gEndWorkSet = 0;
volatile sig_atomic_t gEndAsked = 0;  // the end work is to run at the next wait
volatile sig_atomic_t gTermAsked = 0;  // a SIGTERM asked for it
// The end work runs or has run: from here the program only ends, and the
// terminal, which may be gone, is neither read nor waited for.
volatile sig_atomic_t gEnding = 0;

void WakeInputWait(char reason);

// SIGINT, SIGTERM, SIGHUP: leave as the program always does, with exit code 0.
// A hangup (the terminal window closed) or a request to end first lets the
// program save what Return to DOS would save. A closed window brings several
// hangups (the kernel's, then the shell's) and a SIGCONT: however many come,
// the files are saved once and the program then ends. A second SIGTERM ends
// at once, as SIGINT and SIGQUIT do.
void OnEndSignal(int sig) {
    bool saving = gEndWorkSet || gEnding;
    bool asks = sig == SIGHUP || (sig == SIGTERM && !gTermAsked);
    if (saving && asks) {
        int saved = errno;
        if (sig == SIGTERM) gTermAsked = 1;
        gEndAsked = 1;
        WakeInputWait('e');
        errno = saved;
        return;
    }
    RestoreFromSignal();
    _exit(0);
}

// While the files are saved and the terminal put back, a terminal that is gone
// or taken by another process group neither stops nor kills the program.
void IgnoreTerminalSignals() {
    for (int s : {SIGTTOU, SIGTTIN, SIGPIPE, SIGTSTP}) signal(s, SIG_IGN);
}

[[noreturn]] void EndWithWork() {
    void (*work)() = gEndWork;
    gEnding = 1;
    gEndWork = nullptr;
    gEndWorkSet = 0;
    gEndAsked = 1;
    IgnoreTerminalSignals();
    if (work) work();
    ExitProgram(0);
}

// A fault: restore the terminal, then let the signal end the program as usual.
void OnFatalSignal(int sig) {
    RestoreFromSignal();
    signal(sig, SIG_DFL);
    raise(sig);
}

volatile sig_atomic_t gContinued = 0;

// Wakes the input wait from a signal handler: one byte down the self-pipe.
void WakeInputWait(char reason) {
    if (gWakeWrite < 0) return;
    ssize_t ignored = write(gWakeWrite, &reason, 1);
    (void)ignored;
}

// After a stop: the terminal is taken again and the screen drawn whole.
void NoteContinued() {
    gContinued = 1;
    gResized = 1;
    WakeInputWait('c');
}

// Stopped from outside (SIGTSTP; Ctrl Z itself is a key): the terminal is
// handed back while stopped and taken again when the program continues.
void OnStopSignal(int) {
    int saved = errno;
    RestoreFromSignal();
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Continued.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnStopSignal;
    sigaction(SIGTSTP, &sa, nullptr);
    NoteContinued();
    errno = saved;
}

// Continued after a stop that could not be caught (SIGSTOP): the shell may
// have changed the terminal's modes meanwhile.
void OnContinue(int) {
    int saved = errno;
    NoteContinued();
    errno = saved;
}

void OnResize(int) {
    int saved = errno;
    gResized = 1;
    WakeInputWait('r');
    errno = saved;
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void InstallSignalHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndSignal;
    for (int s : kEndSignals) sigaction(s, &sa, nullptr);
    sa.sa_handler = OnFatalSignal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
    sa.sa_handler = OnResize;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = OnStopSignal;
    sa.sa_flags = 0;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = OnContinue;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &sa, nullptr);
}

// ---------------------------------------------------------------------------
// Colours.

// PC colour numbers (blue is 1, red 4) to ANSI ones (red is 1, blue 4).
constexpr short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
short AnsiColour(int pc) { return static_cast<short>(kAnsiOfPc[pc & 7] + (pc & 8)); }

enum class ColourMode { Mono, Eight, Sixteen };

struct CellStyle {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    bool blank = false;  // foreground equals background: nothing shows
};

// Bit 7 of an attribute is blink (the PC's default), bits 4 to 6 the background.
CellStyle StyleOf(uint8_t attribute, ColourMode mode) {
    CellStyle s;
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    if (attribute & 0x80) s.attrs |= A_BLINK;
    switch (mode) {
        case ColourMode::Sixteen:
            s.pair = static_cast<short>((attribute & 0x7F) + 1);
            break;
        case ColourMode::Eight: {
            // Bright foregrounds are bold; pair 0 is white on black (assumed
            // default colours), so black on black takes pair 7's place.
            int index = bg * 8 + (fg & 7);
            s.pair = static_cast<short>(index == 7 ? 0 : index == 0 ? 7 : index);
            if (fg & 8) s.attrs |= A_BOLD;
            break;
        }
        case ColourMode::Mono:
            if (bg != 0) s.attrs |= A_REVERSE;
            if (fg & 8) s.attrs |= A_BOLD;
            if ((fg & 7) == 1 && bg == 0) s.attrs |= A_UNDERLINE;
            s.blank = fg == bg;
            break;
    }
    return s;
}

void InitColourPairs(ColourMode mode) {
    if (mode == ColourMode::Sixteen) {
        // Pair 0 keeps the terminal's own colours, so that putting the colours
        // back after each update costs no more than needed.
        use_default_colors();
        for (int a = 0; a < 128; ++a) init_pair(static_cast<short>(a + 1), AnsiColour(a & 15), AnsiColour(a >> 4));
    } else if (mode == ColourMode::Eight) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int index = 1; index < 64; ++index) {
            int fg = index == 7 ? 0 : index & 7;
            int bg = index == 7 ? 0 : index >> 3;
            init_pair(static_cast<short>(index), AnsiColour(fg), AnsiColour(bg));
        }
    }
}

// ---------------------------------------------------------------------------

constexpr uint32_t kIdleWaitMs = 15;
constexpr uint32_t kDelaySliceMs = 500;
// Bits of the Linux console's shift state (TIOCLINUX subcode 6).
constexpr int kConsoleShift = 0, kConsoleCtrl = 2, kConsoleAlt = 3;
constexpr uint32_t kDefaultEscDelayMs = 25;
constexpr size_t kKeyBufferMax = 256;
constexpr uint16_t kEscKey = 0x011B;  // BIOS pair: scan code 1, character 27
// Bytes read from the terminal and not yet decoded: a paste waits here while
// the key buffer is full, instead of being dropped.
constexpr size_t kPendingMax = 1 << 20;
constexpr uint8_t kPointerAttribute = 0x6E;
const char kMouseOn[] = "\033[?1000h\033[?1003h\033[?1006h";
const char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1000l";

// The character encoding of the user's locale (LC_ALL, LC_CTYPE, LANG),
// asked without changing the program's own locale; empty when it is unknown.
std::string LocaleCodeset() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return {};
    std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset;
}

bool LocaleIsUtf8() { return LocaleCodeset() == "UTF-8"; }

std::string TerminfoString(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    // Drop padding ("$<5>"), which only slow terminals need.
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

class TerminalBackend : public Backend {
public:
    explicit TerminalBackend(const TerminalOptions& options) : options_(options) {
        start_ = std::chrono::steady_clock::now();
        for (auto& row : ScreenMemory)
            for (auto& cell : row) cell = Cell{' ', 0x07};
    }

    ~TerminalBackend() override {
        Stop();
        if (wakeRead_ >= 0) {
            close(wakeRead_);
            close(gWakeWrite);
            gWakeWrite = -1;
        }
    }

    bool Usable() const {
        const char* type = TerminalType();
        if (!type || !*type) return false;
        if (!options_.requireTerminal) return true;
        return isatty(options_.inputFd) && isatty(options_.outputFd);
    }

    bool Start() override;
    void Stop() override;
    int VideoMode() override { return videoMode_; }
    void SetVideoMode(int mode) override;
    void SetCursorPosition(int column, int row) override {
        cursorColumn_ = column;
        cursorRow_ = row;
    }
    void SetCursorShape(uint8_t startLine, uint8_t endLine) override {
        cursorStart_ = startLine;
        cursorEnd_ = endLine;
    }
    void Present() override;
    bool KeyAvailable() override;
    uint16_t ReadBiosKey() override;
    uint8_t KeyboardFlags() override;
    uint32_t TickCount() override;
    void DelayMs(uint32_t ms) override;
    void Idle() override;
    bool MouseReset() override;
    MouseDriverState MouseState() override;
    void MouseSetPosition(int x, int y) override {
        mouse_.x = x;
        mouse_.y = y;
        KeepPointerInRange();
    }
    void MouseSetRange(int minX, int maxX, int minY, int maxY) override {
        range_ = MouseRange{std::min(minX, maxX), std::max(minX, maxX), std::min(minY, maxY), std::max(minY, maxY)};
        KeepPointerInRange();
    }
    void MouseShowPointer(bool visible, uint8_t pointerChar) override {
        pointerVisible_ = visible;
        pointerChar_ = pointerChar;
    }
    void Sound(unsigned hertz) override;
    void ConsoleWrite(const std::string& cp437Text) override;
    void ConsoleColour(uint8_t attribute) override;

    void AtExit() {
        Stop();
        if (gConsoleColoured) {
            std::fflush(stdout);
            WriteAll(1, "\033[0m", 4);
            gConsoleColoured = 0;
        }
    }

private:
    const char* TerminalType() const {
        return options_.terminalType ? options_.terminalType : std::getenv("TERM");
    }
    uint64_t NowMs() const {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }
    bool SetUpScreen();
    // Fills localeGlyphs_ from the locale's 8-bit encoding; true when it shows any.
    bool SetLocaleGlyphs();
    void SetRawModes();
    void BuildRestoreSequence();
    void Teletype(const std::string& cp437Text);
    void ScrollUp();
    void PrintTranscript();
    void TakeTerminalBack();
    bool TerminalTakesOutput() const;
    void LeaveGoneTerminal();
    void CheckSize(bool force);
    void ShowEnlargeRequest();
    void DrawCell(int row, int column, Cell cell);
    Cell DesiredCell(int row, int column) const;
    void ApplyCursor();
    void SendRaw(const std::string& bytes) { WriteAll(options_.outputFd, bytes.data(), bytes.size()); }
    void PumpInput(uint32_t waitMs);
    void DecodePending();
    void TakeEvent(const InputEvent& event);
    bool PointerCell(int& row, int& column) const;

    TerminalOptions options_;
    std::chrono::steady_clock::time_point start_;
    SCREEN* screen_ = nullptr;
    FILE* outFile_ = nullptr;
    FILE* inFile_ = nullptr;
    bool started_ = false;
    // Console text written while in full-screen mode: shown in screen memory
    // as the PC's teletype output is, and printed on the normal screen when
    // full-screen mode ends (so that a fatal screen stays readable).
    uint8_t consoleAttr_ = 0x07;
    std::vector<std::pair<uint8_t, std::string>> transcript_;
    size_t transcriptBytes_ = 0;
    bool utf8_ = true;
    DecoderOptions decoder_;  // the locale's encoding of typed characters
    // Outside UTF-8: the character of the locale's 8-bit encoding that shows
    // each code page 437 byte from 80h on, 0 where it has none (ASCII then).
    std::array<char32_t, 256> localeGlyphs_{};
    ColourMode colourMode_ = ColourMode::Sixteen;
    CellStyle styles_[256];
    Cell shown_[kRows][kColumns];
    bool shownValid_ = false;
    bool tooSmall_ = false;
    bool keyRefused_ = false;  // a key came while the screen was hidden
    int termRows_ = kRows;
    int termColumns_ = kColumns;
    int videoMode_ = 3;

    int cursorColumn_ = 1;
    int cursorRow_ = 1;
    uint8_t cursorStart_ = 6;
    uint8_t cursorEnd_ = 7;
    int shownCursorShape_ = -1;  // -1 unknown, 0 hidden, 1 underline, 2 block
    int shownColumn_ = -1;
    int shownRow_ = -1;
    std::string setCursorStyle_;  // terminfo Ss, empty when the terminal has none
    std::string resetCursorStyle_;

    bool mouseOn_ = false;
    bool pointerVisible_ = false;
    uint8_t pointerChar_ = 0x7F;
    MouseDriverState mouse_;
    // The driver's ranges in its units; a reset gives the whole screen.
    struct MouseRange {
        int minX = 0, maxX = (kColumns - 1) * 8, minY = 0, maxY = (kRows - 1) * 8;
    } range_;
    void KeepPointerInRange() {
        mouse_.x = std::clamp(mouse_.x, range_.minX, range_.maxX);
        mouse_.y = std::clamp(mouse_.y, range_.minY, range_.maxY);
    }
    int buttons_ = 0;  // bit per button held down
    std::deque<InputEvent> mouseEvents_;

    std::deque<uint16_t> keys_;
    std::string pending_;
    uint64_t lastByteMs_ = 0;
    uint32_t escDelayMs_ = kDefaultEscDelayMs;
    int wakeRead_ = -1;

    bool consoleShiftState_ = false;  // Linux console: TIOCLINUX shift state
};

bool TerminalBackend::Start() {
    if (started_) return true;
    const char* type = TerminalType();
    if (!Usable()) {
        if (!type || !*type)
            std::fputs("Tendril needs a terminal: TERM is not set.\n", stderr);
        else
            std::fputs("Tendril needs a terminal: start it in a terminal window, without redirecting its input or output.\n",
                       stderr);
        return false;
    }
    gInFd = options_.inputFd;
    gOutFd = options_.outputFd;
    gHaveTermios = tcgetattr(options_.inputFd, &gSavedTermios) == 0;
    if (!SetUpScreen()) {
        std::fprintf(stderr, "Tendril needs a terminal: the terminal type \"%s\" is not known here.\n", type);
        return false;
    }
    started_ = true;
    gFullScreen = 1;
    return true;
}

bool TerminalBackend::SetUpScreen() {
    // The locale decides whether the terminal takes UTF-8. Other locales draw
    // with the line-drawing set and ASCII, in the C locale; an 8-bit encoding
    // (ISO-8859-1) keeps the user's locale, so that the characters it shares
    // with code page 437 are typed and drawn as its own bytes.
    const std::string codeset = LocaleCodeset();
    utf8_ = codeset == "UTF-8";
    decoder_.utf8 = utf8_;
    if (!utf8_ && !codeset.empty()) decoder_.highBytes = HighBytesOfEncoding(codeset.c_str());
    const bool eightBit = SetLocaleGlyphs();
    std::setlocale(LC_CTYPE, utf8_ || eightBit ? "" : "C");

    int in = dup(options_.inputFd), out = dup(options_.outputFd);
    inFile_ = fdopen(in, "r");
    outFile_ = fdopen(out, "w");
    if (!inFile_ || !outFile_) return false;
    if (options_.fixedRows > 0 && options_.fixedColumns > 0) {
        use_env(TRUE);
        setenv("LINES", std::to_string(options_.fixedRows).c_str(), 1);
        setenv("COLUMNS", std::to_string(options_.fixedColumns).c_str(), 1);
    }
    screen_ = newterm(TerminalType(), outFile_, inFile_);
    if (!screen_) {
        std::fclose(inFile_);
        std::fclose(outFile_);
        inFile_ = outFile_ = nullptr;
        return false;
    }
    set_term(screen_);
    SetRawModes();

    colourMode_ = ColourMode::Mono;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS > 128)
            colourMode_ = ColourMode::Sixteen;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64)
            colourMode_ = ColourMode::Eight;
    }
    InitColourPairs(colourMode_);
    for (int a = 0; a < 256; ++a) styles_[a] = StyleOf(static_cast<uint8_t>(a), colourMode_);
    videoMode_ = colourMode_ == ColourMode::Mono ? 7 : 3;

    setCursorStyle_ = TerminfoString("Ss");
    resetCursorStyle_ = TerminfoString("Se");
    if (resetCursorStyle_.empty() && !setCursorStyle_.empty()) resetCursorStyle_ = "\033[0 q";
    if (const char* delay = std::getenv("TENDRIL_ESCDELAY")) {
        int ms = std::atoi(delay);
        if (ms > 0 && ms < 2000) escDelayMs_ = static_cast<uint32_t>(ms);
    }

    char shiftArg = 6;
    consoleShiftState_ = ioctl(options_.inputFd, TIOCLINUX, &shiftArg) == 0;
    int keyboardType = 0;
    gConsoleSpeaker = ioctl(options_.inputFd, KDGKBTYPE, &keyboardType) == 0;

    int pipeFds[2];
    if (wakeRead_ < 0 && pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = pipeFds[0];
        gWakeWrite = pipeFds[1];
    }
    BuildRestoreSequence();
    shownValid_ = false;
    shownCursorShape_ = -1;
    termRows_ = LINES;
    termColumns_ = COLS;
    CheckSize(true);
    return true;
}

void TerminalBackend::SetRawModes() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    // Raw but for one key: Ctrl C, Ctrl S, Ctrl Q, Ctrl V, Ctrl Y arrive as
    // keys; Ctrl Z suspends the program, as on any terminal with job control
    // (the terminal sends SIGTSTP, handled below: the screen is handed back
    // while stopped and drawn again at fg).
    struct termios t;
    if (tcgetattr(options_.inputFd, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                              INPCK | PARMRK);
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
        t.c_lflag |= ISIG;
        t.c_cc[VINTR] = _POSIX_VDISABLE;
        t.c_cc[VQUIT] = _POSIX_VDISABLE;
        t.c_cc[VSUSP] = 0x1A;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(options_.inputFd, TCSANOW, &t);
    }
    def_prog_mode();
}

// What every way out sends: mouse reports off, the cursor's own style, plain
// colours, the cursor shown, the normal screen back.
void TerminalBackend::BuildRestoreSequence() {
    std::string s = kMouseOff;
    s += resetCursorStyle_;
    s += TerminfoString("sgr0");
    s += TerminfoString("cnorm");
    s += TerminfoString("rmcup");
    gRestoreLength = std::min(s.size(), kRestoreMax);
    std::memcpy(gRestore, s.data(), gRestoreLength);
}

// Whether the terminal can take the few bytes that put it back without making
// the program wait: not after a hangup, nor while nothing reads what it shows.
bool TerminalBackend::TerminalTakesOutput() const {
    struct pollfd out = {options_.outputFd, POLLOUT, 0};
    if (poll(&out, 1, 0) != 1) return false;
    return (out.revents & POLLOUT) && !(out.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Ending on a terminal that is gone: nothing is sent to it, not even the
// console text, and the modes are put back only where the terminal still takes
// them (a failure is of no account).
void TerminalBackend::LeaveGoneTerminal() {
    if (gHaveTermios) tcsetattr(options_.inputFd, TCSANOW, &gSavedTermios);
    gFullScreen = 0;
    gConsoleColoured = 0;
    started_ = false;
    mouseOn_ = false;
    transcript_.clear();
    transcriptBytes_ = 0;
}

void TerminalBackend::Stop() {
    if (!started_) return;
    if (gEnding && !TerminalTakesOutput()) return LeaveGoneTerminal();
    Sound(0);
    if (mouseOn_) SendRaw(kMouseOff);
    if (!resetCursorStyle_.empty()) SendRaw(resetCursorStyle_);
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    std::fclose(inFile_);
    std::fclose(outFile_);
    inFile_ = outFile_ = nullptr;
    if (gHaveTermios) tcsetattr(options_.inputFd, TCSANOW, &gSavedTermios);
    gFullScreen = 0;
    started_ = false;
    mouseOn_ = false;
    PrintTranscript();
}

void TerminalBackend::PrintTranscript() {
    bool colours = isatty(1);
    for (const auto& [attribute, text] : transcript_) {
        if (colours) ConsoleColour(attribute);
        std::string out = Cp437ToConsoleText(text, utf8_);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    std::fflush(stdout);
    if (colours && !transcript_.empty()) ConsoleColour(0x07);
    transcript_.clear();
    transcriptBytes_ = 0;
}

// After the program was stopped from outside and continued: the program's
// terminal modes, the alternate screen and the mouse again, then a full redraw.
void TerminalBackend::TakeTerminalBack() {
    gContinued = 0;
    if (!started_) return;
    reset_prog_mode();
    SendRaw(TerminfoString("smcup"));
    if (mouseOn_) SendRaw(kMouseOn);
    gFullScreen = 1;
    clearok(curscr, TRUE);
    shownValid_ = false;
    shownCursorShape_ = -1;
}

void TerminalBackend::SetVideoMode(int mode) {
    videoMode_ = mode;
    transcript_.clear();
    transcriptBytes_ = 0;
    for (auto& row : ScreenMemory)
        for (auto& cell : row) cell = Cell{' ', 0x07};
}

// Takes a new terminal size; below 80 x 25 only a request to enlarge shows.
void TerminalBackend::CheckSize(bool force) {
    if (!force && !gResized) return;
    gResized = 0;
    if (options_.fixedRows <= 0 || options_.fixedColumns <= 0) {
        struct winsize ws;
        if (ioctl(options_.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
            (ws.ws_row != termRows_ || ws.ws_col != termColumns_)) {
            termRows_ = ws.ws_row;
            termColumns_ = ws.ws_col;
            resize_term(termRows_, termColumns_);
        }
    }
    tooSmall_ = termRows_ < kRows || termColumns_ < kColumns;
    clearok(curscr, TRUE);
    werase(stdscr);
    shownValid_ = false;
    shownCursorShape_ = -1;
    if (tooSmall_) ShowEnlargeRequest();
}

void TerminalBackend::ShowEnlargeRequest() {
    char text[96];
    std::snprintf(text, sizeof text, "Please enlarge the terminal to 80 x 25 (it is %d x %d)", termColumns_,
                  termRows_);
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, text, termColumns_);
    leaveok(stdscr, TRUE);
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
}

bool TerminalBackend::PointerCell(int& row, int& column) const {
    if (!mouseOn_ || !pointerVisible_) return false;
    column = std::clamp(mouse_.x / 8, 0, kColumns - 1);
    row = std::clamp(mouse_.y / 8, 0, kRows - 1);
    return true;
}

bool TerminalBackend::SetLocaleGlyphs() {
    localeGlyphs_.fill(0);
    bool any = false;
    for (int code = 0x80; code <= 0xFF; ++code) {
        const char32_t c = Cp437ToUnicode(static_cast<uint8_t>(code));
        if (std::find(decoder_.highBytes.begin(), decoder_.highBytes.end(), c) == decoder_.highBytes.end()) continue;
        localeGlyphs_[static_cast<size_t>(code)] = c;
        any = true;
    }
    return any;
}

Cell TerminalBackend::DesiredCell(int row, int column) const {
    int pr, pc;
    if (PointerCell(pr, pc) && pr == row && pc == column) return Cell{pointerChar_, kPointerAttribute};
    return ScreenMemory[row][column];
}

void TerminalBackend::DrawCell(int row, int column, Cell cell) {
    const CellStyle& style = styles_[cell.attr];
    attr_t attrs = style.attrs;
    wchar_t text[2] = {L' ', 0};
    if (!style.blank) {
        if (utf8_) {
            char32_t cp = Cp437ToUnicode(cell.ch);
            if (wcwidth(static_cast<wchar_t>(cp)) != 1) cp = static_cast<unsigned char>(Cp437ToAscii(cell.ch));
            text[0] = static_cast<wchar_t>(cp);
        } else if (char line = Cp437ToLineDrawing(cell.ch)) {
            text[0] = static_cast<wchar_t>(line);
            attrs |= A_ALTCHARSET;
        } else if (localeGlyphs_[cell.ch] != 0) {
            text[0] = static_cast<wchar_t>(localeGlyphs_[cell.ch]);
        } else {
            text[0] = static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(cell.ch)));
        }
    }
    cchar_t cc;
    setcchar(&cc, text, attrs, style.pair, nullptr);
    mvwadd_wch(stdscr, row, column, &cc);
}

void TerminalBackend::ApplyCursor() {
    bool visible = (cursorStart_ & 0x20) == 0 && cursorColumn_ >= 1 && cursorColumn_ <= kColumns &&
                   cursorRow_ >= 1 && cursorRow_ <= kRows;
    if (visible) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1);
    } else {
        leaveok(stdscr, TRUE);
    }
}

void TerminalBackend::Present() {
    if (!started_ || gEnding) return;
    CheckSize(false);
    if (tooSmall_) return;
    bool changed = !shownValid_;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Cell want = DesiredCell(r, c);
            if (shownValid_ && want == shown_[r][c]) continue;
            DrawCell(r, c, want);
            shown_[r][c] = want;
            changed = true;
        }
    shownValid_ = true;
    // Cursor shape: hidden, underline, or block when half the cell or more.
    int shape = (cursorStart_ & 0x20) ? 0 : (cursorEnd_ - cursorStart_ >= 3 ? 2 : 1);
    if (!changed && shape == shownCursorShape_ && shownColumn_ == cursorColumn_ && shownRow_ == cursorRow_) return;
    shownColumn_ = cursorColumn_;
    shownRow_ = cursorRow_;
    ApplyCursor();
    if (shape != shownCursorShape_) curs_set(shape == 0 ? 0 : setCursorStyle_.empty() ? shape : 1);
    wnoutrefresh(stdscr);
    doupdate();
    if (shape != shownCursorShape_) {
        if (shape != 0 && !setCursorStyle_.empty())
            SendRaw(std::string(tiparm(setCursorStyle_.c_str(), shape == 2 ? 2 : 4)));
        shownCursorShape_ = shape;
    }
}

// Reads what the terminal has sent, waiting up to waitMs for the first byte.
void TerminalBackend::PumpInput(uint32_t waitMs) {
    if (gEnding) return;  // nothing more is read once the program ends
    if (!started_) {
        if (waitMs) usleep(waitMs * 1000);
        return;
    }
    // Undecoded bytes shorten the wait to the escape delay, unless they wait
    // only for room in the key buffer: that comes from the program, not the
    // terminal, and waiting for it in a busy loop would only burn time.
    if (gEndAsked && gEndWorkSet) EndWithWork();
    if (!pending_.empty() && keys_.size() < kKeyBufferMax) {
        uint64_t since = NowMs() - lastByteMs_;
        uint32_t left = since >= escDelayMs_ ? 0 : static_cast<uint32_t>(escDelayMs_ - since);
        if (left < waitMs) waitMs = left;
    }
    // While the undecoded bytes are at their limit the terminal is not read.
    short wanted = pending_.size() < kPendingMax ? POLLIN : 0;
    struct pollfd fds[2] = {{options_.inputFd, wanted, 0}, {wakeRead_, POLLIN, 0}};
    int count = wakeRead_ >= 0 ? 2 : 1;
    int ready = poll(fds, count, static_cast<int>(waitMs));
    if (ready > 0 && count == 2 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        ssize_t n = read(options_.inputFd, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<size_t>(n));
            lastByteMs_ = NowMs();
        } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            // The terminal has gone: nothing more can be shown or read.
            if (gEndWorkSet) EndWithWork();
            ExitProgram(0);
        }
    }
    if (gEndAsked && gEndWorkSet) EndWithWork();
    if (gContinued) TakeTerminalBack();
    if (gResized) CheckSize(false);
    DecodePending();
}

void TerminalBackend::DecodePending() {
    // Decoding stops while the key buffer is full; the rest follows as the
    // program takes its keys.
    while (!pending_.empty() && keys_.size() < kKeyBufferMax) {
        bool complete = NowMs() - lastByteMs_ >= escDelayMs_;
        DecodeResult r = DecodeInput(pending_, complete, decoder_);
        if (r.used == 0) break;
        pending_.erase(0, r.used);
        if (r.event.kind != InputEvent::None) TakeEvent(r.event);
    }
    // One bell for the keys of one read that the hidden screen refused.
    if (keyRefused_ && !gEnding) beep();
    keyRefused_ = false;
}

void TerminalBackend::TakeEvent(const InputEvent& event) {
    if (event.kind == InputEvent::Key) {
        // On the request to enlarge a key would act on a screen nobody sees
        // (a question answered before it showed): it is refused with a bell.
        // Keys taken before the screen was hidden wait for it to come back.
        if (tooSmall_) {
            keyRefused_ = true;
            return;
        }
        if (keys_.size() < kKeyBufferMax) keys_.push_back(event.biosKey);
        return;
    }
    if (event.kind == InputEvent::MouseMove && !mouseEvents_.empty() &&
        mouseEvents_.back().kind == InputEvent::MouseMove) {
        mouseEvents_.back() = event;
        return;
    }
    if (mouseEvents_.size() < kKeyBufferMax) mouseEvents_.push_back(event);
}

// Once the program ends, every key asked for is Esc at once: whatever the
// saving shows, it waits for nobody.
bool TerminalBackend::KeyAvailable() {
    if (gEnding) return true;
    PumpInput(0);
    return !tooSmall_ && !keys_.empty();
}

uint16_t TerminalBackend::ReadBiosKey() {
    if (gEnding) return kEscKey;
    while (!KeyAvailable()) Idle();
    uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
}

uint8_t TerminalBackend::KeyboardFlags() {
    PumpInput(0);
    if (consoleShiftState_) {
        char arg = 6;
        if (ioctl(options_.inputFd, TIOCLINUX, &arg) != 0) return 0;
        uint8_t state = static_cast<uint8_t>(arg);
        uint8_t flags = 0;
        if (state & (1 << kConsoleShift)) flags |= 0x02;
        if (state & (1 << kConsoleCtrl)) flags |= 0x04;
        if (state & (1 << kConsoleAlt)) flags |= 0x08;
        return flags;
    }
    // Other terminals cannot tell: the key reader takes F12 for the Hot Keys box.
    return 0;
}

// Ticks since the program started, 18.2 a second.
uint32_t TerminalBackend::TickCount() { return static_cast<uint32_t>(NowMs() * 182 / 10000); }

// Waits in slices of at most kDelaySliceMs until the clock reaches the end: a
// signal that cuts a sleep short does not shorten the delay, and no wait is
// longer than a poll timeout or usleep can hold.
void TerminalBackend::DelayMs(uint32_t ms) {
    if (gEnding) return;
    Present();
    uint64_t end = NowMs() + ms;
    for (uint64_t now = NowMs(); now < end; now = NowMs()) {
        uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>(end - now, kDelaySliceMs));
        if (started_)
            PumpInput(slice);
        else
            usleep(static_cast<useconds_t>(slice) * 1000);
    }
}

void TerminalBackend::Idle() {
    if (gEnding) return;
    Present();
    PumpInput(kIdleWaitMs);
}

bool TerminalBackend::MouseReset() {
    mouseEvents_.clear();
    buttons_ = 0;
    mouse_.down = false;
    range_ = MouseRange{};
    if (std::getenv("TENDRIL_NO_MOUSE") || !started_) {
        if (mouseOn_ && started_) SendRaw(kMouseOff);
        mouseOn_ = false;
        return false;
    }
    // Terminals that send mouse reports name the report's prefix in terminfo.
    if (TerminfoString("kmous").empty()) return mouseOn_ = false;
    if (!mouseOn_) SendRaw(kMouseOn);
    mouseOn_ = true;
    return true;
}

// One change of the buttons per poll, so that a press and a release that came
// together are both seen, as the program polls the driver.
MouseDriverState TerminalBackend::MouseState() {
    PumpInput(0);
    // Reports made on the request to enlarge point at no cell of the screen:
    // they are dropped, and no button counts as held.
    if (tooSmall_) {
        mouseEvents_.clear();
        buttons_ = 0;
        mouse_.down = false;
        return mouse_;
    }
    while (!mouseEvents_.empty()) {
        InputEvent e = mouseEvents_.front();
        mouseEvents_.pop_front();
        // A press beside or below the program's screen, on a terminal larger
        // than it, points at no cell: taken as one on the nearest edge cell it
        // would run what is there (the Help box right of the bar, say).
        if (e.kind == InputEvent::MousePress && (e.column > kColumns || e.row > kRows)) continue;
        mouse_.x = (std::clamp(e.column, 1, kColumns) - 1) * 8;
        mouse_.y = (std::clamp(e.row, 1, kRows) - 1) * 8;
        KeepPointerInRange();
        bool wasDown = buttons_ != 0;
        if (e.kind == InputEvent::MousePress) buttons_ |= 1 << e.button;
        if (e.kind == InputEvent::MouseRelease) buttons_ = e.button < 0 ? 0 : buttons_ & ~(1 << e.button);
        // A move with no button held: a release that was not reported.
        if (e.kind == InputEvent::MouseMove && e.button < 0) buttons_ = 0;
        if ((buttons_ != 0) != wasDown) break;
    }
    mouse_.down = buttons_ != 0;
    return mouse_;
}

void TerminalBackend::Sound(unsigned hertz) {
    if (gEnding) return;
    if (gConsoleSpeaker && started_) {
        ioctl(options_.inputFd, KIOCSOUND, hertz ? 1193180 / hertz : 0);
        return;
    }
    if (hertz == 0) return;
    if (started_) {
        beep();
    } else if (isatty(1)) {
        WriteAll(1, "\a", 1);
    }
}

void TerminalBackend::ConsoleWrite(const std::string& cp437Text) {
    if (started_) {
        Teletype(cp437Text);
        constexpr size_t kTranscriptMax = 64 * 1024;
        if (!transcript_.empty() && transcript_.back().first == consoleAttr_)
            transcript_.back().second += cp437Text;
        else
            transcript_.emplace_back(consoleAttr_, cp437Text);
        transcriptBytes_ += cp437Text.size();
        while (transcriptBytes_ > kTranscriptMax && transcript_.size() > 1) {
            transcriptBytes_ -= transcript_.front().second.size();
            transcript_.erase(transcript_.begin());
        }
        return;
    }
    std::string text = Cp437ToConsoleText(cp437Text, started_ ? utf8_ : LocaleIsUtf8());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Console text in full-screen mode goes where the PC's teletype output goes: at
// the cursor, in the console colour, wrapping and scrolling at the screen's end.
void TerminalBackend::Teletype(const std::string& text) {
    int column = std::clamp(cursorColumn_, 1, kColumns), row = std::clamp(cursorRow_, 1, kRows);
    for (char c : text) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b == '\r') {
            column = 1;
        } else if (b == '\n') {  // a new line, as the terminal's own output gives it
            column = 1;
            if (++row > kRows) {
                ScrollUp();
                row = kRows;
            }
        } else if (b == 8) {
            if (column > 1) --column;
        } else if (b == 7) {
            beep();
        } else {
            int count = b == '\t' ? 8 - (column - 1) % 8 : 1;
            for (int i = 0; i < count; ++i) {
                if (column > kColumns) {
                    column = 1;
                    if (++row > kRows) {
                        ScrollUp();
                        row = kRows;
                    }
                }
                ScreenMemory[row - 1][column - 1] = Cell{b == '\t' ? uint8_t(' ') : b, consoleAttr_};
                ++column;
            }
        }
    }
    cursorColumn_ = column;  // one past the last column: the next character wraps
    cursorRow_ = row;
}

void TerminalBackend::ScrollUp() {
    for (int r = 1; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) ScreenMemory[r - 1][c] = ScreenMemory[r][c];
    for (int c = 0; c < kColumns; ++c) ScreenMemory[kRows - 1][c] = Cell{' ', 0x07};
}

// ANSI colours as the DOS console driver shows them: bright as bold. In
// full-screen mode the colour is that of the console text to come.
void TerminalBackend::ConsoleColour(uint8_t attribute) {
    consoleAttr_ = attribute;
    if (started_ || !isatty(1)) return;
    char sgr[32];
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    std::snprintf(sgr, sizeof sgr, "\033[0;%s%s3%d;4%dm", (fg & 8) ? "1;" : "", (attribute & 0x80) ? "5;" : "",
                  kAnsiOfPc[fg & 7], kAnsiOfPc[bg]);
    std::fflush(stdout);
    WriteAll(1, sgr, std::strlen(sgr));
    // Light grey on black is a colour too, not the terminal's own default:
    // every way out resets the colours once any were set.
    gConsoleColoured = 1;
}

std::unique_ptr<TerminalBackend> gTerminal;

void RestoreAtExit() {
    if (gTerminal) gTerminal->AtExit();
}

}  // namespace

void SetEndWork(void (*work)()) {
    gEndWork = work;
    gEndWorkSet = work != nullptr;
}

bool InstallTerminal(const TerminalOptions& options) {
    static bool atExitRegistered = false;
    if (gTerminal) gTerminal->Stop();
    gTerminal = std::make_unique<TerminalBackend>(options);
    Install(gTerminal.get());
    if (options.handleSignals) InstallSignalHandlers();
    if (!atExitRegistered) {
        std::atexit(RestoreAtExit);
        atExitRegistered = true;
    }
    return gTerminal->Usable();
}

}  // namespace plat
