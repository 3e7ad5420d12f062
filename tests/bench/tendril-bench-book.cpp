// A book of 10,000 plants made by the importer (in batches, as tendril-import
// makes it): opening it and reaching the first plant, a full walk, reading
// every plant with its texts, and the durable latency of one AddPlant against
// one fsync on the same disk.
// Usage: tendril-bench-book [PLANTS] [DIRECTORY]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_plants.h"
#include "book/book.h"
#include "book/book_check.h"
#include "book/book_files.h"
#include "book/import.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "support/scratch_book.h"

namespace {

using Clock = std::chrono::steady_clock;

// A double count keeps fractions, so 1,500 microseconds gives 1.5 and not 1; the steady clock does
// not jump when the system time is set.
double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}


// The fixed seed makes each run import the same plants, so figures from two runs can be compared.
std::string TaggedFile(int plants) {
    std::mt19937 rng(42);
    std::string out;
    for (int i = 0; i < plants; ++i) out += bench::TaggedPlantText(rng, i);
    return out;
}

// Takes a copy, so sorting leaves the caller's samples in their order. The list must not be empty;
// an even count gives the upper of the two middle values: of 30 samples, index 15, the 16th
// smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Peak memory of tendril-check (built beside the benchmarks' directory) on
// the book; -1 when it cannot be run.
long CheckToolPeakKb(const std::string& dir, int& status) {
    // Two steps up from the running program: build/bench/tendril-bench-book leads to
    // build/tendril-check.
    std::string tool = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tendril-check")
                           .string();
    pid_t child = fork();
    if (child == 0) {
        // The tool's report would otherwise mix with the figures printed here. _exit leaves
        // without flushing the output buffers copied from the parent.
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execl(tool.c_str(), tool.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    struct rusage usage {};
    // wait4 gives the usage of this one child; RUSAGE_CHILDREN would give the largest of all
    // children waited for, the importing one included.
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
    return usage.ru_maxrss;
}

void FreshEngine() {
    db::ResetEngine();
    db::InitEngine();
}

}  // namespace

int main(int argc, char** argv) {
    int plants = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string() + "/tendril-bench-book";
    // Whatever directory was named is deleted with all its contents, here and again at the end, so
    // it must hold nothing worth keeping.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plat::InstallConsoleBackend();
    // The book is made in a child, so that this process stays small while
    // tendril-check runs from it (a child's peak memory counts from the fork).
    struct Made {
        // Crosses the pipe as raw bytes, so it can hold only plain values: a string or vector
        // member would arrive as a pointer into the child's memory.
        int added = 0;
        size_t refused = 0;
        double ms = 0;
    } made;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    pid_t maker = fork();
    if (maker == 0) {
        testing_support::MakeScratchBook(dir, "Benchmark Book");
        // The text is made before the clock starts, so the import time covers opening, importing
        // and closing only.
        std::string file = TaggedFile(plants);
        int32_t opened = 0;
        auto start = Clock::now();
        OpenBook(1, opened);
        std::istringstream in(file);
        std::unique_ptr<PlantSource> source = TaggedPlantSource(in);
        ImportOptions options;
        options.BatchPlants = 20000;  // as tendril-import commits
        ImportResult imported = ImportPlants(*source, options);
        CloseBook(1);
        Made m{imported.Added, imported.Problems.size(), MsSince(start)};
        _exit(write(pipeFds[1], &m, sizeof m) == sizeof m ? 0 : 1);
    }
    // Must come before the read: while this process holds a write end, a child that died without
    // writing would leave the read waiting forever. Closed, the read returns 0 and the run ends
    // with 1.
    close(pipeFds[1]);
    int makerStatus = 0;
    if (read(pipeFds[0], &made, sizeof made) != sizeof made || waitpid(maker, &makerStatus, 0) != maker) return 1;
    close(pipeFds[0]);
    // With -1, WIFEXITED is false, so the last figure prints exit -1 if no status is collected.
    int toolStatus = -1;
    auto t = Clock::now();
    long toolKb = CheckToolPeakKb(dir, toolStatus);
    double toolMs = MsSince(t);
    testing_support::StartScratchEngine(dir);
    int32_t first = 0;

    // Engine set-up is done before the timer starts and stays out of the opening time.
    FreshEngine();
    t = Clock::now();
    OpenBook(1, first);
    std::string name;
    FirstPlant(first, name);
    double openMs = MsSince(t);

    int32_t count = PlantCount();
    t = Clock::now();
    int32_t r = first;
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // The record is noted before the step: with plants A, B, C the order is A, B, C and r ends
        // on A again, which the wrapped test relies on.
        order.push_back(r);
        StepPlant(kStepForward, r, name);
    }
    double walkMs = MsSince(t);
    bool wrapped = r == first;

    t = Clock::now();
    size_t textLines = 0;
    // Going by the noted order keeps the cost of StepPlant out of the reading time.
    for (int32_t rec : order) {
        PlantRecord p;
        const PlantTexts texts = ReadPlant(p, rec);
        textLines += StoredLines(texts.Reference).size() + StoredLines(texts.WorkTask).size();
    }
    double readMs = MsSince(t);

    // These plants are added after the count was taken, so the walk and the reading do not include
    // them, but the book check sees them.
    std::vector<double> adds;
    for (int i = 0; i < 30; ++i) {
        PlantRecord p;
        p.PlantName = "Durable " + std::to_string(i);
        const PlantTexts texts = MakeTexts({"One line of reference text"}, {});
        auto a = Clock::now();
        AddPlant(1, p, texts);
        adds.push_back(MsSince(a));
    }
    std::vector<double> syncs;
    plat::DosHandle h;
    // The file lies on the same drive C: as the book, so both medians measure the same disk.
    plat::DosCreate("C:\\FSYNC.TMP", h);
    for (int i = 0; i < 30; ++i) {
        uint32_t done = 0;
        char byte = static_cast<char>(i);
        auto a = Clock::now();
        plat::DosWrite(h, &byte, 1, done);
        plat::DosCommit(h);
        syncs.push_back(MsSince(a));
    }
    plat::DosClose(h);
    plat::DosDelete("C:\\FSYNC.TMP");
    CloseBook(1);
    BookCheckReport check = CheckBook("C:\\");

    struct rusage usage;
    // The peak covers this process's whole run, CheckBook included, but neither child.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("plants imported            : %d (%zu refused) in %.0f ms (%.3f ms a plant)\n", made.added,
                made.refused, made.ms, made.ms / std::max(1, made.added));
    std::printf("open book + first plant    : %.3f ms\n", openMs);
    std::printf("full StepPlant walk        : %.1f ms for %d plants (%.2f us a step)%s\n", walkMs, count,
                1000.0 * walkMs / std::max(1, count), wrapped ? "" : "  [did not wrap to the first plant]");
    std::printf("ReadPlant of every plant   : %.1f ms (%.2f us a plant, %zu text lines)\n", readMs,
                1000.0 * readMs / std::max(1, count), textLines);
    double add = Median(adds), sync = Median(syncs);
    std::printf("durable AddPlant (median)  : %.3f ms\n", add);
    // For example, 0.9 ms an addition against 0.3 ms a sync prints 3.0 fsyncs.
    std::printf("one fsync (median)         : %.3f ms  -> AddPlant = %.1f fsyncs\n", sync, add / sync);
    std::printf("book check                 : %zu faults, %d plants\n", check.Faults.size(), check.Plants);
    std::printf("peak memory (max RSS)      : %ld kB\n", usage.ru_maxrss);
    std::printf("tendril-check              : %.0f ms, peak RSS %ld kB, exit %d\n", toolMs, toolKb,
                WIFEXITED(toolStatus) ? WEXITSTATUS(toolStatus) : -1);
    std::filesystem::remove_all(dir);
    // Only faults or a walk that did not wrap fail the run; refused plants and the tool's exit
    // code are just printed.
    return check.Faults.empty() && wrapped ? 0 : 1;
}
