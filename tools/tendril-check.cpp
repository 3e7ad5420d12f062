// tendril-check: checks the engine files of a book directory without changing
// them, as the book's log (left by a book still open, or by a crash) leaves
// them. Prints a summary line per file and one line per fault; the exit code
// is 0 for a sound book, 1 when a fault was found, 2 for a wrong call. What
// the log holds, and a last record cut short, are named on lines of their
// own: Tendril mends them at its next open, so they are no fault. Records
// neither in use nor free are a fault: no change of Tendril leaves them.
#include <cstdio>
#include <string>
#include <vector>

#include "db/check.h"
#include "db/stored_file.h"
#include "platform/dosfs.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: tendril-check BOOK-DIRECTORY\n");
        return 2;
    }
    plat::SetDriveC(argv[1]);
    if (!plat::DosDirectoryExists("C:\\")) {
        std::fprintf(stderr, "tendril-check: %s is not a directory\n", argv[1]);
        return 2;
    }
    db::StoredBook book;
    db::OpenStoredBook("C:\\", book);
    db::FileReport reports[4];
    db::CheckBook(book, reports);
    for (const std::string& note : db::StoredBookNotes(book)) std::printf("%s\n", note.c_str());
    db::CloseStoredBook(book);

    int faults = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& spec = db::kBookFiles[i];
        const auto& r = reports[i];
        std::printf("%s: %d records, free chain %d", spec.name, r.records, r.freeLength);
        if (spec.keyLength) std::printf(", tree depth %d, %lld entries", r.depth, static_cast<long long>(r.entries));
        std::printf("\n");
        for (const auto& n : r.notes) std::printf("%s: %s\n", spec.name, n.c_str());
        if (r.unreached > 0) {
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
    return faults ? 1 : 0;
}
