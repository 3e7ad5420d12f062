// A large book: makes a tagged file of 100,000 plants, imports it with the
// tendril-import program, and runs SQLite on the same plants in the same run
// (a plant table with a name index and one row per category, one
// transaction, synchronous=FULL), each in a process of its own so that its
// peak memory is its own. Then, in a fresh process, the program's start path
// (engine, the six editor buffers, the book opened, the first plant) and a
// walk through every plant with its texts, with the peak memory after each;
// and the program itself in a terminal, with the book as its Main Book, at
// the menu.
//
// Usage: tendril-bench-import [PLANTS] [DIRECTORY]
//        (the program runs itself with --open-walk BOOKDIR for the last part)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_plants.h"
#include "book/book.h"
#include "book/book_files.h"
#include "book/import.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }


// The tagged file, written plant by plant (about 600 bytes a plant).
void WriteTaggedFile(const std::string& path, int plants) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937 rng(42);
    for (int i = 0; i < plants; ++i) out << bench::TaggedPlantText(rng, i);
}

struct ChildRun {
    int status = -1;
    double seconds = 0;
    long peakKb = 0;
    std::string output;
};

// Runs fn in a child process (its stdout captured), timing it from the fork
// to its end; peak memory from the child's own resource usage.
template <typename Fn>
ChildRun InChild(Fn fn) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    std::fflush(stdout);
    auto t = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        int rc = fn();
        std::fflush(stdout);
        _exit(rc);
    }
    close(fds[1]);
    ChildRun run;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) run.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    struct rusage usage {};
    wait4(pid, &run.status, 0, &usage);
    run.seconds = SecondsSince(t);
    run.peakKb = usage.ru_maxrss;
    return run;
}

ChildRun RunProgram(const std::vector<std::string>& args) {
    return InChild([&] {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        return 127;
    });
}

void Check(int rc, sqlite3* sql, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(sql));
        std::exit(2);
    }
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r";
    return text;
}

// The same plants read from the same file through the same reader, stored
// by SQLite: one row per plant, a name index, one row per category.
int SqliteImport(const std::string& file, const std::string& database) {
    fs::remove(database);
    fs::remove(database + "-journal");
    sqlite3* sql = nullptr;
    Check(sqlite3_open(database.c_str(), &sql), sql, "open");
    Check(sqlite3_exec(sql, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), sql, "pragma");
    Check(sqlite3_exec(sql,
                       "CREATE TABLE plants(id INTEGER PRIMARY KEY, name TEXT, description TEXT, zone TEXT,"
                       " worktask TEXT, reference TEXT);"
                       "CREATE INDEX plant_names ON plants(name);"
                       "CREATE TABLE categories(plant INTEGER, category TEXT);",
                       nullptr, nullptr, nullptr),
          sql, "schema");
    sqlite3_stmt* plant = nullptr;
    sqlite3_stmt* category = nullptr;
    Check(sqlite3_prepare_v2(sql, "INSERT INTO plants VALUES(NULL, ?, ?, ?, ?, ?)", -1, &plant, nullptr), sql,
          "prepare");
    Check(sqlite3_prepare_v2(sql, "INSERT INTO categories VALUES(?, ?)", -1, &category, nullptr), sql, "prepare");
    Check(sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr), sql, "begin");
    std::ifstream in(file, std::ios::binary);
    std::unique_ptr<PlantSource> source = TaggedPlantSource(in);
    TaggedPlant p;
    std::vector<std::string> problems;
    int count = 0;
    while (source->Next(p, problems)) {
        std::string work = Joined(p.WorkTask), ref = Joined(p.Reference);
        sqlite3_bind_text(plant, 1, p.Plant.PlantName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plant, 2, p.Plant.Description.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plant, 3, p.Plant.Zone.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plant, 4, work.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plant, 5, ref.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(plant), sql, "insert plant");
        sqlite3_reset(plant);
        sqlite3_int64 id = sqlite3_last_insert_rowid(sql);
        for (const std::string& c : p.Plant.Categories) {
            if (c.empty()) continue;
            sqlite3_bind_int64(category, 1, id);
            sqlite3_bind_text(category, 2, c.c_str(), -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(category), sql, "insert category");
            sqlite3_reset(category);
        }
        ++count;
    }
    Check(sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr), sql, "commit");
    sqlite3_finalize(plant);
    sqlite3_finalize(category);
    sqlite3_close(sql);
    std::printf("%d\n", count);
    return 0;
}

long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The program's start path on the book, then a walk through every plant with
// its texts. Prints: open seconds, peak kB at the first plant, plants walked,
// peak kB after the walk.
int OpenAndWalk(const std::string& bookDir) {
    plat::InstallConsoleBackend();
    plat::SetDriveC(bookDir);
    HomePath = "C:\\";
    auto t = Clock::now();
    db::InitEngine();
    FillInEditorBuffers(0x1F);
    for (EditorBuffer* b : {&NotePadBuffer, &WorkListBuffer, &ReferenceViewBuffer, &WorkTaskViewBuffer,
                            &NewReferenceBuffer, &NewWorkTaskBuffer})
        AllocateBuffer(*b);
    BookSlot[1].Path = "C:\\";
    int32_t first = 0;
    OpenBook(1, first);
    std::string name;
    FirstPlant(first, name);
    PlantRecord plant;
    ReadPlant(plant, first);
    double openSeconds = SecondsSince(t);
    long atMenu = PeakKb();
    int32_t count = PlantCount(), r = first;
    for (int32_t i = 0; i < count; ++i) {
        ReadPlant(plant, r);
        StepPlant(kStepForward, r, name);
    }
    long afterWalk = PeakKb();
    bool wrapped = r == first;
    CloseBook(1);
    std::printf("%.6f %ld %d %ld %d\n", openSeconds, atMenu, count, afterWalk, wrapped ? 1 : 0);
    return 0;
}

long PeakKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Reads what the program sends until text appears (or, with text empty,
// until it has been quiet for a while); false after the time limit.
bool ReadUntil(int fd, std::string& seen, const std::string& text, int limitMs) {
    auto t = Clock::now();
    while (SecondsSince(t) * 1000 < limitMs) {
        struct pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, text.empty() ? 300 : 50);
        if (ready == 0 && text.empty()) return true;
        if (ready > 0) {
            char buf[4096];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
            if (!text.empty() && seen.find(text) != std::string::npos) return true;
        }
    }
    return false;
}

// The real program in a terminal of 80 x 25 on a home whose Main Book is the
// imported book: its peak memory once the welcome box is closed and the menu
// waits for a key. -1 when it could not be run.
long ProgramAtMenuKb(const fs::path& tools, const fs::path& dir, const fs::path& book) {
    fs::path home = dir / "home";
    fs::path script = fs::path(TENDRIL_SOURCE_DIR) / "scripts" / "make-home.sh";
    std::string command = "TENDRIL_BINARY_DIR='" + tools.string() + "' bash '" + script.string() + "' '" +
                          home.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    for (const char* f : {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2", "TENDRIL.TAG"})
        fs::copy_file(book / f, home / f, fs::copy_options::overwrite_existing);
    struct winsize size = {25, 80, 0, 0};
    int master = -1;
    std::fflush(stdout);
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(home.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        std::string program = (tools / "tendril").string();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    long kb = -1;
    if (ReadUntil(master, seen, "Welcome to Tendril", 20000)) {
        ReadUntil(master, seen, "", 5000);
        ssize_t done = write(master, "\r", 1);  // closes the welcome box
        (void)done;
        ReadUntil(master, seen, "", 5000);
        kb = PeakKbOf(pid);
    }
    kill(pid, SIGTERM);
    ReadUntil(master, seen, "", 2000);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return kb;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--open-walk") return OpenAndWalk(argv[2]);
    int plants = argc > 1 ? std::atoi(argv[1]) : 100000;
    fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tendril-bench-import";
    fs::remove_all(dir);
    fs::create_directories(dir / "book");
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path tools = self.parent_path().parent_path();
    std::string file = (dir / "plants.txt").string();
    std::string book = (dir / "book").string();

    WriteTaggedFile(file, plants);
    std::printf("tagged file                : %d plants, %.1f MB\n", plants, fs::file_size(file) / 1e6);

    ChildRun made = RunProgram({(tools / "tendril-newbook").string(), book, "Benchmark Book", "BENCH"});
    if (made.status != 0) {
        std::fprintf(stderr, "tendril-newbook failed:\n%s", made.output.c_str());
        return 2;
    }
    ChildRun sqlite = InChild([&] { return SqliteImport(file, (dir / "bench.sqlite").string()); });
    ChildRun tendril = RunProgram({(tools / "tendril-import").string(), book, file});
    if (tendril.status != 0 || sqlite.status != 0) {
        std::fprintf(stderr, "an import failed:\n%s%s", tendril.output.c_str(), sqlite.output.c_str());
        return 2;
    }
    ChildRun check = RunProgram({(tools / "tendril-check").string(), book});
    ChildRun walk = RunProgram({self.string(), "--open-walk", book});
    long programKb = ProgramAtMenuKb(tools, dir, book);
    double openSeconds = 0;
    long atMenuKb = 0, afterWalkKb = 0;
    int walked = 0, wrapped = 0;
    std::sscanf(walk.output.c_str(), "%lf %ld %d %ld %d", &openSeconds, &atMenuKb, &walked, &afterWalkKb, &wrapped);

    double ratio = tendril.seconds / sqlite.seconds;
    std::printf("tendril-import             : %.2f s, peak RSS %ld kB\n", tendril.seconds, tendril.peakKb);
    std::printf("SQLite, same plants        : %.2f s, peak RSS %ld kB\n", sqlite.seconds, sqlite.peakKb);
    std::printf("import time ratio          : %.2f (goal at most 2: %s)\n", ratio, Verdict(ratio <= 2.0));
    std::printf("import peak RSS            : %.1f MB (goal at most 32 MB: %s)\n", tendril.peakKb / 1024.0,
                Verdict(tendril.peakKb <= 32 * 1024));
    std::printf("open to first plant        : %.2f ms\n", openSeconds * 1000);
    std::printf("peak RSS, book open        : %.1f MB (goal at most 8 MB: %s)\n", atMenuKb / 1024.0,
                Verdict(atMenuKb > 0 && atMenuKb <= 8 * 1024));
    if (programKb > 0)
        std::printf("the program at the menu    : %.1f MB peak RSS, this book as its Main Book (goal at most 8 MB: %s)\n",
                    programKb / 1024.0, Verdict(programKb <= 8 * 1024));
    else
        std::printf("the program at the menu    : could not be run in a terminal here\n");
    std::printf("peak RSS after the walk    : %.1f MB over %d plants with their texts%s (goal at most 8 MB: %s)\n",
                afterWalkKb / 1024.0, walked, wrapped ? "" : " [the walk did not wrap]",
                Verdict(afterWalkKb > 0 && afterWalkKb <= 8 * 1024));
    std::printf("tendril-check              : %s", check.status == 0 ? "no faults\n" : check.output.c_str());
    fs::remove_all(dir);
    return check.status == 0 && walked == plants && wrapped ? 0 : 1;
}
