// tendril-check: checks the engine files of a book directory without changing
// them, as the book's log (left by a book still open, or by a crash) leaves
// them. Prints a summary line per file and one line per fault; the exit code
// is 0 for a sound book, 1 when a fault was found, 2 for a wrong call. What
// the log holds, and a last record cut short, are named on lines of their
// own: Tendril mends them at its next open, so they are no fault. Records
// neither in use nor free are a fault: no change of Tendril leaves them.
//
// With --repair, the name and category indexes are rebuilt from the plant
// records under the book's lock (see book_rebuild.h), the plants that could
// not be kept are named, and the book is checked again.
#include <cstdio>
#include <string>
#include <vector>

#include "book/book_rebuild.h"
#include "book/book_repair.h"
#include "common/critical_errors.h"
#include "db/check.h"
#include "db/engine.h"
#include "db/stored_file.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "tools/tool_usage.h"

namespace {

// The check of the book in C:\, printed; the number of faults.
int CheckAndReport() {
    db::StoredBook book;
    db::OpenStoredBook("C:\\", book);
    db::FileReport reports[4];
    db::CheckBook(book, reports);
    for (const std::string& note : db::StoredBookNotes(book)) std::printf("%s\n", note.c_str());
    db::CloseStoredBook(book);

    const bool emptying = EmptyingCutShort("C:\\");
    int faults = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& spec = db::kBookFiles[i];
        const auto& r = reports[i];
        std::printf("%s: %d records, free chain %d", spec.name, r.records, r.freeLength);
        if (spec.keyLength) std::printf(", tree depth %d, %lld entries", r.depth, static_cast<long long>(r.entries));
        std::printf("\n");
        for (const auto& n : r.notes) std::printf("%s: %s\n", spec.name, n.c_str());
        if (r.unreached > 0 && emptying) {
            std::printf("%s: %d records neither in use nor free, left by a move of all plants that was cut short "
                        "while the book was emptied; Tendril gives them back at its next open\n",
                        spec.name, r.unreached);
        } else if (r.unreached > 0) {
            std::printf("%s: FAULT %d records neither in use nor free: %s; tendril-check --repair rebuilds the "
                        "indexes from the plant records\n",
                        spec.name, r.unreached,
                        i == 0 ? "plants the name index does not reach" : "text blocks no plant reaches");
            ++faults;
        }
        for (const auto& f : r.faults) std::printf("%s: FAULT %s\n", spec.name, f.c_str());
        faults += static_cast<int>(r.faults.size());
    }
    std::printf(faults ? "%d faults\n" : "no faults\n", faults);
    return faults;
}

int Repair(const char* directory) try {
    if (std::string why = UseBookDirectory(directory); !why.empty()) {
        std::fprintf(stderr, "tendril-check: %s: %s\n", directory, why.c_str());
        return 1;
    }
    plat::InstallConsoleBackend();
    db::InitEngine();
    BookRebuildReport report = RebuildBookIndexes("C:\\");
    if (!report.Refused.empty()) {
        std::fprintf(stderr, "tendril-check: %s: %s; nothing was changed\n", directory, report.Refused.c_str());
        return 1;
    }
    for (const std::string& lost : report.Lost) std::printf("not kept: %s\n", lost.c_str());
    std::printf("%d plants kept, %zu not kept; the indexes of %s were rebuilt\n", report.Kept, report.Lost.size(),
                directory);
    return CheckAndReport() ? 1 : 0;
} catch (const CriticalError& error) {
    // A file that cannot be opened or a record that cannot be read or written.
    ShowCriticalError(error);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswersVersion(argc, argv, "tendril-check")) return 0;
    const bool repair = argc == 3 && std::string(argv[1]) == "--repair";
    if ((argc != 2 && !repair) || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-check [--repair] BOOK-DIRECTORY\n");
        return 2;
    }
    const char* directory = argv[argc - 1];
    plat::SetDriveC(directory);
    // The files the directory lacks are named below, each as a fault.
    const std::string problem = DirectoryProblem(directory);
    if (!problem.empty()) {
        std::fprintf(stderr, "tendril-check: %s: %s\n", directory, problem.c_str());
        return 2;
    }
    if (repair) return Repair(directory);
    return CheckAndReport() ? 1 : 0;
}
