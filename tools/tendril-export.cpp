// tendril-export BOOKDIR FILE [--csv]: writes every plant of the book in
// BOOKDIR to FILE, in the tagged layout that Soft Copy writes with the EXPORT
// switch, or with --csv as CSV (UTF-8). FILE takes its new content whole or
// not at all.
#include <fcntl.h>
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
#include "common/critical_errors.h"
#include "common/editor_buffer.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"

namespace {

// The file being written beside its destination, renamed into place when
// whole. Where the file system allows, it has no name until then, so that a
// tool ended by a signal or a kill leaves nothing behind; elsewhere it is a
// hidden temporary file. A destination that is no regular file (a pipe, a
// terminal, a device) is written straight into: putting a file in its place
// would remove it.
struct Replacement {
    std::string path, dir, temp, why;
    int fd = -1;
    bool direct = false;
    bool unnamed = false;
};

// An unnamed file in dir (O_TMPFILE), named later through /proc; false where
// either is missing.
bool OpenUnnamed(Replacement& r) {
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    r.fd = ::open(r.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    r.unnamed = r.fd >= 0;
    return r.unnamed;
}

// Gives the whole unnamed file a hidden name beside its destination, from
// which it is renamed into place.
bool NameUnnamed(Replacement& r) {
    std::string self = "/proc/self/fd/" + std::to_string(r.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        r.temp = r.dir + "/.tendril-export-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, r.temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    r.temp.clear();
    return false;
}

bool Fail(Replacement& r, int error) {
    if (r.why.empty()) r.why = std::strerror(error ? error : EIO);
    return false;
}

bool Begin(Replacement& r) {
    namespace fs = std::filesystem;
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
    r.dir = (target.has_parent_path() ? target.parent_path() : fs::path(".")).string();
    if (!OpenUnnamed(r)) {
        r.temp = r.dir + "/.tendril-export-XXXXXX";
        r.fd = ::mkstemp(r.temp.data());
        if (r.fd < 0) {
            r.temp.clear();
            return Fail(r, errno);
        }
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
    if (ok && r.unnamed && !NameUnnamed(r)) ok = Fail(r, errno);
    if (::close(r.fd) != 0 && ok) ok = Fail(r, errno);
    if (ok && ::rename(r.temp.c_str(), r.path.c_str()) != 0) ok = Fail(r, errno);
    if (!ok && !r.temp.empty()) ::unlink(r.temp.c_str());
    r.temp.clear();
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
    // The book layer ends the program on a locked book with the program's
    // exit code 0; for this tool it is a failure.
    plat::SetExitHandler([](int) { std::exit(1); });
    plat::SetDriveC(args[0]);
    if (!plat::DosFileExists("C:\\TENDRIL.DB1")) {
        std::fprintf(stderr, "tendril-export: %s holds no book (TENDRIL.DB1 is missing)\n", args[0].c_str());
        return 1;
    }
    Replacement file;
    file.path = args[1];
    bool ok = false;
    BookExportResult result;
    try {
        db::InitEngine();
        FillInEditorBuffers(0);
        AllocateBuffer(ReferenceViewBuffer);
        AllocateBuffer(WorkTaskViewBuffer);
        BookSlot[1].Path = "C:\\";
        int32_t first = 0;
        OpenBook(1, first);
        ok = Begin(file);
        if (ok) {
            result = ExportBook(csv, [&file](const std::string& piece) { return Write(file, piece); });
            ok = Finish(file, !result.WriteFailed);
        }
        // Closing writes the Tag List back as it was read; the book is
        // otherwise only read.
        CloseBook(1);
    } catch (const CriticalError& error) {
        // A book file that cannot be opened or a record that cannot be read:
        // the file being written goes, the old one stays as it was.
        if (!file.direct && !file.temp.empty()) ::unlink(file.temp.c_str());
        ShowCriticalError(error);
        return 1;
    }
    for (const std::string& problem : result.Problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (!ok) {
        std::fprintf(stderr, "tendril-export: cannot write %s: %s\n", args[1].c_str(), file.why.c_str());
        return 1;
    }
    // Written into a pipe or device (standard output among them), the
    // summary goes to standard error, so that it does not join the plants.
    std::fprintf(file.direct ? stderr : stdout, "%d plants written to %s\n", result.Plants, args[1].c_str());
    return result.Problems.empty() ? 0 : 1;
}
