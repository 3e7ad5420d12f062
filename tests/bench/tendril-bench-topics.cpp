// The Help text as the program uses it: loading the shipped TENDRIL.HLP (one
// read, descrambled in place, tables built) and finding the topic of every
// help context, against a reader that keeps no tables and scans the
// descrambled text for the key's header line at each lookup.
// Usage: tendril-bench-topics SOURCE [rounds]   (SOURCE: data/texts/tendril-hlp.txt)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/headless.h"
#include "texts/help_contexts.h"
#include "texts/topic_source.h"
#include "texts/topic_text.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The first line of the topic whose header names the key, by scanning.
size_t ScanForTopic(const std::string& text, const std::string& key) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text[at] == '~') {
            std::string names = "," + text.substr(at + 1, text.find('|', at) - at - 1) + ",";
            if (names.find("," + key + ",") != std::string::npos) return end + 1;
        }
        at = end + 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tendril-bench-topics SOURCE [rounds]\n");
        return 2;
    }
    int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    std::ifstream in(argv[1], std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), {});
    TopicSourceResult compiled = CompileTopicSource(source);
    if (!compiled.Errors.empty()) {
        std::fprintf(stderr, "%s\n", compiled.Errors.front().c_str());
        return 1;
    }
    plat::InstallHeadless();
    ResetShellGlobals();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tendril-bench-topics-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveC(dir.string());
    {
        std::ofstream out(dir / "TENDRIL.HLP", std::ios::binary);
        out.write(reinterpret_cast<const char*>(compiled.File.data()), static_cast<std::streamsize>(compiled.File.size()));
    }
    HelpText.TopicFileName = "TENDRIL.HLP";
    CheckTextFile(HelpText);

    Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r) LoadTopicText(HelpText);
    double loadUs = MicrosSince(start) / rounds;

    const auto& contexts = HelpContextTable();
    volatile long sink = 0;
    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const HelpContextEntry& c : contexts) sink = sink + FindTopic(HelpText, c.Key).FirstLine;
    double findUs = MicrosSince(start) / (rounds * static_cast<double>(contexts.size()));

    std::string plain(HelpText.TextData.begin(), HelpText.TextData.end());
    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const HelpContextEntry& c : contexts) sink = sink + static_cast<long>(ScanForTopic(plain, c.Key));
    double scanUs = MicrosSince(start) / (rounds * static_cast<double>(contexts.size()));

    std::printf("TENDRIL.HLP: %zu bytes, %d keys, %d lines\n", compiled.File.size(), HelpText.KeyCount,
                TopicLineCount(HelpText));
    std::printf("load (read, descramble, tables): %.1f us\n", loadUs);
    std::printf("FindTopic per context: %.3f us; scanning the text instead: %.3f us (ratio %.3f)\n", findUs, scanUs,
                findUs / scanUs);
    std::filesystem::remove_all(dir);
    return 0;
}
