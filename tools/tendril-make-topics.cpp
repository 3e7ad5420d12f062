// tendril-make-topics SOURCE OUTPUT
//
// Turns the readable source of a Help, Quick Guide or Tips & Hints text into
// the file the program reads (TENDRIL.HLP, TENDRIL.QGU, TENDRIL.TIP): the two
// header counts, then the scrambled text with CR LF line ends. The source is
// plain UTF-8 text with "~keys|" header lines and a closing "~EOF|"; lines
// starting with "##" are remarks and are left out. Any fault of the source
// (a line over 56 characters, a key list over 40 or a key over 12
// characters, a key named twice, more than 255 keys, no end mark, a
// character outside the PC character set) is reported with its line number
// and no file is written. Exit code 0 on success, 1 on a fault, 2 on wrong
// arguments.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "texts/topic_source.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv) {
    if (argc != 3 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-make-topics SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tendril-make-topics: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), {});
    TopicSourceResult result = CompileTopicSource(source);
    if (!result.Errors.empty()) {
        for (const std::string& error : result.Errors)
            std::fprintf(stderr, "tendril-make-topics: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Written beside the target first, so a failed write leaves no half file.
    std::string temporary = std::string(argv[2]) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.File.data()), static_cast<std::streamsize>(result.File.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "tendril-make-topics: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "tendril-make-topics: cannot write %s\n", argv[2]);
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("%s: %u keys, %u lines, %zu bytes\n", argv[2], result.HeaderCount, result.TextLineCount,
                result.File.size());
    return 0;
}
