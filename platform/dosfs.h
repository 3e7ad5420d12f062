// DOS file and directory services on the host file system.
//
// Paths stay DOS-shaped: drive letter, backslashes, upper case. Drive C: is the
// directory the program was started in; other drives (the diskettes A: and B:
// among them) are host directories named by TENDRIL_DRIVE_<letter>; an unmapped
// drive is not ready. Names resolve case-insensitively, new files and
// directories get upper-case names, and ".." never climbs above a drive's root.
// Every call returns a DOS error code: 0 for success.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

enum DosError : int {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosInvalidDrive = 15,
    kDosNotSameDevice = 17,
    kDosWriteProtect = 19,
    kDosDriveNotReady = 21,
    kDosWriteFault = 29,
    kDosReadFault = 30,
    kDosGeneralFailure = 31,
    kDosDiskFull = 39,   // host ENOSPC; DOS itself reported a short write
    kDosFileExists = 80,
};

using DosHandle = int;

enum class DosOpenMode { Read, Write, ReadWrite };
enum class DosSeekFrom { Start, Current, End };

// A DOS error code in words ("file not found"), for the tools' messages.
const char* DosErrorReason(int code);

// Maps drive C: to a host directory (the start directory by default).
void SetDriveC(const std::string& hostDirectory);
// How messages name a path: as the DOS path the program shows (the
// default), or, for the command-line tools, as the host path it stands for.
void ShowHostPathsInMessages(bool host);
std::string PathInMessages(const std::string& dosPath);
// The host path a DOS path names (resolved case-insensitively where the names
// exist), or an error code when its drive is not mapped.
int HostPath(const std::string& dosPath, std::string& hostPath);
// The current directory as a DOS path ("C:\" at the start directory).
std::string DosCurrentDirectory();

int DosCreate(const std::string& path, DosHandle& handle);   // create or truncate, read/write
int DosOpen(const std::string& path, DosOpenMode mode, DosHandle& handle);
int DosClose(DosHandle handle);
int DosRead(DosHandle handle, void* buffer, uint32_t count, uint32_t& done);
int DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& done);
int DosSeek(DosHandle handle, int64_t offset, DosSeekFrom from, int64_t& position);
int DosFileSize(DosHandle handle, int64_t& size);
int DosTruncate(DosHandle handle, int64_t size);
int DosCommit(DosHandle handle);  // file data and size forced to disk

// The whole file into bytes. An open failure gives its code with bytes
// empty; once open, a size or read that falls short gives kDosReadFault with
// bytes holding what was read.
int DosReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

int DosDelete(const std::string& path);
// DosDelete, then the directory forced to disk, so that a deleted file cannot
// come back after a power cut (a commit journal must stay deleted).
int DosDeleteDurably(const std::string& path);
int DosRename(const std::string& from, const std::string& to);  // replaces the target
int DosMakeDirectory(const std::string& path);
bool DosFileExists(const std::string& path);
bool DosDirectoryExists(const std::string& path);
// Names (upper case) of the entries of a directory, files or subdirectories.
int DosListDirectory(const std::string& path, bool directories, std::vector<std::string>& names);

// Free and total bytes of a drive (1 = A:, 3 = C:).
int DosDiskSpace(int drive, uint64_t& freeBytes, uint64_t& totalBytes);
// Replaces the file system's figures for DosDiskSpace (tests reach a full or
// a given disk this way); an empty function gives the real figures back.
using DiskSpaceSource = std::function<int(int drive, uint64_t& freeBytes, uint64_t& totalBytes)>;
void SetDiskSpaceSource(DiskSpaceSource source);
// Number of diskette drives: 2 when B: is mapped, else 1.
int DisketteDriveCount();

// Writes a whole file atomically: a new file is written and forced to disk,
// then renamed over the old one, so a crash leaves either the old or the new.
// A symbolic link stays: the file it points to is replaced. Where no new file
// can be made in the directory (the user may write the file but not the
// directory), the old file is written over in place and forced to disk.
int DosReplaceFile(const std::string& path, const void* data, uint32_t size);

// A file written in steps that takes an existing file's place only when it is
// complete: the new content goes to a hidden file beside it (with the old
// file's permissions), which DosFinishReplacement forces to disk and renames
// over the old one; DosAbandonReplacement removes it and leaves the old file
// as it was. A link is followed, so the file it names gets the new content.
// Where no file may be made in that directory, the file itself is truncated
// and written in place.
struct DosReplacement {
    DosHandle handle = -1;   // write with DosWrite
    std::string temp;        // host path of the new file, empty when in place
    std::string target;      // host path of the file replaced
};
int DosBeginReplacement(const std::string& path, DosReplacement& replacement);
int DosFinishReplacement(DosReplacement& replacement);
void DosAbandonReplacement(DosReplacement& replacement);

int DosRemoveDirectory(const std::string& path);  // the directory must be empty

// Advisory lock on a directory, held while a book is open there. Returns false
// when another process (or another open of the same directory) holds it. The
// lock is an flock on the file kDosLockFileName in that directory; a directory
// where that file cannot be made (read-only media) is not locked, lockHandle is
// then -1 and the call succeeds. Taking the lock removes the temporary files
// that an interrupted DosReplaceFile left in the directory.
bool DosLockDirectory(const std::string& path, int& lockHandle);
void DosUnlockDirectory(int lockHandle);

// Advisory lock on the program's home, held for the whole run: the settings
// and the editor texts there belong to one Tendril at a time, whichever book
// it has open. Same rules as DosLockDirectory, on its own lock file; it
// removes nothing.
bool DosLockHome(const std::string& path, int& lockHandle);

// Host names of the lock files. They start with a dot, so no DOS name can
// equal them, and directory listings leave them out.
inline constexpr const char* kDosLockFileName = ".tendril-lock";
inline constexpr const char* kDosHomeLockFileName = ".tendril-home-lock";

// The host error code (errno) mapped to the nearest DOS error code.
int DosErrorFromErrno(int hostError);

// Forgets the drive C: mapping (back to the start directory): for tests.
void ResetDosFs();

}  // namespace plat
