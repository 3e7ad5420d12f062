// tendril-export BOOKDIR FILE [--csv]: writes every plant of the book in
// BOOKDIR to FILE, in the tagged layout that Soft Copy writes with the EXPORT
// switch, or with --csv as CSV (UTF-8). With --ics it writes the plants' Work
// Tasks as an iCalendar file (all plants, the Tag List or the plants a search
// finds); with --ics-worklist HOMEDIR FILE the compiled Work List of a home as
// one month's to-do items. FILE takes its new content whole or not at all;
// "-" is standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_export.h"
#include "book/book_files.h"
#include "common/editor_buffer.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"
#include "tools/export_calendar.h"
#include "tools/tool_usage.h"

namespace {

// The file being written beside its destination, renamed into place when
// whole. A destination that is no regular file (a pipe, a terminal, a device)
// is written straight into: putting a file in its place would remove it.
struct Replacement {
    std::string path, temp, why;
    int fd = -1;
    bool direct = false;
};

bool Fail(Replacement& r, int error) {
    if (r.why.empty()) r.why = std::strerror(error ? error : EIO);
    return false;
}

bool Begin(Replacement& r) {
    namespace fs = std::filesystem;
    if (r.path == "-") {
        r.direct = true;
        r.fd = ::dup(STDOUT_FILENO);
        return r.fd >= 0 || Fail(r, errno);
    }
    fs::path target(r.path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        r.why = "it is a directory";
        return false;
    }
    struct stat st;
    if (::stat(r.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        r.direct = true;
        r.fd = ::open(r.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return r.fd >= 0 || Fail(r, errno);
    }
    // A link keeps pointing at its file: the file it names is replaced.
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        if (!ec) target = real;
    }
    r.path = target.string();
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    r.temp = (dir / ".tendril-export-XXXXXX").string();
    r.fd = ::mkstemp(r.temp.data());
    if (r.fd < 0) {
        r.temp.clear();
        return Fail(r, errno);
    }
    // The file keeps the mode it had; a new one gets the usual mode.
    struct stat old;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(r.fd, ::stat(r.path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
    return true;
}

bool Write(Replacement& r, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(r.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(r, n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool Finish(Replacement& r, bool ok) {
    if (r.direct) {
        if (::close(r.fd) != 0 && ok) ok = Fail(r, errno);
        return ok;
    }
    if (ok && ::fsync(r.fd) != 0) ok = Fail(r, errno);
    if (::close(r.fd) != 0 && ok) ok = Fail(r, errno);
    if (ok && ::rename(r.temp.c_str(), r.path.c_str()) != 0) ok = Fail(r, errno);
    if (!ok) ::unlink(r.temp.c_str());
    return ok;
}

// What the command line asks for.
struct ExportRequest {
    bool csv = false;
    export_calendar::Options calendar;
    std::vector<std::string> args;
};

const char kUsage[] =
    "usage: tendril-export BOOKDIR FILE [--csv]\n"
    "       tendril-export BOOKDIR FILE --ics [--tag-list | --search FIELD TEXT] [--day N]\n"
    "       tendril-export --ics-worklist HOMEDIR FILE\n"
    "FIELD: name, description, zone, reference, worktask or category; FILE - is standard output\n";

bool ReadRequest(int argc, char** argv, ExportRequest& r) {
    for (int i = 1; i < argc; ++i) {
        switch (export_calendar::TakeOption(argc, argv, i, r.calendar)) {
            case export_calendar::Taken::Yes: continue;
            case export_calendar::Taken::Wrong: return false;
            case export_calendar::Taken::No: break;
        }
        if (std::strcmp(argv[i], "--csv") == 0)
            r.csv = true;
        else
            r.args.push_back(argv[i]);
    }
    if (r.args.size() != 2 || r.csv + r.calendar.ics + r.calendar.workList > 1) return false;
    return export_calendar::OptionsFit(r.calendar);
}

int ReportWritten(const Replacement& file, bool ok, const std::string& target, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "tendril-export: cannot write %s: %s\n", target.c_str(), file.why.c_str());
        return 1;
    }
    // Written into a pipe or device (standard output among them), the
    // summary goes to standard error, so that it does not join the output.
    std::fprintf(file.direct ? stderr : stdout, "%s written to %s\n", what.c_str(),
                 target == "-" ? "standard output" : target.c_str());
    return 0;
}

std::string Counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The compiled Work List of a home as to-do items.
int ExportWorkList(const ExportRequest& r) {
    plat::SetDriveC(r.args[0]);
    std::string ics, why;
    int items = 0;
    if (!export_calendar::HomeWorkListCalendar(ics, items, why)) {
        std::fprintf(stderr, "tendril-export: %s %s\n", r.args[0].c_str(), why.c_str());
        return 1;
    }
    Replacement file;
    file.path = r.args[1];
    const bool ok = Begin(file) && Finish(file, Write(file, ics));
    return ReportWritten(file, ok, r.args[1], Counted(items, "to-do item", "to-do items"));
}

}  // namespace

int main(int argc, char** argv) {
    ExportRequest request;
    if (AsksForHelp(argc, argv) || !ReadRequest(argc, argv, request)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (request.calendar.workList) return ExportWorkList(request);
    const std::vector<std::string>& args = request.args;
    plat::InstallConsoleBackend();
    // The book layer ends the program on a locked book, a book file that
    // cannot be opened or an engine error, with the program's exit code 0;
    // for this tool each of them is a failure.
    plat::SetExitHandler([](int) { std::exit(1); });
    plat::SetDriveC(args[0]);
    if (!plat::DosFileExists("C:\\TENDRIL.DB1")) {
        std::fprintf(stderr, "tendril-export: %s holds no book (TENDRIL.DB1 is missing)\n", args[0].c_str());
        return 1;
    }
    db::InitEngine();
    FillInEditorBuffers(0);
    AllocateBuffer(ReferenceViewBuffer);
    AllocateBuffer(WorkTaskViewBuffer);
    BookSlot[1].Path = "C:\\";
    int32_t first = 0;
    OpenBook(1, first);
    if (request.calendar.choice == kSetSearchList && !export_calendar::RunRequestedSearch(request.calendar)) {
        CloseBook(1);
        return 1;
    }
    Replacement file;
    file.path = args[1];
    bool ok = Begin(file);
    BookExportResult result;
    int events = 0;
    if (ok && request.calendar.ics) {
        bool failed = false;
        result.Plants = export_calendar::WriteBookEvents(
            request.calendar, [&file](const std::string& piece) { return Write(file, piece); }, events, failed);
        ok = Finish(file, !failed);
    } else if (ok) {
        result = ExportBook(request.csv, [&file](const std::string& piece) { return Write(file, piece); });
        ok = Finish(file, !result.WriteFailed);
    }
    // Closing writes the Tag List back as it was read; the book is otherwise
    // only read.
    CloseBook(1);
    for (const std::string& problem : result.Problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::string what = Counted(result.Plants, "plant", "plants");
    if (request.calendar.ics) what = Counted(events, "event", "events") + " of " + what;
    const int rc = ReportWritten(file, ok, args[1], what);
    return rc != 0 ? rc : result.Problems.empty() ? 0 : 1;
}
