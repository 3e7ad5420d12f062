// tendril-export BOOKDIR FILE [--csv]: writes every plant of the book in
// BOOKDIR to FILE, in the tagged layout that Soft Copy writes with the EXPORT
// switch, or with --csv as CSV (UTF-8). FILE takes its new content whole or
// not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book.h"
#include "book/book_export.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"
#include "texts/editor_buffer.h"

namespace {

// Writes the text beside the file and renames it into place.
bool WriteWhole(const std::string& path, const std::string& text, std::string& why) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        why = "it is a directory";
        return false;
    }
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (dir / ".tendril-export-XXXXXX").string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (!ok || ::fsync(fd) != 0) {
        why = std::strerror(errno ? errno : EIO);
        ok = false;
    }
    // The file keeps the mode it had; a new one gets the usual mode.
    struct stat old;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool csv = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--csv") == 0)
            csv = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tendril-export BOOKDIR FILE [--csv]\n");
        return 2;
    }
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
    BookExportResult result = ExportBook(csv);
    // Closing writes the Tag List back as it was read; the book is otherwise
    // only read.
    CloseBook(1);
    for (const std::string& problem : result.Problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::string why;
    if (!WriteWhole(args[1], result.Text, why)) {
        std::fprintf(stderr, "tendril-export: cannot write %s: %s\n", args[1].c_str(), why.c_str());
        return 1;
    }
    std::printf("%d plants written to %s\n", result.Plants, args[1].c_str());
    return result.Problems.empty() ? 0 : 1;
}
