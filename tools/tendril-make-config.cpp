// tendril-make-config DESCRIPTION HOMEDIR
//
// Builds the configuration of a new home directory from its readable
// description: TENDRIL.CFG with the settings and book list described and an
// empty New Plant form, and the editor text files that go with it: the New
// Plant form's two texts (the Work Task text holding its month labels), the
// NotePad and the Work List, all empty. Refuses to replace an existing
// TENDRIL.CFG; an editor text file that exists already is left as it is.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/config_text.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "platform/dosfs.h"
#include "texts/editor_text_format.h"
#include "tools/tool_usage.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "tendril-make-config: %s\n", message.c_str());
    return 1;
}

std::vector<std::string> MonthLabelLines() {
    std::vector<std::string> lines;
    for (const std::string& label : MonthLabels) lines.push_back(FitLine(label));
    return lines;
}

int WriteTextFile(const std::string& name, const std::vector<std::string>& lines) {
    std::string path = HomePath + name;
    if (plat::DosFileExists(path)) return plat::kDosOk;
    std::string image = EditorTextImage(lines);
    return plat::DosReplaceFile(path, image.data(), static_cast<uint32_t>(image.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || AsksForHelp(argc, argv)) {
        std::fprintf(stderr, "usage: tendril-make-config DESCRIPTION HOMEDIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::string description((std::istreambuf_iterator<char>(in)), {});

    ResetConfig();
    std::string error;
    if (!ParseConfigDescription(description, Config, error)) return Fail(std::string(argv[1]) + ", " + error);
    Config.WorkingPlant = EmptiedWorkingPlant();

    plat::SetDriveC(argv[2]);
    HomePath = "C:\\";
    if (!plat::DosDirectoryExists(HomePath)) return Fail(std::string("no directory ") + argv[2]);
    if (plat::DosFileExists(HomePath + kConfigFileName))
        return Fail(std::string(argv[2]) + " already holds a TENDRIL.CFG; it is left as it is");

    const struct {
        const char* name;
        std::vector<std::string> lines;
    } texts[] = {{"TENDRIL.NPD", {}}, {"TENDRIL.WLT", {}}, {"TENDRIL.M01", {}},
                 {"TENDRIL.M02", MonthLabelLines()}};
    for (const auto& text : texts)
        if (int code = WriteTextFile(text.name, text.lines))
            return Fail(std::string("cannot write ") + text.name + ", DOS error " + std::to_string(code));
    if (int code = SaveConfiguration())
        return Fail("cannot write TENDRIL.CFG, DOS error " + std::to_string(code));
    return 0;
}
