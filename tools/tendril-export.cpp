// tendril-export BOOKDIR FILE [--csv]: writes every plant of the book in
// BOOKDIR to FILE, in the tagged layout that Soft Copy writes with the EXPORT
// switch, or with --csv as CSV (UTF-8). With --ics it writes the plants' Work
// Tasks as an iCalendar file (all plants, the Tag List or the plants a search
// finds); with --ics-worklist HOMEDIR FILE the compiled Work List of a home as
// one month's to-do items. FILE "-" is standard output; a file takes its new
// content whole or not at all (see platform/output_file.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_export.h"
#include "book/book_files.h"
#include "common/critical_errors.h"
#include "platform/dosfs.h"
#include "platform/output_file.h"
#include "tools/export_calendar.h"
#include "tools/tool_usage.h"

namespace {

// What the command line asks for.
struct ExportRequest {
    bool csv = false;
    export_calendar::Options calendar;
    std::vector<std::string> args;
};

const char kUsage[] =
    "usage: tendril-export BOOKDIR FILE [--csv]\n"
    "       tendril-export BOOKDIR FILE --ics [--tag-list | --search FIELD TEXT] [--day N]\n"
    "       tendril-export --ics-worklist HOMEDIR FILE\n"
    "FIELD: name, description, zone, reference, worktask or category; FILE - is standard output\n";

bool ReadRequest(int argc, char** argv, ExportRequest& r) {
    for (int i = 1; i < argc; ++i) {
        switch (export_calendar::TakeOption(argc, argv, i, r.calendar)) {
            case export_calendar::Taken::Yes: continue;
            case export_calendar::Taken::Wrong: return false;
            case export_calendar::Taken::No: break;
        }
        if (std::strcmp(argv[i], "--csv") == 0)
            r.csv = true;
        else
            r.args.push_back(argv[i]);
    }
    if (r.args.size() != 2 || r.csv + r.calendar.ics + r.calendar.workList > 1) return false;
    return export_calendar::OptionsFit(r.calendar);
}

int ReportWritten(const plat::OutputFile& file, bool ok, const std::string& target, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "tendril-export: cannot write %s: %s\n", target.c_str(), file.why.c_str());
        return 1;
    }
    // Written into a pipe or device (standard output among them), the
    // summary goes to standard error, so that it does not join the output.
    std::fprintf(file.direct ? stderr : stdout, "%s written to %s\n", what.c_str(),
                 target == "-" ? "standard output" : target.c_str());
    return 0;
}

std::string Counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The compiled Work List of a home as to-do items.
int ExportWorkList(const ExportRequest& r) {
    plat::SetDriveC(r.args[0]);
    std::string ics, why;
    int items = 0;
    if (!export_calendar::HomeWorkListCalendar(ics, items, why)) {
        std::fprintf(stderr, "tendril-export: %s %s\n", r.args[0].c_str(), why.c_str());
        return 1;
    }
    plat::OutputFile file;
    const bool ok = plat::BeginOutput(file, r.args[1]) && plat::FinishOutput(file, plat::WriteOutput(file, ics));
    return ReportWritten(file, ok, r.args[1], Counted(items, "to-do item", "to-do items"));
}

// The file a book is exported to: main removes it when a critical error
// ends the export half-way.
plat::OutputFile output;

}  // namespace

int main(int argc, char** argv) try {
    if (AnswersVersion(argc, argv, "tendril-export")) return 0;
    ExportRequest request;
    if (AsksForHelp(argc, argv) || !ReadRequest(argc, argv, request)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (request.calendar.workList) return ExportWorkList(request);
    const std::vector<std::string>& args = request.args;
    if (!OpenToolBook("tendril-export", args[0])) return 1;
    if (request.calendar.choice == kSetSearchList && !export_calendar::RunRequestedSearch(request.calendar)) {
        CloseBook(1);
        return 1;
    }
    plat::OutputFile& file = output;
    bool ok = plat::BeginOutput(file, args[1]);
    BookExportResult result;
    int events = 0;
    if (ok && request.calendar.ics) {
        bool failed = false;
        result.Plants = export_calendar::WriteBookEvents(
            request.calendar, [&file](const std::string& piece) { return plat::WriteOutput(file, piece); }, events, failed);
        ok = plat::FinishOutput(file, !failed);
    } else if (ok) {
        result = ExportBook(request.csv, [&file](const std::string& piece) { return plat::WriteOutput(file, piece); });
        ok = plat::FinishOutput(file, !result.WriteFailed);
    }
    // Closing writes the Tag List back as it was read; the book is otherwise
    // only read.
    CloseBook(1);
    for (const std::string& problem : result.Problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::string what = Counted(result.Plants, "plant", "plants");
    if (request.calendar.ics) what = Counted(events, "event", "events") + " of " + what;
    const int rc = ReportWritten(file, ok, args[1], what);
    return rc != 0 ? rc : result.Problems.empty() ? 0 : 1;
} catch (const CriticalError& error) {
    // A book file that cannot be opened or a record that cannot be read: the
    // file being written goes, the old one stays as it was.
    plat::FinishOutput(output, false);
    ShowCriticalError(error);
    return 1;
}
