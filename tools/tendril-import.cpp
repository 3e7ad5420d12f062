// tendril-import BOOKDIR FILE [--csv]: adds the plants of a tagged plant file
// to the book in BOOKDIR, or of a CSV file (with --csv, or a FILE whose name
// ends in ".csv") as tendril-export --csv writes it. Plants that cannot be
// stored are named and left out. The file is read as a stream and the plants
// committed in batches; on a terminal a progress line shows the plants added
// and the bytes read.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/csv_layout.h"
#include "book/import.h"
#include "common/critical_errors.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"

namespace {

// Plants between two commits: a kill loses at most the batch in progress,
// and a large file imports at the speed of the disk.
constexpr int kBatchPlants = 20000;

bool EndsWithCsv(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".csv";
}

}  // namespace

int main(int argc, char** argv) try {
    bool csvOption = false;
    std::vector<char*> args = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--csv") == 0)
            csvOption = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tendril-import BOOKDIR FILE [--csv]\n");
        return 2;
    }
    argv = args.data();
    const bool csv = csvOption || EndsWithCsv(argv[2]);
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tendril-import: cannot read %s\n", argv[2]);
        return 1;
    }
    plat::InstallConsoleBackend();
    // The book layer ends the program on a locked book with the program's
    // exit code 0; for this tool it is a failure.
    plat::SetExitHandler([](int) { std::exit(1); });
    plat::SetDriveC(argv[1]);
    // A directory without a book would end in the critical file error screen,
    // whose exit code 0 would pass for success.
    if (!plat::DosFileExists("C:\\TENDRIL.DB1")) {
        std::fprintf(stderr, "tendril-import: %s holds no book (TENDRIL.DB1 is missing)\n", argv[1]);
        return 1;
    }
    db::InitEngine();
    BookSlot[1].Path = "C:\\";
    int32_t first = 0;
    OpenBook(1, first);
    std::unique_ptr<PlantSource> source = csv ? CsvPlantSource(in) : TaggedPlantSource(in);
    ImportOptions options;
    options.BatchPlants = kBatchPlants;
    bool progress = isatty(STDOUT_FILENO);
    std::error_code sizeError;
    uint64_t total = std::filesystem::file_size(argv[2], sizeError);
    if (sizeError) total = 0;
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    auto show = [&](int added, uint64_t bytes) {
        lastShown = std::chrono::steady_clock::now();
        if (total > 0)
            std::printf("\r%d plants added, %llu of %llu bytes read", added, static_cast<unsigned long long>(bytes),
                        static_cast<unsigned long long>(total));
        else
            std::printf("\r%d plants added, %llu bytes read", added, static_cast<unsigned long long>(bytes));
        std::fflush(stdout);
    };
    if (progress) {
        // At most ten lines a second, and one at every commit.
        options.Progress = [&](int added, uint64_t bytes) {
            if (std::chrono::steady_clock::now() - lastShown >= std::chrono::milliseconds(100)) show(added, bytes);
        };
        options.Committed = [&](int added) { show(added, source->BytesRead()); };
    }
    // Refused plants are named as they are found, the progress line cleared
    // first so that each stands on a line of its own.
    options.Problem = [&](const std::string& problem) {
        if (progress) std::printf("\r\x1b[K");
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", problem.c_str());
        lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    };
    ImportResult result = ImportPlants(*source, options);
    CloseBook(1);
    if (progress) std::printf("\r\x1b[K");
    // Text without a single "<1>" plant is not a tagged export: a wrong file
    // given by mistake, which must not pass for an import.
    bool notTagged = result.Added == 0 && result.Refused == 0 && result.SawText;
    if (notTagged && csv)
        std::fprintf(stderr, "tendril-import: %s holds no plant row\n", argv[2]);
    else if (notTagged)
        std::fprintf(stderr, "tendril-import: %s holds no plant in the tagged layout (<1>, <2>, <3>)\n", argv[2]);
    std::printf("%d plants added to %s\n", result.Added, argv[1]);
    return result.Refused == 0 && !notTagged ? 0 : 1;
} catch (const CriticalError& error) {
    // A book file that cannot be opened or a record that cannot be read or
    // written: the batch cut short is undone by the next open of the book.
    ShowCriticalError(error);
    return 1;
}
