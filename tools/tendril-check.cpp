// tendril-check: checks the engine files of a book directory without changing
// them. Prints a summary line per file and one line per fault; the exit code
// is 0 for a sound book, 1 when a fault was found, 2 for a wrong call. What a
// change cut short leaves (records neither in use nor free, a commit
// journal) is named on lines of its own: Tendril mends it at its next open,
// so it is no fault.
#include <cstdio>
#include <string>
#include <vector>

#include "db/check.h"
#include "platform/dosfs.h"
#include "tools/tool_usage.h"

namespace {

// The whole file, or a fault when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& dosPath, db::FileReport& report) {
    std::vector<uint8_t> bytes;
    plat::DosHandle h = -1;
    int rc = plat::DosOpen(dosPath, plat::DosOpenMode::Read, h);
    if (rc != plat::kDosOk) {
        report.faults.push_back("cannot be opened (DOS error " + std::to_string(rc) + ": " + plat::DosErrorReason(rc) +
                                ")");
        return bytes;
    }
    int64_t size = 0;
    uint32_t done = 0;
    if (plat::DosFileSize(h, size) != plat::kDosOk || size > (int64_t{1} << 31)) {
        report.faults.push_back("cannot be sized");
    } else {
        bytes.resize(static_cast<size_t>(size));
        if (plat::DosRead(h, bytes.data(), static_cast<uint32_t>(size), done) != plat::kDosOk || done != size) {
            report.faults.push_back("cannot be read");
            bytes.clear();
        }
    }
    plat::DosClose(h);
    if (report.faults.empty() && bytes.empty()) report.faults.push_back("is empty");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswersVersion(argc, argv, "tendril-check")) return 0;
    if (argc != 2 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-check BOOK-DIRECTORY\n");
        return 2;
    }
    plat::SetDriveC(argv[1]);
    // The files the directory lacks are named below, each as a fault.
    const std::string problem = DirectoryProblem(argv[1]);
    if (!problem.empty()) {
        std::fprintf(stderr, "tendril-check: %s: %s\n", argv[1], problem.c_str());
        return 2;
    }
    std::vector<uint8_t> images[4];
    db::FileReport reports[4];
    for (int i = 0; i < 4; ++i) {
        std::string name = std::string("C:\\") + db::kBookFiles[i].name;
        images[i] = ReadWholeFile(name, reports[i]);
        if (!images[i].empty()) db::ApplyJournal(name, db::kBookFiles[i].unit, images[i], reports[i]);
    }
    db::CheckBook(images, reports);

    int faults = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& spec = db::kBookFiles[i];
        const auto& r = reports[i];
        std::printf("%s: %d records, free chain %d", spec.name, r.records, r.freeLength);
        if (spec.keyLength) std::printf(", tree depth %d, %lld entries", r.depth, static_cast<long long>(r.entries));
        std::printf("\n");
        for (const auto& n : r.notes) std::printf("%s: %s\n", spec.name, n.c_str());
        if (r.unreached > 0)
            std::printf("%s: %d records neither in use nor free, left by an add or removal that was cut short; "
                        "Tendril reclaims them at its next open\n",
                        spec.name, r.unreached);
        for (const auto& f : r.faults) std::printf("%s: FAULT %s\n", spec.name, f.c_str());
        faults += static_cast<int>(r.faults.size());
    }
    std::printf(faults ? "%d faults\n" : "no faults\n", faults);
    return faults ? 1 : 0;
}
