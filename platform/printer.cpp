// The printer: a CUPS queue reached through `lp` and `lpstat`, or a file or
// device appended to.
#include "platform/printer.h"

#include "platform/cp437.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// How long a step may wait on a printing process or device before the rest of
// the job is given up: a destination that hangs must not hang the program.
constexpr int kWriteTimeoutMs = 30000;
constexpr int kEndWaitMs = 20000;
constexpr int kStatusTimeoutMs = 5000;

struct JobRecord {
    bool open = false;
    bool started = false;  // destination opened (at the first byte)
    bool broken = false;   // a write failed: the rest of the job is dropped
    bool text = false;     // the destination reads UTF-8 text (a queue, not raw)
    // Form feeds and line ends at the end of what was written, held back in
    // text mode until more text follows: at the end of the job they would
    // only eject an empty sheet.
    std::string heldPageEnd;
    PrinterDestination destination;
    int fd = -1;
    pid_t pid = -1;
};
JobRecord job;

// Printing processes whose end was not seen yet; reaped whenever we pass by.
std::vector<pid_t> pendingChildren;

void ReapPending() {
    std::vector<pid_t> still;
    for (pid_t pid : pendingChildren) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) still.push_back(pid);
    }
    pendingChildren.swap(still);
}

void SleepMs(int ms) {
    struct timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int64_t NowMs() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits up to timeoutMs for a child to end; true when it was reaped, with
// succeeded telling whether it ended by itself with exit code 0.
bool WaitChild(pid_t pid, int timeoutMs, bool& succeeded) {
    succeeded = false;
    int64_t until = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (NowMs() >= until) return false;
        SleepMs(5);
    }
}

// The executable a command name stands for on PATH, or empty.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(at, end - at);
        at = end + 1;
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// Starts a program (found on PATH) with an argument list, never through a
// shell. With feedInput the child's standard input is a pipe whose write end
// is returned; otherwise its standard output is a pipe whose read end is
// returned. Everything else of the child goes to /dev/null, and it gets no
// other descriptor of ours (a book's lock among them). It runs in a session of
// its own, so that the terminal's signals do not reach it.
pid_t Spawn(const std::vector<std::string>& args, bool feedInput, int& parentEnd) {
    parentEnd = -1;
    std::string program = FindOnPath(args.at(0));
    if (program.empty()) return -1;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::setsid();
        int null = ::open("/dev/null", O_RDWR);
        int childEnd = feedInput ? fds[0] : fds[1];
        ::dup2(feedInput ? childEnd : null, 0);
        ::dup2(feedInput ? null : childEnd, 1);
        ::dup2(null, 2);
        ::close_range(3, ~0U, 0);
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) ::sigaction(s, &sa, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The answers of lpstat are read in their untranslated form.
        ::setenv("LC_ALL", "C", 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(feedInput ? fds[0] : fds[1]);
    parentEnd = feedInput ? fds[1] : fds[0];
    return pid;
}

struct ProgramOutput {
    bool ran = false;   // started and ended by itself
    int exitCode = -1;
    std::string text;
};

// Runs a program to its end (at most kStatusTimeoutMs) and collects its output.
ProgramOutput RunForOutput(const std::vector<std::string>& args) {
    ProgramOutput out;
    int fd = -1;
    pid_t pid = Spawn(args, false, fd);
    if (pid < 0) return out;
    int64_t until = NowMs() + kStatusTimeoutMs;
    char buffer[4096];
    for (;;) {
        int left = static_cast<int>(until - NowMs());
        if (left <= 0) break;
        struct pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (out.text.size() < (1u << 16)) out.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    int status = 0;
    int64_t waitUntil = NowMs() + 1000;
    pid_t r;
    while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 && NowMs() < waitUntil) SleepMs(2);
    if (r == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return out;
    }
    if (r == pid && WIFEXITED(status)) {
        out.ran = true;
        out.exitCode = WEXITSTATUS(status);
    }
    return out;
}

// A queue name as the setting may give it: printable, no blank, nothing an
// argument list could take for an option or a file.
bool SafeQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127 || name[0] == '-') return false;
    for (unsigned char c : name)
        if (c <= 32 || c >= 127 || c == '#' || c == '\'' || c == '"' || c == '\\') return false;
    return true;
}

uint8_t QueueStatus(const std::string& queue) {
    if (!SafeQueueName(queue) || FindOnPath("lp").empty()) return kPrinterNotConnected;
    ProgramOutput a = RunForOutput({"lpstat", "-a", queue});
    if (!a.ran || a.exitCode != 0) return kPrinterNotConnected;
    size_t at = 0;
    while (at < a.text.size()) {
        size_t end = a.text.find('\n', at);
        if (end == std::string::npos) end = a.text.size();
        std::string line = a.text.substr(at, end - at);
        at = end + 1;
        if (line.rfind(queue + " accepting requests", 0) == 0) return kPrinterReady;
        if (line.rfind(queue + " not accepting requests", 0) == 0) return kPrinterNotResponding;
    }
    return kPrinterNotConnected;
}

// The name of the default queue of CUPS, or empty when there is none.
std::string DefaultQueue() {
    ProgramOutput d = RunForOutput({"lpstat", "-d"});
    if (!d.ran || d.exitCode != 0) return "";
    const std::string mark = "system default destination: ";
    size_t at = d.text.find(mark);
    if (at == std::string::npos) return "";
    std::string name = d.text.substr(at + mark.size());
    size_t end = name.find_first_of("\r\n");
    if (end != std::string::npos) name.resize(end);
    return name;
}

std::string ParentDirectory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

uint8_t FileStatus(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return kPrinterNotConnected;
        // A file printer that does not exist yet is made by the first job.
        std::string dir = ParentDirectory(path);
        struct stat ds;
        if (::stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return kPrinterNotConnected;
        return ::access(dir.c_str(), W_OK) == 0 ? kPrinterReady : kPrinterNotResponding;
    }
    if (S_ISDIR(st.st_mode)) return kPrinterNotResponding;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        switch (errno) {
            case ENOENT: case ENXIO: case ENODEV: return kPrinterNotConnected;
            case EBUSY: return 0x10;  // selected, busy: the job may start and wait
            default: return kPrinterNotResponding;
        }
    }
    uint8_t status = kPrinterReady;
    if (S_ISCHR(st.st_mode)) {
        int port = 0;
        if (::ioctl(fd, LPGETSTATUS, &port) == 0) status = BiosStatusFromPortStatus(static_cast<uint8_t>(port));
    }
    ::close(fd);
    return status;
}

void MarkBroken() {
    job.broken = true;
    if (job.fd >= 0) {
        ::close(job.fd);
        job.fd = -1;
    }
}

void OpenDestination() {
    job.started = true;
    static bool pipeIgnored = false;
    if (!pipeIgnored) {
        // A printing process that ends early must not end the program.
        ::signal(SIGPIPE, SIG_IGN);
        pipeIgnored = true;
    }
    ReapPending();
    switch (job.destination.kind) {
        case PrinterDestination::None:
            job.broken = true;
            return;
        case PrinterDestination::File:
            job.fd = ::open(job.destination.name.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
            if (job.fd < 0) job.broken = true;
            return;
        case PrinterDestination::Queue:
            if (!SafeQueueName(job.destination.name)) {
                job.broken = true;
                return;
            }
            [[fallthrough]];
        case PrinterDestination::DefaultQueue: {
            int fd = -1;
            job.pid = Spawn(LpArguments(job.destination), true, fd);
            if (job.pid < 0) {
                job.broken = true;
                return;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            job.fd = fd;
            return;
        }
    }
}

}  // namespace

PrinterDestination PrinterSetting() {
    PrinterDestination d;
    const char* value = std::getenv("TENDRIL_PRINTER");
    std::string v = value ? value : "";
    if (v.empty()) {
        if (!FindOnPath("lp").empty()) d.kind = PrinterDestination::DefaultQueue;
        return d;
    }
    d.name = v;
    d.kind = (v[0] == '/' || v[0] == '.') ? PrinterDestination::File : PrinterDestination::Queue;
    return d;
}

uint8_t BiosStatusFromPortStatus(uint8_t portStatus) { return static_cast<uint8_t>((portStatus & 0xF8) ^ 0x48); }

uint8_t PrinterStatus() {
    ReapPending();
    PrinterDestination d = PrinterSetting();
    switch (d.kind) {
        case PrinterDestination::None:
            return kPrinterNotConnected;
        case PrinterDestination::File:
            return FileStatus(d.name);
        case PrinterDestination::Queue:
            return QueueStatus(d.name);
        case PrinterDestination::DefaultQueue: {
            std::string queue = DefaultQueue();
            return queue.empty() ? kPrinterNotConnected : QueueStatus(queue);
        }
    }
    return kPrinterNotConnected;
}

std::vector<std::string> LpArguments(const PrinterDestination& destination) {
    std::vector<std::string> args = {"lp", "-s", "-t", "Tendril"};
    if (destination.kind == PrinterDestination::Queue) {
        args.push_back("-d");
        args.push_back(destination.name);
    }
    const char* options = std::getenv("TENDRIL_PRINTER_OPTIONS");
    std::string o = options ? options : "";
    size_t at = 0;
    while (at < o.size()) {
        size_t start = o.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        size_t end = o.find_first_of(" \t", start);
        if (end == std::string::npos) end = o.size();
        args.push_back("-o");
        args.push_back(o.substr(start, end - start));
        at = end;
    }
    return args;
}

bool PrinterTakesText(const PrinterDestination& destination) {
    if (destination.kind != PrinterDestination::Queue && destination.kind != PrinterDestination::DefaultQueue)
        return false;
    std::vector<std::string> args = LpArguments(destination);
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i - 1] != "-o") continue;
        const std::string& o = args[i];
        if (o == "raw" || o == "document-format=application/vnd.cups-raw") return false;
    }
    return true;
}

void PrinterStartJob() {
    if (job.open) PrinterEndJob();
    job = JobRecord{};
    job.open = true;
    job.destination = PrinterSetting();
    job.text = PrinterTakesText(job.destination);
}

bool PrinterJobOpen() { return job.open; }

namespace {

void WriteToDestination(const std::string& bytes) {
    if (job.broken || job.fd < 0) return;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(job.fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p{job.fd, POLLOUT, 0};
            int r;
            while ((r = ::poll(&p, 1, kWriteTimeoutMs)) < 0 && errno == EINTR) {
            }
            if (r > 0 && !(p.revents & (POLLERR | POLLNVAL))) continue;
        }
        // The destination went away or takes no more: the rest is dropped.
        MarkBroken();
        return;
    }
}

// Text mode: the job's bytes in UTF-8, its trailing page end held back.
void WriteText(const std::string& bytes) {
    std::string text = job.heldPageEnd + Cp437ToUtf8(bytes);
    size_t keep = text.find_last_not_of("\f\r\n");
    keep = keep == std::string::npos ? 0 : keep + 1;
    job.heldPageEnd = text.substr(keep);
    text.resize(keep);
    WriteToDestination(text);
}

}  // namespace

void PrinterWrite(const std::string& bytes) {
    if (!job.open) PrinterStartJob();
    if (!job.started) OpenDestination();
    if (job.text)
        WriteText(bytes);
    else
        WriteToDestination(bytes);
}

bool PrinterEndJob() {
    if (!job.open) return true;
    // The last line's end goes out; a final form feed (with what follows it)
    // would only give an empty sheet.
    WriteToDestination(job.heldPageEnd.substr(0, job.heldPageEnd.find('\f')));
    // A file or device takes what it takes, unreported, as a printer on a
    // port did; a queue's job is done when lp took all of it and said so.
    const bool queue = job.destination.kind == PrinterDestination::Queue ||
                       job.destination.kind == PrinterDestination::DefaultQueue;
    bool done = !(queue && job.started && job.broken);
    if (job.fd >= 0) ::close(job.fd);
    job.fd = -1;
    if (job.pid > 0) {
        bool accepted = false;
        if (!WaitChild(job.pid, kEndWaitMs, accepted)) pendingChildren.push_back(job.pid);
        done = done && accepted;
    }
    job = JobRecord{};
    ReapPending();
    return done;
}

}  // namespace plat
