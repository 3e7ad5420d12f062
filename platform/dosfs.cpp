// DOS file services on a POSIX file system: DOS paths resolved to host paths,
// host errors mapped to DOS codes, handles as host file descriptors.
#include "platform/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace plat {

namespace {

std::string driveC;          // host directory of drive C:, empty until first use
// Files created since their directory entry was last forced to disk, by handle.
std::map<int, std::string> unsyncedEntry;
DosChangeRecorder changeRecorder;

void Tell(DosChangeKind kind, int handle, const std::string& path, const std::string& to = {}, int64_t offset = 0,
          const void* data = nullptr, uint32_t size = 0) {
    if (!changeRecorder) return;
    DosChange change;
    change.kind = kind;
    change.handle = handle;
    change.path = path;
    change.to = to;
    change.offset = offset;
    change.data = static_cast<const uint8_t*>(data);
    change.size = size;
    changeRecorder(change);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperName(const std::string& name) {
    std::string s = name;
    for (char& c : s) c = UpperAscii(c);
    return s;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

const std::string& DriveCRoot() {
    if (driveC.empty()) {
        std::error_code ec;
        auto cwd = std::filesystem::current_path(ec);
        driveC = ec ? std::string(".") : cwd.string();
    }
    return driveC;
}

bool IsDirectory(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0;
}

// Host directory of a drive letter, or the DOS error for a drive that is not there.
int DriveRoot(char letter, std::string& root) {
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z') return kDosInvalidDrive;
    if (letter == 'C') {
        root = DriveCRoot();
    } else {
        std::string var = std::string("TENDRIL_DRIVE_") + letter;
        const char* value = std::getenv(var.c_str());
        if (!value || !*value) return (letter <= 'B') ? kDosDriveNotReady : kDosInvalidDrive;
        root = value;
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (!IsDirectory(root)) return kDosDriveNotReady;
    return kDosOk;
}

// The entry of a host directory whose name equals name ignoring case: the
// exact spelling first, then the upper-case one, then the first in name order.
bool FindEntry(const std::string& dir, const std::string& name, std::string& found) {
    if (Exists(dir + "/" + name)) {
        found = name;
        return true;
    }
    std::string upper = UpperName(name);
    if (Exists(dir + "/" + upper)) {
        found = upper;
        return true;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    std::string best;
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (SameNameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    ::closedir(d);
    if (best.empty()) return false;
    found = best;
    return true;
}

bool ValidComponent(const std::string& name) {
    for (unsigned char c : name)
        if (c < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            return false;
    return true;
}

struct Resolved {
    char drive = 'C';
    std::string host;
    bool parentMissing = false;  // a directory on the way does not exist
};

int Resolve(const std::string& dosPath, Resolved& out) {
    std::string rest = dosPath;
    out = Resolved{};
    if (rest.size() >= 2 && rest[1] == ':') {
        out.drive = UpperAscii(rest[0]);
        rest = rest.substr(2);
    }
    std::string root;
    if (int rc = DriveRoot(out.drive, root)) return rc;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("\\/", start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        // Trailing blanks are not part of a DOS name.
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        if (!ValidComponent(part)) return kDosPathNotFound;
        parts.push_back(part);
    }

    std::string host = root;
    bool missing = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name;
        if (missing || !FindEntry(host, parts[i], name)) {
            if (missing) out.parentMissing = true;
            missing = true;
            name = UpperName(parts[i]);
        } else if (i + 1 < parts.size() && !IsDirectory(host + "/" + name)) {
            out.parentMissing = true;
            missing = true;
        }
        host += (host == "/" ? "" : "/") + name;
    }
    out.host = host;
    return kDosOk;
}

std::string ParentOf(const std::string& host) {
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

int SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DosErrorFromErrno(errno);
    int rc = kDosOk;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) rc = kDosWriteFault;
    ::close(fd);
    if (rc == kDosOk) Tell(DosChangeKind::FlushDirectory, -1, dir);
    return rc;
}

// The host calls that change files, each told to the recorder once it has
// succeeded. An open is told as a Create when it made the file, else as an
// Open, with a Truncate when it emptied an existing file.
int HostOpen(const std::string& host, int flags, mode_t mode = 0) {
    const bool existed = changeRecorder && Exists(host);
    int fd = ::open(host.c_str(), flags, mode);
    if (fd < 0 || !changeRecorder) return fd;
    if (!existed && (flags & O_CREAT)) {
        Tell(DosChangeKind::Create, fd, host);
        return fd;
    }
    Tell(DosChangeKind::Open, fd, host);
    if (flags & O_TRUNC) Tell(DosChangeKind::Truncate, fd, host);
    return fd;
}

// A new file of a unique name from a template ending in XXXXXX.
int HostMakeTemp(std::string& temp) {
    int fd = ::mkstemp(temp.data());
    if (fd >= 0) Tell(DosChangeKind::Create, fd, temp);
    return fd;
}

int HostClose(int fd) {
    int rc = ::close(fd);
    Tell(DosChangeKind::Close, fd, {});
    return rc;
}

// fsync, or fdatasync when only the data and size need to reach the disk.
int HostFlush(int fd, bool dataOnly) {
    int rc = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    if (rc == 0) Tell(DosChangeKind::FlushFile, fd, {});
    return rc;
}

int HostTruncate(int fd, off_t size) {
    int rc = ::ftruncate(fd, size);
    if (rc == 0) Tell(DosChangeKind::Truncate, fd, {}, {}, size);
    return rc;
}

int HostRename(const std::string& from, const std::string& to) {
    int rc = ::rename(from.c_str(), to.c_str());
    if (rc == 0) Tell(DosChangeKind::Rename, -1, from, to);
    return rc;
}

int HostUnlink(const std::string& host) {
    int rc = ::unlink(host.c_str());
    if (rc == 0) Tell(DosChangeKind::Delete, -1, host);
    return rc;
}

int NotFoundCode(const Resolved& r) { return r.parentMissing ? kDosPathNotFound : kDosFileNotFound; }

}  // namespace

int DosErrorFromErrno(int hostError) {
    switch (hostError) {
        case 0: return kDosOk;
        case ENOENT: return kDosFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kDosPathNotFound;
        case EMFILE:
        case ENFILE: return kDosTooManyFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENOTEMPTY:
        case EBUSY:
        case ETXTBSY: return kDosAccessDenied;
        case EBADF: return kDosInvalidHandle;
        case EXDEV: return kDosNotSameDevice;
        case EROFS: return kDosWriteProtect;
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM: return kDosDriveNotReady;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return kDosDiskFull;
        case EEXIST: return kDosFileExists;
        default: return kDosGeneralFailure;
    }
}

const char* DosErrorReason(int code) {
    switch (code) {
        case kDosOk: return "no error";
        case kDosFileNotFound: return "file not found";
        case kDosPathNotFound: return "path not found";
        case kDosTooManyFiles: return "too many open files";
        case kDosAccessDenied: return "access denied";
        case kDosInvalidHandle: return "invalid handle";
        case kDosInvalidDrive: return "no such drive";
        case kDosNotSameDevice: return "not the same device";
        case kDosWriteProtect: return "write protected";
        case kDosDriveNotReady: return "drive not ready";
        case kDosWriteFault: return "write fault";
        case kDosReadFault: return "read fault";
        case kDosDiskFull: return "disk full";
        case kDosFileExists: return "file exists";
        default: return "general failure";
    }
}

void SetDriveC(const std::string& hostDirectory) { driveC = hostDirectory; }

void SetDosChangeRecorder(DosChangeRecorder recorder) { changeRecorder = std::move(recorder); }

DosFaultSwitches DosFaults;

namespace {
bool hostPathsInMessages = false;
}

void ShowHostPathsInMessages(bool host) { hostPathsInMessages = host; }

std::string PathInMessages(const std::string& dosPath) {
    std::string host;
    if (!hostPathsInMessages || HostPath(dosPath, host) != kDosOk) return dosPath;
    return host;
}

void ResetDosFs() {
    hostPathsInMessages = false;
    driveC.clear();
    unsyncedEntry.clear();
    SetDiskSpaceSource(nullptr);
    changeRecorder = nullptr;
    DosFaults = DosFaultSwitches{};
}

int HostPath(const std::string& dosPath, std::string& hostPath) {
    Resolved r;
    if (int rc = Resolve(dosPath, r)) return rc;
    hostPath = r.host;
    return kDosOk;
}

std::string DosCurrentDirectory() { return "C:\\"; }

int DosCreate(const std::string& path, DosHandle& handle) {
    handle = -1;
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    if (IsDirectory(r.host)) return kDosAccessDenied;
    // Only a regular file is made anew: a device or pipe under a DOS name is
    // not a file to create (nor to truncate).
    bool isNew = !Exists(r.host);
    if (!isNew && !IsRegularFile(r.host)) return kDosAccessDenied;
    int fd = HostOpen(r.host, O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return DosErrorFromErrno(errno);
    if (isNew) unsyncedEntry[fd] = ParentOf(r.host);
    handle = fd;
    return kDosOk;
}

int DosOpen(const std::string& path, DosOpenMode mode, DosHandle& handle) {
    handle = -1;
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    int flags = mode == DosOpenMode::Read ? O_RDONLY : mode == DosOpenMode::Write ? O_WRONLY : O_RDWR;
    // Opened without blocking, so that a named pipe or device under a DOS name
    // cannot hang the program; only regular files are taken.
    int fd = HostOpen(r.host, flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? NotFoundCode(r) : DosErrorFromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        HostClose(fd);
        return kDosAccessDenied;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle = fd;
    return kDosOk;
}

int DosClose(DosHandle handle) {
    unsyncedEntry.erase(handle);
    if (handle < 0) return kDosInvalidHandle;
    if (HostClose(handle) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
    return kDosOk;
}

namespace {

// Repeats a transfer until count bytes have moved: step(from) moves the bytes
// from done on and returns what read or write returns. A transfer that moves
// nothing ends it with nothingMoved (the end of the file for a read, a full
// disk for a write); an I/O error is ioFault.
template <typename Step>
int MoveBytes(Step step, uint32_t count, uint32_t& done, int ioFault, int nothingMoved) {
    while (done < count) {
        ssize_t n = step(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EIO ? ioFault : DosErrorFromErrno(errno);
        }
        if (n == 0) return nothingMoved;
        done += static_cast<uint32_t>(n);
    }
    return kDosOk;
}

}  // namespace

int DosRead(DosHandle handle, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    auto* p = static_cast<char*>(buffer);
    return MoveBytes([&](uint32_t from) { return ::read(handle, p + from, count - from); }, count, done,
                     kDosReadFault, kDosOk);
}

int DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    const off_t at = changeRecorder ? ::lseek(handle, 0, SEEK_CUR) : 0;
    auto* p = static_cast<const char*>(buffer);
    int rc = MoveBytes([&](uint32_t from) { return ::write(handle, p + from, count - from); }, count, done,
                       kDosWriteFault, kDosDiskFull);
    if (done > 0) Tell(DosChangeKind::Write, handle, {}, {}, at, buffer, done);
    return rc;
}

int DosSeek(DosHandle handle, int64_t offset, DosSeekFrom from, int64_t& position) {
    int whence = from == DosSeekFrom::Start ? SEEK_SET : from == DosSeekFrom::Current ? SEEK_CUR : SEEK_END;
    off_t at = ::lseek(handle, static_cast<off_t>(offset), whence);
    if (at < 0) return DosErrorFromErrno(errno);
    position = at;
    return kDosOk;
}

int DosFileSize(DosHandle handle, int64_t& size) {
    struct stat st;
    if (::fstat(handle, &st) != 0) return DosErrorFromErrno(errno);
    size = st.st_size;
    return kDosOk;
}

int DosTruncate(DosHandle handle, int64_t size) {
    if (HostTruncate(handle, static_cast<off_t>(size)) != 0) return DosErrorFromErrno(errno);
    return kDosOk;
}

int DosReadAt(DosHandle handle, int64_t offset, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    auto* p = static_cast<char*>(buffer);
    return MoveBytes(
        [&](uint32_t from) { return ::pread(handle, p + from, count - from, static_cast<off_t>(offset + from)); },
        count, done, kDosReadFault, kDosOk);
}

int DosWriteAt(DosHandle handle, int64_t offset, const void* buffer, uint32_t count) {
    uint32_t done = 0;
    auto* p = static_cast<const char*>(buffer);
    const int rc = MoveBytes(
        [&](uint32_t from) { return ::pwrite(handle, p + from, count - from, static_cast<off_t>(offset + from)); },
        count, done, kDosWriteFault, kDosDiskFull);
    if (done > 0) Tell(DosChangeKind::Write, handle, {}, {}, offset, buffer, done);
    return rc;
}

int DosCommit(DosHandle handle) {
    if (HostFlush(handle, true) != 0) {
        if (errno != EINVAL || HostFlush(handle, false) != 0)
            return errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
    }
    // A file made since the last commit also needs its directory entry on disk.
    auto pending = unsyncedEntry.find(handle);
    if (pending != unsyncedEntry.end()) {
        if (int rc = SyncDirectory(pending->second)) return rc;
        unsyncedEntry.erase(pending);
    }
    return kDosOk;
}

int DosDelete(const std::string& path) {
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    if (!Exists(r.host)) return kDosFileNotFound;
    if (IsDirectory(r.host)) return kDosAccessDenied;
    // A device or pipe is no file of ours to delete (a link to a file is).
    struct stat st;
    if (::lstat(r.host.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return kDosAccessDenied;
    if (HostUnlink(r.host) != 0) return DosErrorFromErrno(errno);
    return kDosOk;
}

int DosReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    DosHandle h = -1;
    if (int rc = DosOpen(path, DosOpenMode::Read, h)) return rc;
    int64_t size = 0;
    int rc = DosFileSize(h, size);
    if (rc == kDosOk && size > 0) {
        bytes.assign(static_cast<size_t>(size), 0);
        uint32_t done = 0;
        rc = DosRead(h, bytes.data(), static_cast<uint32_t>(size), done);
        bytes.resize(done);
        if (rc == kDosOk && done != size) rc = kDosReadFault;
    }
    DosClose(h);
    return rc == kDosOk ? kDosOk : kDosReadFault;
}

int DosDeleteDurably(const std::string& path) {
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (int rc = DosDelete(path)) return rc;
    return SyncDirectory(ParentOf(r.host));
}

int DosRename(const std::string& from, const std::string& to) {
    Resolved a, b;
    if (int rc = Resolve(from, a)) return rc;
    if (int rc = Resolve(to, b)) return rc;
    if (a.drive != b.drive) return kDosNotSameDevice;
    if (a.parentMissing || b.parentMissing) return kDosPathNotFound;
    if (!Exists(a.host)) return kDosFileNotFound;
    if (HostRename(a.host, b.host) != 0) return DosErrorFromErrno(errno);
    return kDosOk;
}

int DosMakeDirectory(const std::string& path) {
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    if (::mkdir(r.host.c_str(), 0777) != 0) return errno == EEXIST ? kDosAccessDenied : DosErrorFromErrno(errno);
    Tell(DosChangeKind::MakeDirectory, -1, r.host);
    SyncDirectory(ParentOf(r.host));
    return kDosOk;
}

int DosRemoveDirectory(const std::string& path) {
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing || !IsDirectory(r.host)) return kDosPathNotFound;
    // The lock file is ours, not the user's: it does not keep a directory in
    // use, unless a book is open there, whose lock must stay.
    int lock = -1;
    if (!DosLockDirectory(path, lock)) return kDosAccessDenied;
    ::unlink((r.host + "/" + kDosLockFileName).c_str());
    DosUnlockDirectory(lock);
    if (::rmdir(r.host.c_str()) != 0) return errno == EEXIST ? kDosAccessDenied : DosErrorFromErrno(errno);
    Tell(DosChangeKind::RemoveDirectory, -1, r.host);
    return kDosOk;
}

bool DosFileExists(const std::string& path) {
    Resolved r;
    return Resolve(path, r) == kDosOk && !r.parentMissing && IsRegularFile(r.host);
}

bool DosDirectoryExists(const std::string& path) {
    Resolved r;
    return Resolve(path, r) == kDosOk && !r.parentMissing && IsDirectory(r.host);
}

int DosListDirectory(const std::string& path, bool directories, std::vector<std::string>& names) {
    names.clear();
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    DIR* d = ::opendir(r.host.c_str());
    if (!d) return errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno);
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry.empty() || entry[0] == '.') continue;  // no DOS name starts with a dot
        // A host name no DOS path can name again (a backslash, a wildcard, a
        // control character, a trailing blank) would name another file or none.
        if (!ValidComponent(entry) || entry.find('\\') != std::string::npos || entry.back() == ' ') continue;
        std::string full = r.host + "/" + entry;
        if (directories ? IsDirectory(full) : IsRegularFile(full)) names.push_back(UpperName(entry));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    // Host names that differ only in case are one DOS name.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return kDosOk;
}

namespace {
DiskSpaceSource diskSpaceSource;
}  // namespace

void SetDiskSpaceSource(DiskSpaceSource source) { diskSpaceSource = std::move(source); }

int DosDiskSpace(int drive, uint64_t& freeBytes, uint64_t& totalBytes) {
    freeBytes = totalBytes = 0;
    if (drive == 0) drive = 3;  // the default drive
    if (diskSpaceSource) return diskSpaceSource(drive, freeBytes, totalBytes);
    if (drive < 1 || drive > 26) return kDosInvalidDrive;
    std::string root;
    if (int rc = DriveRoot(static_cast<char>('A' + drive - 1), root)) return rc;
    struct statvfs vfs;
    if (::statvfs(root.c_str(), &vfs) != 0) return DosErrorFromErrno(errno);
    freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return kDosOk;
}

int DisketteDriveCount() {
    // As on a PC, a drive B: means two drives: with B: mapped alone, A: is
    // offered (not ready) and B: is still reached.
    const char* b = std::getenv("TENDRIL_DRIVE_B");
    return b && *b ? 2 : 1;
}

namespace {

constexpr const char* kReplacePrefix = ".tendril-new-";
constexpr int kMostLinks = 40;

// The file a host path finally names: a symbolic link is followed to its
// target (which need not exist yet), so that a save replaces the file the
// link points to and the link itself stays.
int FollowLinks(const std::string& host, std::string& target) {
    target = host;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return kDosOk;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return DosErrorFromErrno(errno);
        link.resize(static_cast<size_t>(n));
        target = (!link.empty() && link[0] == '/') ? link : ParentOf(target) + "/" + link;
    }
    return kDosPathNotFound;  // a loop of links
}

// Writes the whole file through the existing file itself: used where no new
// file can be made beside it (a directory the user may not write to, whose
// files he may). The data go over the old bytes and the file is then cut to
// their length, so it never stands empty on disk.
int WriteInPlace(const std::string& target, const void* data, uint32_t size) {
    int fd = HostOpen(target, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return DosErrorFromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        HostClose(fd);
        return kDosAccessDenied;
    }
    uint32_t done = 0;
    int rc = DosWrite(fd, data, size, done);
    if (rc == kDosOk && HostTruncate(fd, static_cast<off_t>(size)) != 0) rc = DosErrorFromErrno(errno);
    if (rc == kDosOk && HostFlush(fd, false) != 0) rc = errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
    if (HostClose(fd) != 0 && rc == kDosOk && errno != EINTR) rc = DosErrorFromErrno(errno);
    return rc;
}

// Removes the temporary files that a replace cut short (a crash, a kill)
// left in a host directory.
void RemoveStaleReplacements(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry.rfind(kReplacePrefix, 0) == 0) stale.push_back(entry);
    }
    ::closedir(d);
    for (const std::string& entry : stale) {
        std::string full = dir + "/" + entry;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) HostUnlink(full);
    }
}

}  // namespace

int DosReplaceFile(const std::string& path, const void* data, uint32_t size) {
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    std::string target;
    if (int rc = FollowLinks(r.host, target)) return rc;
    if (IsDirectory(target)) return kDosAccessDenied;
    // The new file keeps the old one's permissions, and a file that may not
    // be written is refused as creating it over the old one would be.
    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return kDosAccessDenied;
    if (exists && ::access(target.c_str(), W_OK) != 0) return DosErrorFromErrno(errno);
    std::string dir = ParentOf(target);
    if (DosFaults.replaceInPlace && exists) return WriteInPlace(target, data, size);
    std::string temp = dir + "/" + kReplacePrefix + "XXXXXX";
    int fd = HostMakeTemp(temp);
    if (fd < 0) {
        int error = errno;
        // The directory takes no new file, but the old one may be written:
        // it is written in place. A full disk is not worked round so, since
        // a write cut short there would leave the old file half replaced.
        if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(target, data, size);
        return DosErrorFromErrno(error);
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~mask));
    uint32_t done = 0;
    int rc = DosWrite(fd, data, size, done);
    if (rc == kDosOk && HostFlush(fd, false) != 0) rc = errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
    if (HostClose(fd) != 0 && rc == kDosOk && errno != EINTR) rc = DosErrorFromErrno(errno);
    if (rc == kDosOk && HostRename(temp, target) != 0) rc = DosErrorFromErrno(errno);
    if (rc != kDosOk) {
        HostUnlink(temp);
        return rc;
    }
    if (DosFaults.renameWithoutDirectoryFlush) return kDosOk;
    return SyncDirectory(dir);
}

namespace {

// Takes the flock on the lock file of that name in the directory; the host
// directory in hostDir. False only when another holder has it.
bool TakeDirectoryLock(const std::string& path, const char* lockName, int& lockHandle, std::string& hostDir) {
    lockHandle = -1;
    Resolved r;
    if (Resolve(path, r) != kDosOk || r.parentMissing || !IsDirectory(r.host)) return true;
    hostDir = r.host;
    std::string lockFile = r.host + "/" + lockName;
    int fd = ::open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return true;  // read-only media: nothing to guard against writes
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        bool held = (errno == EWOULDBLOCK);
        ::close(fd);
        return !held;
    }
    lockHandle = fd;
    return true;
}

}  // namespace

bool DosLockDirectory(const std::string& path, int& lockHandle) {
    std::string hostDir;
    if (!TakeDirectoryLock(path, kDosLockFileName, lockHandle, hostDir)) return false;
    // Nothing else replaces files here while the lock is held, so any
    // temporary file of a replace is one an interrupted save left behind.
    if (lockHandle >= 0) RemoveStaleReplacements(hostDir);
    return true;
}

bool DosLockHome(const std::string& path, int& lockHandle) {
    std::string hostDir;
    return TakeDirectoryLock(path, kDosHomeLockFileName, lockHandle, hostDir);
}

void DosUnlockDirectory(int lockHandle) {
    if (lockHandle < 0) return;
    ::flock(lockHandle, LOCK_UN);
    ::close(lockHandle);
}

namespace {

constexpr const char* kReplacementPrefix = ".tendril-part-";
constexpr time_t kReplacementStaleSeconds = 24 * 60 * 60;

// Removes what a replacement cut short by a crash left in a directory: its
// files untouched for a day.
void RemoveOldReplacements(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> old;
    const time_t now = ::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry.rfind(kReplacementPrefix, 0) != 0) continue;
        struct stat st;
        std::string full = dir + "/" + entry;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kReplacementStaleSeconds)
            old.push_back(full);
    }
    ::closedir(d);
    for (const std::string& full : old) HostUnlink(full);
}

}  // namespace

int DosBeginReplacement(const std::string& path, DosReplacement& replacement) {
    replacement = DosReplacement{};
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    if (r.parentMissing) return kDosPathNotFound;
    if (IsDirectory(r.host)) return kDosAccessDenied;
    std::string target = r.host;
    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return kDosAccessDenied;
        if (::access(target.c_str(), W_OK) != 0) return DosErrorFromErrno(errno);
        // A link keeps pointing at the file it names: the file takes the new content.
        char real[PATH_MAX];
        if (::realpath(target.c_str(), real)) target = real;
    }
    replacement.target = target;
    // A prefix of its own: the whole-file saves clear away their leftovers,
    // which must not take a file that is still being written.
    const std::string dir = ParentOf(target);
    RemoveOldReplacements(dir);
    std::string temp = dir + "/" + kReplacementPrefix + "XXXXXX";
    int fd = HostMakeTemp(temp);
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM) return DosErrorFromErrno(errno);
        // No new file may be made there: the file is written in place.
        fd = HostOpen(target, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) return DosErrorFromErrno(errno);
        replacement.handle = fd;
        return kDosOk;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~mask));
    replacement.handle = fd;
    replacement.temp = temp;
    return kDosOk;
}

int DosFinishReplacement(DosReplacement& replacement) {
    if (replacement.handle < 0) return kDosInvalidHandle;
    int rc = kDosOk;
    if (HostFlush(replacement.handle, false) != 0) rc = errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
    if (HostClose(replacement.handle) != 0 && rc == kDosOk && errno != EINTR) rc = DosErrorFromErrno(errno);
    replacement.handle = -1;
    if (!replacement.temp.empty()) {
        if (rc == kDosOk && HostRename(replacement.temp, replacement.target) != 0) rc = DosErrorFromErrno(errno);
        if (rc != kDosOk) HostUnlink(replacement.temp);
        replacement.temp.clear();
    }
    if (rc == kDosOk && !DosFaults.renameWithoutDirectoryFlush) rc = SyncDirectory(ParentOf(replacement.target));
    return rc;
}

void DosAbandonReplacement(DosReplacement& replacement) {
    if (replacement.handle >= 0) HostClose(replacement.handle);
    replacement.handle = -1;
    if (!replacement.temp.empty()) HostUnlink(replacement.temp);
    replacement.temp.clear();
}

namespace {

int HiddenPath(const std::string& directory, const char* hostName, std::string& host) {
    Resolved r;
    if (int rc = Resolve(directory, r)) return rc;
    if (r.parentMissing || !IsDirectory(r.host)) return kDosPathNotFound;
    host = r.host + "/" + hostName;
    return kDosOk;
}

}  // namespace

int DosWriteHiddenFile(const std::string& directory, const char* hostName, const std::string& content, bool durable) {
    std::string host;
    if (int rc = HiddenPath(directory, hostName, host)) return rc;
    std::string temp = host + ".new";
    int fd = HostOpen(temp, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return DosErrorFromErrno(errno);
    uint32_t done = 0;
    int rc = DosWrite(fd, content.data(), static_cast<uint32_t>(content.size()), done);
    if (rc == kDosOk && durable && HostFlush(fd, false) != 0) rc = DosErrorFromErrno(errno);
    if (HostClose(fd) != 0 && rc == kDosOk) rc = DosErrorFromErrno(errno);
    if (rc == kDosOk && HostRename(temp, host) != 0) rc = DosErrorFromErrno(errno);
    if (rc != kDosOk) HostUnlink(temp);
    if (rc == kDosOk && durable) rc = SyncDirectory(ParentOf(host));
    return rc;
}

void DosDeleteHiddenFile(const std::string& directory, const char* hostName) {
    std::string host;
    if (HiddenPath(directory, hostName, host) == kDosOk) HostUnlink(host);
}

int DosReadHiddenFile(const std::string& directory, const char* hostName, std::string& content) {
    content.clear();
    std::string host;
    if (int rc = HiddenPath(directory, hostName, host)) return rc;
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return DosErrorFromErrno(errno);
    char buffer[4096];
    uint32_t done = 0;
    int rc = DosRead(fd, buffer, sizeof buffer, done);
    ::close(fd);
    content.assign(buffer, done);
    return rc;
}

int DosFileStamp(const std::string& path, std::string& stamp) {
    Resolved r;
    if (int rc = Resolve(path, r)) return rc;
    struct stat st;
    if (::stat(r.host.c_str(), &st) != 0) return DosErrorFromErrno(errno);
    stamp = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
            std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino);
    return kDosOk;
}

}  // namespace plat
