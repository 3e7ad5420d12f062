#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {

namespace {

bool Fail(OutputFile& out, int error) {
    if (out.why.empty()) out.why = std::strerror(error ? error : EIO);
    return false;
}

// The number after a prefix, when the rest of the path is all digits.
int NumberAfter(const std::string& path, const std::string& prefix) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return -1;
    long n = 0;
    for (size_t i = prefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9' || n > INT_MAX / 10) return -1;
        n = n * 10 + (path[i] - '0');
    }
    return n <= INT_MAX ? static_cast<int>(n) : -1;
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once its symbolic links are followed (the path
// itself when it does not exist yet or cannot be resolved).
std::string FollowLinks(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

bool BeginDirect(OutputFile& out, int fd, bool own) {
    out.direct = true;
    out.fd = fd;
    out.ownFd = own;
    return fd >= 0 || Fail(out, errno);
}

// An unnamed file beside the target (O_TMPFILE), named through /proc once
// whole: a tool ended by a signal or a kill leaves nothing behind. False
// where the file system or /proc lacks it.
bool OpenUnnamed(OutputFile& out) {
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    out.fd = ::open(ParentOf(out.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    out.unnamed = out.fd >= 0;
    return out.unnamed;
}

// Gives the whole unnamed file a hidden name beside the target, from which
// it is renamed over it.
bool NameUnnamed(OutputFile& out) {
    const std::string self = "/proc/self/fd/" + std::to_string(out.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        out.temp = ParentOf(out.target) + "/.tendril-output-" + std::to_string(::getpid()) + "-" +
                   std::to_string(attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, out.temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    out.temp.clear();
    return false;
}

bool BeginReplacement(OutputFile& out) {
    out.target = FollowLinks(out.path);
    if (!OpenUnnamed(out)) {
        out.temp = ParentOf(out.target) + "/.tendril-output-XXXXXX";
        out.fd = ::mkstemp(out.temp.data());
        if (out.fd < 0) {
            out.temp.clear();
            return Fail(out, errno);
        }
    }
    // The file keeps the mode it had; a new one gets the usual mode.
    struct stat old;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(out.fd, ::stat(out.target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
    return true;
}

}  // namespace

int DescriptorOfPath(const std::string& path) {
    if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      "/proc/" + std::to_string(::getpid()) + "/fd/"}) {
        int n = NumberAfter(path, prefix);
        if (n >= 0) return n;
    }
    return -1;
}

bool BeginOutput(OutputFile& out, const std::string& path) {
    out = OutputFile{};
    out.path = path;
    if (path.empty()) return Fail(out, ENOENT);
    int fd = DescriptorOfPath(path);
    if (fd >= 0) {
        // A descriptor the shell opened: written at its own position, with
        // its own flags (">>" appends), never reopened or renamed over.
        if (::fcntl(fd, F_GETFL) < 0) return Fail(out, errno);
        return BeginDirect(out, fd, false);
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(out, EISDIR);
        if (!S_ISREG(st.st_mode))
            return BeginDirect(out, ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY), true);
    } else if (errno != ENOENT) {
        return Fail(out, errno);
    }
    return BeginReplacement(out);
}

bool WriteOutput(OutputFile& out, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(out, n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FinishOutput(OutputFile& out, bool ok) {
    if (out.fd < 0) return false;
    if (out.direct) {
        if (out.ownFd && ::close(out.fd) != 0 && ok) ok = Fail(out, errno);
        out.fd = -1;
        return ok;
    }
    if (ok && ::fsync(out.fd) != 0) ok = Fail(out, errno);
    if (ok && out.unnamed && !NameUnnamed(out)) ok = Fail(out, errno);
    if (::close(out.fd) != 0 && ok) ok = Fail(out, errno);
    out.fd = -1;
    if (ok && ::rename(out.temp.c_str(), out.target.c_str()) != 0) ok = Fail(out, errno);
    if (!ok && !out.temp.empty()) ::unlink(out.temp.c_str());
    return ok;
}

}  // namespace plat
