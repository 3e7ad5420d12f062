// tendril-checkbook BOOKDIR: reads the book in BOOKDIR and names every fault:
// index trees and sentinels, name entries and plant records, text chains,
// and the free chains of both data files. Exit code 0 when there is none.
#include <cstdio>
#include <string>

#include "book/book_check.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv) {
    if (AnswersVersion(argc, argv, "tendril-checkbook")) return 0;
    if (argc != 2 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-checkbook BOOKDIR\n");
        return 2;
    }
    plat::InstallConsoleBackend();
    // A directory that cannot be reached or holds no book is one line with
    // its reason, not a fault for each of the book's files.
    const std::string problem = UseBookDirectory(argv[1]);
    if (!problem.empty()) {
        std::fprintf(stderr, "tendril-checkbook: %s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    BookCheckReport report = CheckBook("C:\\");
    for (const std::string& fault : report.Faults) std::printf("%s\n", fault.c_str());
    std::printf("%d plants, %d text blocks, %d records unreached, %zu faults\n", report.Plants, report.TextBlocks,
                report.UnreachedRecords, report.Faults.size());
    return report.Faults.empty() ? 0 : 1;
}
