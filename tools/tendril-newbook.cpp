// tendril-newbook BOOKDIR "Title" DIRNAME: creates an empty book (the default
// categories, no plants) in the directory BOOKDIR, which must exist. A
// directory that already holds a book file is refused and left as it is:
// creating the files anew would empty that book.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/book_files.h"
#include "common/critical_errors.h"
#include "common/datetext.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/dosfs.h"
#include "platform/exit.h"
#include "tools/tool_usage.h"

namespace {

const char* const kBookFiles[] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2", "TENDRIL.TAG"};

}  // namespace

int main(int argc, char** argv) try {
    if (AnswersVersion(argc, argv, "tendril-newbook")) return 0;
    if (argc != 4 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-newbook BOOKDIR \"Title\" DIRNAME\n");
        return 2;
    }
    plat::InstallConsoleBackend();
    // Whatever else would end the program is a failure for this tool.
    plat::SetExitHandler([](int) { std::exit(1); });
    plat::SetDriveC(argv[1]);
    plat::ShowHostPathsInMessages(true);
    if (const std::string why = DirectoryProblem(argv[1]); !why.empty()) {
        std::fprintf(stderr, "tendril-newbook: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    for (const char* name : kBookFiles) {
        if (plat::DosFileExists(std::string("C:\\") + name)) {
            std::fprintf(stderr, "tendril-newbook: %s already holds a book (%s); nothing was changed\n", argv[1], name);
            return 1;
        }
    }
    db::InitEngine();
    BookInfo info;
    info.BookTitle = std::string(argv[2]).substr(0, 30);
    info.DirectoryName = std::string(argv[3]).substr(0, 8);
    for (char& c : info.DirectoryName)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    info.CompileDate = DateText(false);
    CreateBookAt("C:\\", info);
    std::printf("New book \"%s\" created in %s\n", info.BookTitle.c_str(), argv[1]);
    return 0;
} catch (const CriticalError& error) {
    // A failed creation: the files made so far go (the directory held none
    // of them), so that the directory is as it was and a new try can start.
    for (const char* name : kBookFiles) plat::DosDelete(std::string("C:\\") + name);
    ShowCriticalError(error);
    return 1;
}
