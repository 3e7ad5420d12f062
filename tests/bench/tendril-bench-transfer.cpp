// Transfer Copy of a book's plants into another book against adding the same
// plants one by one with AddPlant: the transfer reads each plant with its
// texts from the current book and adds it durably to the target, so the goal
// is a transfer as fast per plant as one durable add.
// Usage: tendril-bench-transfer [PLANTS] [DIRECTORY]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_plants.h"
#include "book/book.h"
#include "book/book_check.h"
#include "book/book_files.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "shelf/book_probe.h"
#include "shelf/transfer.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }


void MakeBook(const std::string& host, const std::string& dosPath, const std::string& title) {
    std::filesystem::create_directories(host);
    BookInfo info;
    info.BookTitle = title;
    CreateBookAt(dosPath, info);
}

// The i-th plant of the run, its texts in the new-plant buffers.
// The nth plant's fields and texts.
PlantRecord NthPlant(std::mt19937& rng, int i, PlantTexts& texts) {
    PlantRecord p = bench::PlantFieldsOf(rng, i);
    std::vector<std::string> workTask, reference;
    for (const std::string& m : MonthLabels) workTask.push_back(m + (rng() % 3 == 0 ? " prune and feed" : ""));
    int lines = static_cast<int>(rng() % 20);
    for (int k = 0; k < lines; ++k) reference.push_back("Reference line " + std::to_string(k) + " on growing it well.");
    texts = MakeTexts(reference, workTask);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    int plants = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string() + "/tendril-bench-transfer";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plat::InstallConsoleBackend();
    plat::SetDriveC(dir);
    HomePath = "C:\\";
    ResultPause = 0;
    db::InitEngine();
    FillInEditorBuffers(0x1F);
    for (EditorBuffer* b : {&ReferenceViewBuffer, &WorkTaskViewBuffer, &NewReferenceBuffer, &NewWorkTaskBuffer})
        AllocateBuffer(*b);
    MakeBook(dir + "/SOURCE", "C:\\SOURCE\\", "Source");
    MakeBook(dir + "/TARGET", "C:\\TARGET\\", "Target");

    // The source book of the transfer, made first.
    BookSlot[1].Path = "C:\\SOURCE\\";
    int32_t first = 0;
    OpenBook(1, first);
    std::mt19937 rng(42);
    for (int i = 0; i < plants; ++i) {
        PlantTexts texts;
        PlantRecord p = NthPlant(rng, i, texts);
        AddPlant(1, p, texts);
    }
    std::vector<int32_t> records = TransferSetRecords(kSetAllPlants);

    // Then, in turns of a few hundred plants so that both see the same disk
    // (its speed drifts with the other work on the machine): the next plants
    // added one by one with AddPlant into a book of their own, and the same
    // number copied by the transfer into the target. Both books sit in slot 2.
    MakeBook(dir + "/ADDED", "C:\\ADDED\\", "Added");
    constexpr int kTurn = 250;
    rng.seed(42);
    double addMs = 0, transferMs = 0;
    std::vector<double> adds;
    size_t copied = 0;
    for (int from = 0; from < plants; from += kTurn) {
        int to = std::min(plants, from + kTurn);
        auto addTurn = [&] {
            BookSlot[2].Path = "C:\\ADDED\\";
            OpenBook(2, first);
            for (int i = from; i < to; ++i) {
                PlantTexts texts;
                PlantRecord p = NthPlant(rng, i, texts);
                auto a = Clock::now();
                AddPlant(2, p, texts);
                double ms = MsSince(a);
                addMs += ms;
                adds.push_back(ms);
            }
            CloseBook(2);
        };
        auto transferTurn = [&] {
            std::vector<int32_t> turn(records.begin() + std::min<size_t>(from, records.size()),
                                      records.begin() + std::min<size_t>(to, records.size()));
            BookSlot[2].Path = "C:\\TARGET\\";
            auto t = Clock::now();
            OpenBook(2, first);
            CopyOutcome out = CopyPlantSet(turn, nullptr, nullptr);
            CloseBook(2);
            transferMs += MsSince(t);
            copied += out.Copied.size();
        };
        // Which goes first changes every turn.
        if ((from / kTurn) % 2 == 0) {
            addTurn();
            transferTurn();
        } else {
            transferTurn();
            addTurn();
        }
    }
    CloseBook(1);

    // What a Change Book or a transfer reads of a book before it opens it,
    // against the whole-book check.
    auto l = Clock::now();
    size_t lookFaults = BookOpenFaults("C:\\SOURCE\\").size();
    double lookMs = MsSince(l);
    l = Clock::now();
    size_t checkFaults = CheckBook("C:\\SOURCE\\").Faults.size();
    double checkMs = MsSince(l);

    BookCheckReport target = CheckBook("C:\\TARGET\\");
    std::sort(adds.begin(), adds.end());
    std::printf("plants                         %d (copied %zu, target holds %d, %zu faults)\n", plants, copied,
                target.Plants, target.Faults.size());
    std::printf("AddPlant one by one            %9.1f ms  %7.3f ms a plant (median %.3f, 99th %.3f)\n", addMs,
                addMs / plants, adds[adds.size() / 2], adds[adds.size() * 99 / 100]);
    std::printf("Transfer Copy of All Plants    %9.1f ms  %7.3f ms a plant\n", transferMs, transferMs / plants);
    std::printf("ratio transfer / AddPlant      %9.2f  (goal: about 1; the transfer also reads each plant)\n",
                transferMs / addMs);
    std::printf("look before opening the source  %8.1f ms (%zu faults); whole-book check %.1f ms (%zu faults)\n", lookMs,
                lookFaults, checkMs, checkFaults);
    std::filesystem::remove_all(dir);
    return copied == static_cast<size_t>(plants) && target.Plants == plants && target.Faults.empty() ? 0 : 1;
}
