// tendril-export BOOKDIR FILE [--csv]: writes every plant of the book in
// BOOKDIR to FILE, in the tagged layout that Soft Copy writes with the EXPORT
// switch, or with --csv as CSV (UTF-8). FILE "-" is standard output; a file
// takes its new content whole or not at all (see platform/output_file.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_export.h"
#include "book/book_files.h"
#include "common/critical_errors.h"
#include "common/editor_buffer.h"
#include "db/engine.h"
#include "platform/console_backend.h"
#include "platform/exit.h"
#include "platform/output_file.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv) {
    if (AnswersVersion(argc, argv, "tendril-export")) return 0;
    bool csv = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--csv") == 0)
            csv = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-export BOOKDIR FILE [--csv]   (FILE - is standard output)\n");
        return 2;
    }
    plat::InstallConsoleBackend();
    // The book layer ends the program on a locked book; for this tool it is
    // a failure.
    plat::SetExitHandler([](int) { std::exit(1); });
    const std::string problem = UseBookDirectory(args[0]);
    if (!problem.empty()) {
        std::fprintf(stderr, "tendril-export: %s: %s\n", args[0].c_str(), problem.c_str());
        return 1;
    }
    plat::OutputFile file;
    bool ok = false;
    BookExportResult result;
    try {
        db::InitEngine();
        FillInEditorBuffers(0);
        AllocateBuffer(ReferenceViewBuffer);
        AllocateBuffer(WorkTaskViewBuffer);
        BookSlot[1].Path = "C:\\";
        int32_t first = 0;
        OpenBook(1, first);
        ok = plat::BeginOutput(file, args[1]);
        if (ok) {
            result = ExportBook(csv, [&file](const std::string& piece) { return plat::WriteOutput(file, piece); });
            ok = plat::FinishOutput(file, !result.WriteFailed);
        }
        // Closing writes the Tag List back as it was read; the book is
        // otherwise only read.
        CloseBook(1);
    } catch (const CriticalError& error) {
        // A book file that cannot be opened or a record that cannot be read:
        // the file being written goes, the old one stays as it was.
        plat::FinishOutput(file, false);
        ShowCriticalError(error);
        return 1;
    }
    for (const std::string& line : result.Problems) std::fprintf(stderr, "%s\n", line.c_str());
    const std::string shown = args[1] == "-" ? "standard output" : args[1];
    if (!ok) {
        std::fprintf(stderr, "tendril-export: cannot write %s: %s\n", shown.c_str(), file.why.c_str());
        return 1;
    }
    // Written into a pipe or device (standard output among them), the
    // summary goes to standard error, so that it does not join the plants.
    std::fprintf(file.direct ? stderr : stdout, "%d plants written to %s\n", result.Plants, shown.c_str());
    return result.Problems.empty() ? 0 : 1;
}
