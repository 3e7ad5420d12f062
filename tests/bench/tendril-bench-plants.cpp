// The plant screens on a book of 100,000 plants, through the terminal
// backend: Forward on the view page (a new plant read with its texts and
// drawn) and a scroll step of the plant list (the highlight on the last row,
// the 17 rows stepped on by one plant).
//
// For each key: the program time from the key read to the screen handed to
// the terminal, the time of that present, and the bytes sent against the
// least the changed cells need (bench::LeastBytesModel: the cheapest of the
// usual terminal sequences for each run of changed cells, scrolling
// included). A key for which fewer bytes went out than that least would mean
// the model misses a sequence; the report counts such keys.
//
// The book is made with the book layer (AddPlant) on a memory file system
// when there is one, where a commit costs next to nothing.
// Usage: tendril-bench-plants [PLANTS] [STEPS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_plants.h"
#include "bench/terminal_bytes.h"
#include "book/book.h"
#include "book/book_files.h"
#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "plants/plant_list.h"
#include "plants/view_page.h"
#include "platform/console_backend.h"
#include "platform/platform.h"
#include "support/scratch_book.h"
#include "ui/screen.h"

namespace {

using bench::Clock;
using bench::MeasuringBackend;

void AddBenchPlants(int plants) {
    std::mt19937 rng(7);
    for (int i = 0; i < plants; ++i) {
        PlantRecord p = bench::PlantFieldsOf(rng, i);
        std::vector<std::string> reference, workTask;
        int lines = 4 + static_cast<int>(rng() % 16);
        for (int k = 1; k <= lines; ++k)
            reference.push_back("Reference line " + std::to_string(k) + " of plant " + std::to_string(i));
        for (const std::string& m : MonthLabels) workTask.push_back(m + (rng() % 2 ? " prune and feed" : ""));
        AddPlant(1, p, MakeTexts(reference, workTask));
        if ((i + 1) % 20000 == 0) std::fprintf(stderr, "  %d plants\n", i + 1);
    }
}

struct Figures {
    long count = 0, sent = 0, least = 0, belowLeast = 0;
    double programUs = 0, worstProgramUs = 0, presentUs = 0, worstTotalUs = 0;
};

Figures Sum(const std::vector<MeasuringBackend::Step>& steps, const std::string& kind) {
    Figures f;
    for (const auto& s : steps) {
        if (s.kind != kind) continue;
        ++f.count;
        f.sent += s.sent;
        f.least += s.least;
        if (s.sent < s.least) ++f.belowLeast;
        f.programUs += s.programUs;
        f.presentUs += s.presentUs;
        f.worstProgramUs = std::max(f.worstProgramUs, s.programUs);
        f.worstTotalUs = std::max(f.worstTotalUs, s.programUs + s.presentUs);
    }
    return f;
}

bool Report(const char* what, const Figures& f) {
    if (f.count == 0 || f.least == 0) {
        std::printf("%s: nothing measured\n", what);
        return false;
    }
    double ratio = double(f.sent) / double(f.least);
    double program = f.programUs / double(f.count);
    std::printf("%s (%ld keys):\n", what, f.count);
    std::printf("  program time %.1f us on average, %.1f us at worst (goal under 1000 us)\n", program,
                f.worstProgramUs);
    std::printf("  present %.1f us on average; key to finished screen %.1f us on average, %.1f us at worst\n",
                f.presentUs / double(f.count), (f.programUs + f.presentUs) / double(f.count), f.worstTotalUs);
    std::printf("  %.1f bytes sent, %.1f at the least, ratio %.2f (goal at most 2)\n", double(f.sent) / double(f.count),
                double(f.least) / double(f.count), ratio);
    // A writer can never send less than the least: a key where it did shows
    // a sequence the model does not know, and the figure would flatter.
    if (f.belowLeast > 0)
        std::printf("  %ld keys sent fewer bytes than the model's least: the least is not sound\n", f.belowLeast);
    return program < 1000.0 && ratio <= 2.0 && f.belowLeast == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int plants = argc > 1 ? std::max(20, std::atoi(argv[1])) : 100000;
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("tendril-bench-plants-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    plat::InstallConsoleBackend();
    testing_support::MakeScratchBook(dir.string(), "Benchmark Book");
    int32_t first = 0;
    OpenBook(1, first);
    auto made = Clock::now();
    AddBenchPlants(plants);
    std::printf("book of %d plants made in %.1f s\n", PlantCount(),
                std::chrono::duration<double>(Clock::now() - made).count());
    std::string firstName;
    FirstPlant(first, firstName);

    bench::CountedTerminal terminal;
    if (!terminal.Install("tendril-bench-plants")) return 1;
    MeasuringBackend measuring(terminal, 0x011B);  // Esc: the screen closes
    plat::Install(&measuring);
    if (!measuring.Start()) {
        std::fprintf(stderr, "tendril-bench-plants: the terminal backend did not start\n");
        return 1;
    }
    measuring.SetCursorShape(0x20, 0);
    Config.HelpBox = true;
    InitVideo();
    SelectWholeScreen();
    ClearWindow();
    MainFrame(1);

    const uint16_t kForwardKey = 0x2166;  // f
    measuring.Script("view Forward", kForwardKey, steps);
    int32_t shown = PlantViewPage(ViewPageMode::View, first);
    // The list opens with the highlight on row 9 of 17: eight keys take it to
    // the last row, and each key after that scrolls.
    measuring.Script("list warm-up", kForwardKey, 8);
    measuring.Script("list scroll", kForwardKey, steps);
    PlantList(shown);
    measuring.Stop();
    plat::Install(&terminal.Backend());

    bool ok = Report("View page, Forward", Sum(measuring.Steps(), "view Forward"));
    ok = Report("Plant list, scroll step", Sum(measuring.Steps(), "list scroll")) && ok;
    CloseBook(1);
    std::filesystem::remove_all(dir);
    return ok ? 0 : 2;
}
