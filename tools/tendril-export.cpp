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

#include <cctype>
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
#include "book/csv_layout.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/display_form.h"
#include "common/editor_buffer.h"
#include "db/engine.h"
#include "lists/plant_set.h"
#include "lists/search.h"
#include "lists/work_calendar.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"
#include "platform/platform.h"
#include "texts/editor_text_format.h"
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
    bool csv = false, ics = false, workList = false;
    int choice = kSetAllPlants;
    int searchField = 0;
    std::string searchText;
    int day = 1;
    std::vector<std::string> args;
};

const char kUsage[] =
    "usage: tendril-export BOOKDIR FILE [--csv]\n"
    "       tendril-export BOOKDIR FILE --ics [--tag-list | --search FIELD TEXT] [--day N]\n"
    "       tendril-export --ics-worklist HOMEDIR FILE\n"
    "FIELD: name, description, zone, reference, worktask or category; FILE - is standard output\n";

int SearchFieldNamed(const std::string& name) {
    static const char* const kNames[] = {"name", "description", "zone", "reference", "worktask", "category"};
    for (int i = 0; i < 6; ++i)
        if (name == kNames[i]) return i + 1;
    return 0;
}

bool ReadRequest(int argc, char** argv, ExportRequest& r) {
    bool setChosen = false, dayGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--csv") {
            r.csv = true;
        } else if (a == "--ics") {
            r.ics = true;
        } else if (a == "--ics-worklist") {
            r.workList = true;
        } else if (a == "--tag-list" && !setChosen) {
            r.choice = kSetTagList;
            setChosen = true;
        } else if (a == "--search" && !setChosen && i + 2 < argc) {
            r.choice = kSetSearchList;
            r.searchField = SearchFieldNamed(argv[++i]);
            r.searchText = argv[++i];
            setChosen = true;
            if (r.searchField == 0) return false;
        } else if (a == "--day" && i + 1 < argc) {
            char* end = nullptr;
            long day = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || day < 1 || day > kLatestEventDay) return false;
            r.day = static_cast<int>(day);
            dayGiven = true;
        } else {
            r.args.push_back(a);
        }
    }
    if (r.args.size() != 2 || r.csv + r.ics + r.workList > 1) return false;
    // The choice of plants and the day belong to the Work Task calendar.
    return r.ics || (!setChosen && !dayGiven);
}

// The Search List filled by the search the command line names, as Create
// Search List fills it.
bool RunRequestedSearch(const ExportRequest& r) {
    std::string text;
    if (!Utf8ToCp437(r.searchText, text) || text.size() > kSearchTextWidth || text.empty()) {
        std::fprintf(stderr, "tendril-export: the search text must be 1 to %d characters of the PC character set\n",
                     kSearchTextWidth);
        return false;
    }
    SearchText(r.searchField) = ToDisplayForm(text, kSearchTextWidth);
    struct GoOn : SearchWatcher {
        bool AfterPlant(int32_t, int32_t) override { return true; }
    } watcher;
    if (RunSearch(PrepareSearch(r.searchField), watcher).End == SearchEnd::Full)
        std::fprintf(stderr, "tendril-export: Search List is full: the first %d plants found are written\n",
                     kSearchListSize);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The file named in a directory, found without regard to case.
std::string FileIn(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n == name) return e.path().string();
    }
    return (fs::path(dir) / name).string();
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
    const std::string& home = r.args[0];
    std::string config, text;
    ConfigRecord record;
    if (!ReadWholeFile(FileIn(home, kConfigFileName), config) ||
        !ConfigRecordFromImage(reinterpret_cast<const uint8_t*>(config.data()), config.size(), record)) {
        std::fprintf(stderr, "tendril-export: %s holds no Tendril settings (TENDRIL.CFG)\n", home.c_str());
        return 1;
    }
    if (!ReadWholeFile(FileIn(home, "TENDRIL.WLT"), text)) {
        std::fprintf(stderr, "tendril-export: %s holds no Work List (TENDRIL.WLT)\n", home.c_str());
        return 1;
    }
    const std::vector<std::string> lines =
        EditorTextLines(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kEditorLineCount - 1);
    CalendarRecord calendar = StartWorkListCalendar(plat::HostUtcDateTime());
    const std::string whole = CalendarBegin("Tendril Work List") + WorkListTodos(calendar, lines, record.WorkListMonth) +
                              CalendarEnd();
    Replacement file;
    file.path = r.args[1];
    const bool ok = Begin(file) && Finish(file, Write(file, whole));
    return ReportWritten(file, ok, r.args[1], Counted(calendar.Items, "to-do item", "to-do items"));
}

}  // namespace

int main(int argc, char** argv) {
    ExportRequest request;
    if (AsksForHelp(argc, argv) || !ReadRequest(argc, argv, request)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (request.workList) return ExportWorkList(request);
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
    if (request.choice == kSetSearchList && !RunRequestedSearch(request)) {
        CloseBook(1);
        return 1;
    }
    Replacement file;
    file.path = args[1];
    bool ok = Begin(file);
    BookExportResult result;
    int events = 0;
    if (ok && request.ics) {
        CalendarRecord calendar = StartBookCalendar(CurrentBookInfo, plat::HostUtcDateTime(), request.day);
        bool failed = false;
        result.Plants = WriteBookCalendar(calendar, request.choice, [&file](const std::string& piece) {
            return Write(file, piece);
        }, failed);
        events = calendar.Items;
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
    if (request.ics) what = Counted(events, "event", "events") + " of " + what;
    const int rc = ReportWritten(file, ok, args[1], what);
    return rc != 0 ? rc : result.Problems.empty() ? 0 : 1;
}
