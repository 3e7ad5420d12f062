// The DOS file layer on a temporary host directory.
#include "platform/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "support/ordinary_user.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// Gives each test a drive C of its own in a temporary directory. Drive settings and the
// environment belong to the whole process, so they are cleared both before and after a test: a
// variable set by the user or by an earlier test would otherwise change which drives exist.
class DosFsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The process number and a random number keep test programs that run at the same time out
        // of each other's directories.
        root = fs::temp_directory_path() / ("tendril-dosfs-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(root / "c");
        SetDriveC((root / "c").string());
        ::unsetenv("TENDRIL_DRIVE_A");
        ::unsetenv("TENDRIL_DRIVE_B");
        ::unsetenv("TENDRIL_DRIVE_D");
    }
    void TearDown() override {
        ResetDosFs();
        ::unsetenv("TENDRIL_DRIVE_A");
        ::unsetenv("TENDRIL_DRIVE_B");
        ::unsetenv("TENDRIL_DRIVE_D");
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be removed does not turn a passed test into a failed one.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The host directory behind drive C. Tests use it to prepare and inspect files without going
    // through the DOS layer they are testing.
    fs::path C() const { return root / "c"; }
    // Replaces the content of an existing file. The stream is a temporary that closes at the end
    // of the statement, so the text is in the file when the call returns.
    static void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p, std::ios::binary) << text; }
    // A missing file gives an empty string, just as an empty file does, so tests for existence ask
    // fs::exists.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    fs::path root;
};

TEST_F(DosFsTest, PathsResolveOnDriveCCaseInsensitivelyAndNeverAboveTheRoot) {
    // Mixed case on the host shows both rules: a part of the path that exists keeps its host
    // spelling, and a part that does not comes out in upper case. So C:\new\file.txt gives
    // NEW/FILE.TXT, while BOOKS gives Books.
    fs::create_directories(C() / "Books" / "roses");
    Touch(C() / "Books" / "roses" / "Tendril.db1");
    std::string host;
    struct Case {
        const char* dos;
        fs::path expected;
    } cases[] = {
        {"C:\\BOOKS\\ROSES\\TENDRIL.DB1", C() / "Books" / "roses" / "Tendril.db1"},
        {"c:\\books\\Roses\\tendril.DB1", C() / "Books" / "roses" / "Tendril.db1"},
        {"BOOKS\\ROSES", C() / "Books" / "roses"},
        {"C:\\..\\..\\BOOKS", C() / "Books"},
        {"C:\\BOOKS\\..\\..\\X", C() / "X"},
        {"C:\\.\\BOOKS\\.\\NEW.TXT", C() / "Books" / "NEW.TXT"},
        {"C:\\new\\file.txt", C() / "NEW" / "FILE.TXT"},
        {"C:\\", C()},
        {"C:BOOKS", C() / "Books"},
    };
    // A ".." at the root stays at the root: in C:\BOOKS\..\..\X the first one leaves BOOKS, the
    // second has nowhere to go, and the result is X on drive C. The paths without a leading
    // backslash start from the current directory, which is the root here.
    for (const auto& c : cases) {
        ASSERT_EQ(HostPath(c.dos, host), kDosOk) << c.dos;
        EXPECT_EQ(fs::path(host), c.expected) << c.dos;
    }
    EXPECT_EQ(DosCurrentDirectory(), "C:\\");
}

TEST_F(DosFsTest, OtherDrivesComeFromTheEnvironment) {
    std::string host;
    // Without a variable, drive A exists but is not ready, while D is not a drive at all. The two
    // codes must stay apart.
    EXPECT_EQ(HostPath("A:\\FILE", host), kDosDriveNotReady);
    EXPECT_EQ(HostPath("D:\\FILE", host), kDosInvalidDrive);
    EXPECT_EQ(HostPath("1:\\FILE", host), kDosInvalidDrive);
    // Neither diskette variable is set, and one drive is still reported.
    EXPECT_EQ(DisketteDriveCount(), 1);
    fs::create_directories(root / "a");
    ::setenv("TENDRIL_DRIVE_A", (root / "a").c_str(), 1);
    // The variable is looked up when the path is resolved: nothing resets the layer between
    // setting it and this call.
    ASSERT_EQ(HostPath("a:\\file", host), kDosOk);
    EXPECT_EQ(fs::path(host), root / "a" / "FILE");
    ::setenv("TENDRIL_DRIVE_B", (root / "missing").c_str(), 1);
    EXPECT_EQ(HostPath("B:\\FILE", host), kDosDriveNotReady);  // no diskette in the drive
    // The count rises with the variable for B even though its directory is missing. An empty drive
    // is still a drive.
    EXPECT_EQ(DisketteDriveCount(), 2);
    uint64_t freeBytes = 0, totalBytes = 0;
    // Drives are numbered from 1 for A, so 2 is B, which has no directory, and 3 is C.
    EXPECT_EQ(DosDiskSpace(1, freeBytes, totalBytes), kDosOk);
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_EQ(DosDiskSpace(2, freeBytes, totalBytes), kDosDriveNotReady);
    EXPECT_EQ(DosDiskSpace(3, freeBytes, totalBytes), kDosOk);
}

TEST_F(DosFsTest, FilesAreCreatedUpperCaseReadWrittenSeekedAndCommitted) {
    DosHandle h = -1;
    ASSERT_EQ(DosCreate("C:\\notes.txt", h), kDosOk);
    uint32_t done = 0;
    ASSERT_EQ(DosWrite(h, "hello world", 11, done), kDosOk);
    EXPECT_EQ(done, 11u);
    EXPECT_EQ(DosCommit(h), kDosOk);
    int64_t pos = 0, size = 0;
    // The write left the position at 11, the end of the file. Going back to 6 leaves the five
    // bytes of "world" to read, though 16 are asked for.
    ASSERT_EQ(DosSeek(h, 6, DosSeekFrom::Start, pos), kDosOk);
    EXPECT_EQ(pos, 6);
    char buf[16] = {};
    ASSERT_EQ(DosRead(h, buf, 16, done), kDosOk);
    EXPECT_EQ(done, 5u);  // a short read at the end of the file is no error
    EXPECT_EQ(std::string(buf, 5), "world");
    ASSERT_EQ(DosFileSize(h, size), kDosOk);
    EXPECT_EQ(size, 11);
    ASSERT_EQ(DosTruncate(h, 5), kDosOk);
    // Seeking to the end shows the new length: after the cut to 5 bytes the position is 5, not the
    // former 11.
    ASSERT_EQ(DosSeek(h, 0, DosSeekFrom::End, pos), kDosOk);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(DosClose(h), kDosOk);
    EXPECT_TRUE(fs::exists(C() / "NOTES.TXT"));
    EXPECT_EQ(Slurp(C() / "NOTES.TXT"), "hello");

    // Re-creating under another spelling truncates the same file.
    ASSERT_EQ(DosCreate("C:\\Notes.Txt", h), kDosOk);
    DosClose(h);
    EXPECT_EQ(fs::file_size(C() / "NOTES.TXT"), 0u);
    // The host here tells upper from lower case, so a second file could have appeared beside
    // NOTES.TXT. The name must be matched against existing files before one is made.
    EXPECT_FALSE(fs::exists(C() / "Notes.Txt"));
}

TEST_F(DosFsTest, ErrorsAreDosCodes) {
    DosHandle h = -1;
    // A missing file and a missing directory on the way to it have different codes, and callers
    // can tell them apart.
    EXPECT_EQ(DosOpen("C:\\MISSING.DAT", DosOpenMode::Read, h), kDosFileNotFound);
    EXPECT_EQ(DosOpen("C:\\NODIR\\MISSING.DAT", DosOpenMode::Read, h), kDosPathNotFound);
    EXPECT_EQ(DosCreate("C:\\NODIR\\NEW.DAT", h), kDosPathNotFound);
    fs::create_directories(C() / "SUB");
    // A directory used as a file is "access denied", not "not found", whether it is opened,
    // created or deleted. Making a directory that already exists gives the same code.
    EXPECT_EQ(DosOpen("C:\\SUB", DosOpenMode::Read, h), kDosAccessDenied);
    EXPECT_EQ(DosCreate("C:\\SUB", h), kDosAccessDenied);
    EXPECT_EQ(DosClose(-1), kDosInvalidHandle);
    uint32_t done = 0;
    char b = 0;
    // A handle number that was never given out is refused like -1, before anything is read.
    EXPECT_EQ(DosRead(9999, &b, 1, done), kDosInvalidHandle);
    EXPECT_EQ(DosDelete("C:\\MISSING.DAT"), kDosFileNotFound);
    EXPECT_EQ(DosDelete("C:\\SUB"), kDosAccessDenied);
    EXPECT_EQ(DosMakeDirectory("C:\\SUB"), kDosAccessDenied);
    EXPECT_EQ(DosMakeDirectory("C:\\NODIR\\SUB"), kDosPathNotFound);
    EXPECT_EQ(DosRename("C:\\MISSING.DAT", "C:\\OTHER.DAT"), kDosFileNotFound);
    // A full disk or a read-only file system is hard to bring about in a test, so the translation
    // of the host's error numbers is checked directly.
    EXPECT_EQ(DosErrorFromErrno(ENOSPC), kDosDiskFull);
    EXPECT_EQ(DosErrorFromErrno(EMFILE), kDosTooManyFiles);
    EXPECT_EQ(DosErrorFromErrno(EROFS), kDosWriteProtect);
    EXPECT_EQ(DosErrorFromErrno(EXDEV), kDosNotSameDevice);
    if (::geteuid() != 0) {  // root ignores permission bits
        Touch(C() / "LOCKED.DAT");
        // With read permission alone, opening to read and write must fail while opening to read
        // succeeds, so the mode asked for has to reach the host.
        fs::permissions(C() / "LOCKED.DAT", fs::perms::owner_read);
        EXPECT_EQ(DosOpen("C:\\LOCKED.DAT", DosOpenMode::ReadWrite, h), kDosAccessDenied);
        EXPECT_EQ(DosOpen("C:\\LOCKED.DAT", DosOpenMode::Read, h), kDosOk);
        DosClose(h);
    }
}

TEST_F(DosFsTest, DirectoriesListRenameAndDelete) {
    ASSERT_EQ(DosMakeDirectory("C:\\roses"), kDosOk);
    EXPECT_TRUE(fs::is_directory(C() / "ROSES"));
    EXPECT_TRUE(DosDirectoryExists("C:\\Roses"));
    // A directory does not count as a file, although the name is there.
    EXPECT_FALSE(DosFileExists("C:\\ROSES"));
    fs::create_directories(C() / "herbs");
    Touch(C() / "b.txt");
    Touch(C() / "A.TXT");
    Touch(C() / ".hidden");
    Touch(C() / "a.txt");  // the same DOS name as A.TXT
    std::vector<std::string> names;
    // The flag selects directories or files. Names come back in upper case and sorted, whatever
    // their host spelling.
    ASSERT_EQ(DosListDirectory("C:\\", true, names), kDosOk);
    EXPECT_EQ(names, (std::vector<std::string>{"HERBS", "ROSES"}));
    ASSERT_EQ(DosListDirectory("C:\\", false, names), kDosOk);
    // Four host files give two names: .hidden is left out, and A.TXT and a.txt share one DOS name
    // that is listed once.
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(DosListDirectory("C:\\NONE", false, names), kDosPathNotFound);

    Touch(C() / "A.TXT", "new");
    Touch(C() / "b.txt", "old");
    ASSERT_EQ(DosRename("C:\\A.TXT", "C:\\B.TXT"), kDosOk);  // replaces the target
    // The text arrives under the host spelling of the target, b.txt. The source was A.TXT and not
    // a.txt, which holds "x": an exact match goes before one that differs in case.
    EXPECT_EQ(Slurp(C() / "b.txt"), "new");
    EXPECT_FALSE(fs::exists(C() / "A.TXT"));
    ASSERT_EQ(DosDelete("C:\\B.TXT"), kDosOk);
    EXPECT_FALSE(DosFileExists("C:\\B.TXT"));

    Touch(C() / "ROSES" / "X");
    // A directory with a file in it is not removed. X must go first.
    EXPECT_EQ(DosRemoveDirectory("C:\\ROSES"), kDosAccessDenied);
    ASSERT_EQ(DosDelete("C:\\ROSES\\X"), kDosOk);
    int lock = -1;
    // Taking and releasing the lock leaves a lock file in the directory. Removal has to clear it
    // away, or a directory once locked could not be removed again.
    ASSERT_TRUE(DosLockDirectory("C:\\ROSES", lock));
    DosUnlockDirectory(lock);
    EXPECT_EQ(DosRemoveDirectory("C:\\ROSES"), kDosOk);  // the lock file does not keep it
    EXPECT_FALSE(fs::exists(C() / "ROSES"));
}

TEST_F(DosFsTest, ReplaceFileLeavesTheNewContentAndNoTemporaryFile) {
    Touch(C() / "Tendril.cfg", "old content");
    std::string text = "new content";
    // The existing host spelling is kept: the new content must be found under Tendril.cfg, not in
    // a second file TENDRIL.CFG.
    ASSERT_EQ(DosReplaceFile("C:\\TENDRIL.CFG", text.data(), static_cast<uint32_t>(text.size())), kDosOk);
    EXPECT_EQ(Slurp(C() / "Tendril.cfg"), "new content");
    ASSERT_EQ(DosReplaceFile("C:\\FRESH.DAT", "ab", 2), kDosOk);
    EXPECT_EQ(Slurp(C() / "FRESH.DAT"), "ab");
    // Counts what is on the host, hidden names included. The two files written are expected, and a
    // temporary file left behind would make three.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(C())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(DosReplaceFile("C:\\NODIR\\X.DAT", "ab", 2), kDosPathNotFound);
}

TEST_F(DosFsTest, ReplaceFileKeepsThePermissionsAndRefusesAReadOnlyFile) {
    Touch(C() / "TENDRIL.TAG", "old");
    // An unusual mode, 0640. A replacement file given default permissions would most likely differ
    // from it and show below.
    fs::permissions(C() / "TENDRIL.TAG", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(DosReplaceFile("C:\\TENDRIL.TAG", "new", 3), kDosOk);
    EXPECT_EQ(fs::status(C() / "TENDRIL.TAG").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    if (::geteuid() != 0) {  // root ignores permission bits
        fs::permissions(C() / "TENDRIL.TAG", fs::perms::owner_read);
        // The directory is writable, so a new file could be put in place of this one. The file's
        // own read-only mode must still stop the replacement, and the old content stays.
        EXPECT_EQ(DosReplaceFile("C:\\TENDRIL.TAG", "newer", 5), kDosAccessDenied);
        EXPECT_EQ(Slurp(C() / "TENDRIL.TAG"), "new");
        fs::permissions(C() / "TENDRIL.TAG", fs::perms::owner_all);
    }
}

// A home whose directory the user may not write to, but whose files he may:
// no new file can be made beside the old one, so the old one is written over.
TEST_F(DosFsTest, ReplaceFileWritesInPlaceWhereTheDirectoryCannotBeWritten) {
    Touch(C() / "TENDRIL.CFG", "the old settings, longer than the new");
    // Read and write for everyone (0666), so that the ordinary user may change the file whoever
    // owns it.
    fs::permissions(C() / "TENDRIL.CFG", fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                             ~fs::perms::others_exec);
    // Owned by the superuser, the directory is closed to writes by nobody;
    // owned by an ordinary user, its mode closes it.
    fs::permissions(C(), testing_support::RunningAsSuperuser()
                             ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec
                             : fs::perms::owner_read | fs::perms::owner_exec);
    testing_support::ExpectAsOrdinaryUser(
        [&] {
            // Content is checked only if the call succeeded. The results are joined into the one
            // value that the callable returns.
            bool ok = DosReplaceFile("C:\\TENDRIL.CFG", "new", 3) == kDosOk && Slurp(C() / "TENDRIL.CFG") == "new";
            // A file that is not there cannot be made at all.
            ok = ok && DosReplaceFile("C:\\TENDRIL.NPD", "x", 1) == kDosAccessDenied;
            // One entry means that TENDRIL.CFG is alone: neither a temporary file nor the refused
            // TENDRIL.NPD was left.
            int entries = 0;
            for (const auto& e : fs::directory_iterator(C())) entries += e.path().filename() != "" ? 1 : 0;
            return ok && entries == 1;
        },
        "the old file is written in place");
    // Gives write permission back, without which an ordinary user could not empty the directory in
    // TearDown.
    fs::permissions(C(), fs::perms::owner_all);
}

// A symbolic link stays a link: the file it names is replaced, wherever it
// lies, and a link to a file not yet made makes that file.
TEST_F(DosFsTest, ReplaceFileKeepsSymbolicLinks) {
    fs::create_directories(root / "elsewhere");
    Touch(root / "elsewhere" / "settings", "old");
    fs::create_symlink(root / "elsewhere" / "settings", C() / "TENDRIL.CFG");
    fs::create_directories(C() / "KEPT");
    Touch(C() / "KEPT" / "tags", "old");
    // A relative target counts from the directory of the link, so this names KEPT/tags on drive C
    // and not something in the process's working directory.
    fs::create_symlink("KEPT/tags", C() / "TENDRIL.TAG");             // relative
    fs::create_symlink("TENDRIL.TAG", C() / "TENDRIL.WLT");           // a link to a link
    fs::create_symlink(root / "elsewhere" / "notes", C() / "TENDRIL.NPD");  // to no file yet
    ASSERT_EQ(DosReplaceFile("C:\\TENDRIL.CFG", "new cfg", 7), kDosOk);
    ASSERT_EQ(DosReplaceFile("C:\\TENDRIL.TAG", "new tag", 7), kDosOk);
    ASSERT_EQ(DosReplaceFile("C:\\TENDRIL.WLT", "via two", 7), kDosOk);
    ASSERT_EQ(DosReplaceFile("C:\\TENDRIL.NPD", "notes", 5), kDosOk);
    for (const char* name : {"TENDRIL.CFG", "TENDRIL.TAG", "TENDRIL.WLT", "TENDRIL.NPD"})
        EXPECT_TRUE(fs::is_symlink(C() / name)) << name;
    EXPECT_EQ(Slurp(root / "elsewhere" / "settings"), "new cfg");
    // TENDRIL.WLT leads through TENDRIL.TAG to this same file. The later write therefore replaces
    // "new tag" with "via two", and both links remain.
    EXPECT_EQ(Slurp(C() / "KEPT" / "tags"), "via two");
    EXPECT_EQ(Slurp(root / "elsewhere" / "notes"), "notes");
    // Looks beside the links and beside their targets, since a temporary file could have been left
    // in either place.
    for (const fs::path& dir : {C(), C() / "KEPT", root / "elsewhere"})
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_NE(e.path().filename().string().rfind(".tendril-new-", 0), 0u) << e.path();
    // A loop of links names no file.
    fs::create_symlink("TENDRIL.M02", C() / "TENDRIL.M01");
    // Each link now names the other, so following them never reaches a file. The call must give up
    // with an error instead of going round without end.
    fs::create_symlink("TENDRIL.M01", C() / "TENDRIL.M02");
    EXPECT_EQ(DosReplaceFile("C:\\TENDRIL.M01", "x", 1), kDosPathNotFound);
}

// A save cut short leaves its temporary file; the next lock of the directory
// removes it, and nothing else.
TEST_F(DosFsTest, LockingADirectoryRemovesTheTemporaryFilesOfAnInterruptedSave) {
    fs::create_directories(C() / "ROSES");
    // The prefix .tendril-new- marks a temporary file. What follows it varies, in text and in
    // length, so cleaning has to go by the prefix.
    Touch(C() / ".tendril-new-Ab3xYz", "half a configuration");
    Touch(C() / ".tendril-new-Q", "half a note pad");
    Touch(C() / ".hidden", "the user's");
    Touch(C() / "TENDRIL.CFG", "settings");
    Touch(C() / "ROSES" / ".tendril-new-K2", "half a tag list");
    int lock = -1;
    ASSERT_TRUE(DosLockDirectory("C:\\", lock));
    EXPECT_FALSE(fs::exists(C() / ".tendril-new-Ab3xYz"));
    EXPECT_FALSE(fs::exists(C() / ".tendril-new-Q"));
    // Starting with a dot is not enough to be removed: the user's own hidden files stay.
    EXPECT_TRUE(fs::exists(C() / ".hidden"));
    EXPECT_EQ(Slurp(C() / "TENDRIL.CFG"), "settings");
    EXPECT_TRUE(fs::exists(C() / "ROSES" / ".tendril-new-K2")) << "only the directory locked is cleaned";
    int roses = -1;
    // Locking ROSES cleans ROSES, while the lock on its parent is still held. The two locks do not
    // exclude each other.
    ASSERT_TRUE(DosLockDirectory("C:\\ROSES", roses));
    EXPECT_FALSE(fs::exists(C() / "ROSES" / ".tendril-new-K2"));
    DosUnlockDirectory(roses);
    DosUnlockDirectory(lock);
}

TEST_F(DosFsTest, OpeningANamedPipeIsRefusedWithoutWaitingForAWriter) {
    // On a POSIX host, opening a pipe to read normally waits until someone opens it to write, and
    // no one does here.
    ASSERT_EQ(::mkfifo((C() / "TENDRIL.TAG").c_str(), 0600), 0);
    // The open runs in a child so that a hang ends the child and not the whole test program. It
    // leaves by _exit, which skips the cleanup of the test framework copied by the fork.
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(2);  // a hang ends the child by the signal
        DosHandle h = -1;
        ::_exit(DosOpen("C:\\TENDRIL.TAG", DosOpenMode::Read, h) == kDosAccessDenied && h == -1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Both halves are needed: a child ended by the alarm has not exited, and one that got another
    // answer exits with 1. The handle must also have stayed at -1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DosFsTest, ListingsLeaveOutHostNamesNoDosPathCanName) {
    Touch(C() / "GOOD.TXT");
    // The host allows each of these names, but in a DOS path the backslash parts directories and
    // the star is a wildcard. Listing them would offer names that cannot be opened again.
    Touch(C() / "A\\B");    // would name the file B in directory A
    Touch(C() / "X*Y");
    Touch(C() / "TAB\tNAME");
    Touch(C() / "BLANK ");  // the blank is dropped from a DOS name
    std::vector<std::string> names;
    ASSERT_EQ(DosListDirectory("C:\\", false, names), kDosOk);
    EXPECT_EQ(names, (std::vector<std::string>{"GOOD.TXT"}));
}

TEST_F(DosFsTest, RemovingADirectoryLeavesTheLockOfABookOpenThere) {
    fs::create_directories(C() / "ROSES");
    int held = -1;
    ASSERT_TRUE(DosLockDirectory("C:\\ROSES", held));
    // Removal must find out whether the lock is held before it deletes anything.
    EXPECT_EQ(DosRemoveDirectory("C:\\ROSES"), kDosAccessDenied);
    // The refused removal must leave the lock file in place. With it gone, a second holder could
    // make a new one and lock that while the first still believes it has the directory.
    EXPECT_TRUE(fs::exists(C() / "ROSES" / kDosLockFileName));
    int second = -1;
    EXPECT_FALSE(DosLockDirectory("C:\\ROSES", second));  // still held
    DosUnlockDirectory(held);
    EXPECT_EQ(DosRemoveDirectory("C:\\ROSES"), kDosOk);
    EXPECT_FALSE(fs::exists(C() / "ROSES"));
}

// The home lock is apart from the book lock of the same directory (the Main
// Book's): a Tendril holds both, another gets neither.
TEST_F(DosFsTest, HomeLockIsApartFromTheBookLockOfTheSameDirectory) {
    int home = -1, book = -1, second = -1;
    ASSERT_TRUE(DosLockHome("C:\\", home));
    EXPECT_GE(home, 0);
    EXPECT_TRUE(fs::exists(C() / kDosHomeLockFileName));
    // The same process takes a second lock on the same directory and gets it, because the two
    // locks use different files.
    ASSERT_TRUE(DosLockDirectory("C:\\", book));
    EXPECT_FALSE(DosLockHome("C:\\", second));
    DosUnlockDirectory(book);
    // Releasing the book lock must not release the home lock with it.
    EXPECT_FALSE(DosLockHome("C:\\", second));  // the book let go, the home still held
    // DosUnlockDirectory releases a home lock as well; both kinds are let go through the number
    // they were given.
    DosUnlockDirectory(home);
    ASSERT_TRUE(DosLockHome("C:\\", second));
    DosUnlockDirectory(second);
    std::vector<std::string> names;
    ASSERT_EQ(DosListDirectory("C:\\", false, names), kDosOk);
    EXPECT_TRUE(names.empty());  // no DOS name for the lock files
}

TEST_F(DosFsTest, DirectoryLockExcludesASecondHolderUntilReleased) {
    int first = -1, second = -1;
    ASSERT_TRUE(DosLockDirectory("C:\\", first));
    EXPECT_GE(first, 0);
    EXPECT_TRUE(fs::exists(C() / kDosLockFileName));
    // Refused even within one process, so a program cannot open the same directory twice by
    // mistake.
    EXPECT_FALSE(DosLockDirectory("C:\\", second));

    // Another process sees the lock too.
    pid_t child = ::fork();
    // The exit code is turned round: the child reports 0 when the lock is refused, which is the
    // result wanted, and 1 when it gets the lock.
    if (child == 0) {
        int h = -1;
        ::_exit(DosLockDirectory("C:\\", h) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    DosUnlockDirectory(first);
    // A lower-case drive letter means the same directory, and the lock is free again once its
    // holder has released it.
    ASSERT_TRUE(DosLockDirectory("c:\\", second));
    DosUnlockDirectory(second);
}

}  // namespace

// A durable delete answers as DosDelete does; the directory is forced to disk
// after the removal (not visible here, only after a power cut).
TEST_F(DosFsTest, ADurableDeleteRemovesTheFileAndAnswersLikeDelete) {
    fs::create_directories(C() / "BOOK");
    std::ofstream(C() / "BOOK" / "TENDRIL.DX2.JNL") << "journal";
    // The path is in lower case and the host file in upper case, so names are matched as in
    // DosDelete.
    EXPECT_EQ(DosDeleteDurably("C:\\book\\tendril.dx2.jnl"), kDosOk);
    EXPECT_FALSE(fs::exists(C() / "BOOK" / "TENDRIL.DX2.JNL"));
    // The file is already gone, and a second delete says so instead of reporting success.
    EXPECT_EQ(DosDeleteDurably("C:\\BOOK\\TENDRIL.DX2.JNL"), kDosFileNotFound);
    EXPECT_EQ(DosDeleteDurably("C:\\NODIR\\TENDRIL.DX2.JNL"), kDosPathNotFound);
    EXPECT_EQ(DosDeleteDurably("C:\\BOOK"), kDosAccessDenied);
}

TEST_F(DosFsTest, AWholeFileReadGivesItsBytesOrTheOpenError) {
    // Starts with three bytes in it, so the check after the failed read shows that old content is
    // cleared and cannot be taken for the file's.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(DosReadWholeFile("C:\\MISSING.DAT", bytes), kDosFileNotFound);
    EXPECT_TRUE(bytes.empty());
    std::ofstream(C() / "EMPTY.DAT");
    // An empty file and a missing one both leave no bytes. The returned code is what tells them
    // apart.
    EXPECT_EQ(DosReadWholeFile("C:\\empty.dat", bytes), kDosOk);
    EXPECT_TRUE(bytes.empty());
    // The length 3 is given because the text holds a zero byte: without it the string would end
    // after the first byte. The 0xff checks that high bytes come through unchanged.
    std::ofstream(C() / "BOOK.DB1", std::ios::binary) << std::string("\x01\x00\xff", 3);
    EXPECT_EQ(DosReadWholeFile("C:\\book.db1", bytes), kDosOk);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0xff}));
}
