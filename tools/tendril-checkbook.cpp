// tendril-checkbook BOOKDIR: reads the book in BOOKDIR and names every fault:
// index trees and sentinels, name entries and plant records, text chains,
// and the free chains of both data files. Exit code 0 when there is none.
#include <cstdio>

#include "book/book_check.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv) {
    if (argc != 2 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-checkbook BOOKDIR\n");
        return 2;
    }
    plat::InstallConsoleBackend();
    plat::SetDriveC(argv[1]);
    BookCheckReport report = CheckBook("C:\\");
    for (const std::string& fault : report.Faults) std::printf("%s\n", fault.c_str());
    std::printf("%d plants, %d text blocks, %d records unreached, %zu faults\n", report.Plants, report.TextBlocks,
                report.UnreachedRecords, report.Faults.size());
    return report.Faults.empty() ? 0 : 1;
}
