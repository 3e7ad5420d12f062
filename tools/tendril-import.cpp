// tendril-import BOOKDIR FILE [--csv] [--no-header] [--encoding=utf-8|cp437]:
// adds the plants of a tagged plant file to the book in BOOKDIR, or of a CSV
// file (with --csv, or a FILE whose name ends in ".csv") whose header row
// names its columns. FILE "-" is standard input. Plants that cannot be
// stored are named and left out. The file is read as a stream and the plants
// committed in batches; on a terminal a progress line shows the plants added
// and the bytes read.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/csv_layout.h"
#include "book/import.h"
#include "common/critical_errors.h"
#include "tools/tool_usage.h"

namespace {

// Plants between two commits: a kill loses at most the batch in progress,
// and a large file imports at the speed of the disk.
constexpr int kBatchPlants = 20000;

const char* const kUsage =
    "usage: tendril-import BOOKDIR FILE [--csv] [--no-header] [--encoding=utf-8|cp437]   (FILE - is standard input)\n";

struct ImportCall {
    std::string book, file;
    bool csv = false, header = true;
    std::string encoding;  // "utf-8", "cp437" or empty: found from the file
};

bool EndsWithCsv(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".csv";
}

std::string EncodingName(const std::string& value) {
    std::string v;
    for (char c : value) v += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (v == "utf-8" || v == "utf8") return "utf-8";
    if (v == "cp437" || v == "437" || v == "ibm437" || v == "pc") return "cp437";
    return "";
}

bool ReadCall(int argc, char** argv, ImportCall& call) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--csv") {
            call.csv = true;
        } else if (a == "--no-header") {
            call.header = false;
        } else if (a.rfind("--encoding=", 0) == 0) {
            call.encoding = EncodingName(a.substr(11));
            if (call.encoding.empty()) return false;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return false;
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2) return false;
    call.book = args[0];
    call.file = args[1];
    call.csv = call.csv || EndsWithCsv(call.file);
    return true;
}

// Why the file cannot be read, or empty.
std::string UnreadableFile(const std::string& path) {
    if (path == "-") return "";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return "";
}

// The encoding of a tagged file: as asked, else UTF-8 for a file that is
// UTF-8 and holds a character above 127, else code page 437. Standard input
// and pipes cannot be read twice and are code page 437 unless asked.
std::string TaggedEncoding(const ImportCall& call) {
    if (!call.encoding.empty()) return call.encoding;
    struct stat st;
    if (call.file == "-" || ::stat(call.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "cp437";
    std::ifstream scan(call.file, std::ios::binary);
    return StreamIsUtf8BeyondAscii(scan) ? "utf-8" : "cp437";
}

}  // namespace

int main(int argc, char** argv) try {
    if (AnswersVersion(argc, argv, "tendril-import")) return 0;
    ImportCall call;
    if (AsksForHelp(argc, argv) || !ReadCall(argc, argv, call)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const char* file = call.file.c_str();
    const std::string unreadable = UnreadableFile(call.file);
    if (!unreadable.empty()) {
        std::fprintf(stderr, "tendril-import: cannot read %s: %s\n", file, unreadable.c_str());
        return 1;
    }
    std::ifstream opened;
    if (call.file != "-") opened.open(call.file, std::ios::binary);
    std::istream& in = call.file == "-" ? std::cin : opened;
    if (!in) {
        std::fprintf(stderr, "tendril-import: cannot read %s: %s\n", file, std::strerror(errno ? errno : EIO));
        return 1;
    }
    const std::string encoding = call.csv ? "utf-8" : TaggedEncoding(call);
    if (!OpenToolBook("tendril-import", call.book)) return 1;
    std::unique_ptr<PlantSource> source = call.csv ? CsvPlantSource(in, call.header)
                                                   : TaggedPlantSource(in, kDefaultReadBuffer, encoding == "utf-8");
    ImportOptions options;
    options.BatchPlants = kBatchPlants;
    bool progress = isatty(STDOUT_FILENO);
    struct stat st;
    uint64_t total = call.file != "-" && ::stat(file, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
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
    options.Problem = [&](const std::string& line) {
        if (progress) std::printf("\r\x1b[K");
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.c_str());
        lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    };
    ImportResult result = ImportPlants(*source, options);
    CloseBook(1);
    if (progress) std::printf("\r\x1b[K");
    if (source->Unusable()) {
        std::fprintf(stderr, "tendril-import: %s: nothing imported\n", file);
        return 1;
    }
    // Text without a single "<1>" plant is not a tagged export: a wrong file
    // given by mistake, which must not pass for an import.
    bool notTagged = result.Added == 0 && result.Refused == 0 && result.SawText;
    if (notTagged && call.csv)
        std::fprintf(stderr, "tendril-import: %s holds no plant row\n", file);
    else if (notTagged)
        std::fprintf(stderr, "tendril-import: %s holds no plant in the tagged layout (<1>, <2>, <3>)\n", file);
    const char* layout = call.csv ? "CSV, UTF-8" : encoding == "utf-8" ? "tagged, UTF-8" : "tagged, code page 437";
    std::printf("%d plants added to %s (%s read as %s)\n", result.Added, call.book.c_str(),
                call.file == "-" ? "standard input" : file, layout);
    return result.Refused == 0 && !notTagged ? 0 : 1;
} catch (const CriticalError& error) {
    // A book file that cannot be opened or a record that cannot be read or
    // written: the batch cut short is undone by the next open of the book.
    ShowCriticalError(error);
    return 1;
}
