// Kill-at-random rounds over a book: a child process changes the book and
// writes a log of what it began and finished, the parent kills it with
// SIGKILL at a random moment and reads the log back; then the book is checked
// on disk (by the checker program, as a user would run it) and reopened.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "book/book_check.h"
#include "db/check.h"
#include "db/index_file.h"
#include "support/book_fixture.h"
#include "support/screen_loop.h"

namespace testing_support {

// The rounds a kill test runs: TENDRIL_CRASH_ROUNDS, or a few.
inline int KillRounds() {
    const char* env = std::getenv("TENDRIL_CRASH_ROUNDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 12;
}

// One line of the child's log; a line the kill cuts carries no event.
inline void LogLine(int fd, const std::string& line) {
    std::string l = line + "\n";
    ssize_t done = write(fd, l.data(), l.size());
    (void)done;
}

// The log up to its last whole line.
inline std::string WholeLines(const std::string& log) { return log.substr(0, log.rfind('\n') + 1); }

// Everything left to read on fd, up to its end; closes it.
inline std::string ReadToEnd(int fd) {
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    close(fd);
    return all;
}

// Kills the child with SIGKILL after waitUs microseconds (none when
// negative: it runs to its end) and reaps it. Gives its exit code, or minus
// the signal that ended it.
inline int KillAfter(pid_t pid, long waitUs) {
    if (waitUs >= 0) {
        usleep(static_cast<useconds_t>(waitUs));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Forks a child that runs `child` with the write end of its log and a seed
// (it changes the book until it is killed), waits 2 to 62 ms, kills it, and
// leaves everything the child logged in `log`. The seed the child is given is
// the number the parent draws for the wait.
inline void RunUntilKilled(std::mt19937& rng, const std::function<void(int fd, unsigned seed)>& child,
                           std::string& log) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        child(pipeFds[1], rng());
        _exit(0);
    }
    close(pipeFds[1]);
    KillAfter(pid, 2000 + rng() % 60000);
    log = ReadToEnd(pipeFds[0]);
}

// Every name entry of the index that starts with `prefix`, as the number
// after the prefix to the record number.
inline std::multimap<int, int32_t> NumberedNameEntries(db::IndexFile& names, const std::string& prefix) {
    std::multimap<int, int32_t> all;
    db::ResetPosition(names);
    int32_t ref = 0;
    std::string key;
    while (true) {
        db::NextEntry(names, ref, key);
        if (!db::DbOk) break;
        if (key.rfind(prefix, 0) == 0) all.emplace(std::atoi(key.c_str() + prefix.size()), ref);
    }
    return all;
}

// What one of the book tools said (standard output and error together), and
// its exit status.
struct CheckToolRun {
    int status = -1;
    std::string said;
};

// Runs a book tool on its arguments (host paths). The tools are built next
// to the tests' own directory; a run that cannot find its tool fails rather
// than passing unchecked.
inline std::string ToolPath(const std::string& name) {
    const char* bin = std::getenv("TENDRIL_BINARY_DIR");
    return bin ? std::string(bin) + "/" + name
               : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

inline void RunTool(const std::string& name, const std::vector<std::string>& args, CheckToolRun& run) {
    std::string tool = ToolPath(name);
    ASSERT_EQ(access(tool.c_str(), X_OK), 0) << name << " is not built: " << tool;
    std::string out = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".said");
    std::string command = tool;
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + out + "' 2>&1";
    run.status = std::system(command.c_str());
    std::ifstream in(out);
    run.said.assign((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(out);
}

// Runs the engine's checker program on the host directory, with options
// before it (such as --repair).
inline void RunCheckTool(const std::string& dir, CheckToolRun& run, const std::string& options = "") {
    std::vector<std::string> args;
    if (!options.empty()) args.push_back(options);
    args.push_back(dir);
    RunTool("tendril-check", args, run);
}

// The checker's exit code and what it said.
inline std::pair<int, std::string> CheckToolSays(const std::string& dir, const std::string& options = "") {
    CheckToolRun run;
    RunCheckTool(dir, run, options);
    return {WEXITSTATUS(run.status), run.said};
}

// A book test whose rounds kill a child that changes the book.
class KillTest : public BookTest {
protected:
    // After a kill: the book's files are checked (their faults fail the
    // test), the book is opened again in slot 1 (a fatal failure when it
    // does not open) and both its index trees are checked. The files'
    // report goes to `files`.
    void ReopenAfterKill(int round, BookCheckReport& files) {
        files = CheckBook("C:\\");
        for (const std::string& f : files.Faults) ADD_FAILURE() << "round " << round << ": " << f;
        try {
            testing_support::AsInTheScreenLoop([&] { OpenBook(1, first); });
        } catch (const plat::ProgramExited&) {
            FAIL() << "round " << round << ": the book did not open:\n" << term->Console();
        }
        for (db::IndexFile* x : {&BookSlot[1].Names, &BookSlot[1].Categories}) {
            db::FileReport report;
            db::CheckOpenIndex(*x, report);
            for (const std::string& f : report.faults) ADD_FAILURE() << "round " << round << ": index fault: " << f;
        }
    }

    // Every name entry "Plant n" of the book in slot 1, as n to the record number.
    std::multimap<int, int32_t> NameEntries() { return NumberedNameEntries(BookSlot[1].Names, "Plant "); }
};

}  // namespace testing_support
