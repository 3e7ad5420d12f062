// Feeds arbitrary bytes to the editor text reader as TENDRIL.NPD. Whatever
// the bytes, the NotePad must load as lines of exactly 47 characters (a file
// of more than 255 lines gives its first 254), and saving it must write a
// file that loads back into the same lines and keeps every line of the text
// past the 254th.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/editor_buffer.h"
#include "fuzz_home_support.h"
#include "texts/editor_files.h"
#include "texts/editor_text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_home::Require;
    fuzz_home::Start();
    ResetEditorBuffers();
    StartOptions.WorkListOn = false;
    StartOptions.NewAlterOn = false;
    fuzz_home::PutFile("TENDRIL.NPD", data, size);
    SetupEditorTexts();
    Require(NotePadBuffer.Lines.size() == kEditorLineCount, "255 lines");
    for (const std::string& line : NotePadBuffer.Lines)
        Require(line.size() == static_cast<size_t>(kEditorLineWidth), "every line 47 characters");
    std::vector<std::string> direct = EditorTextLines(data, size, kEditorLineCount + 1);
    if (direct.size() > static_cast<size_t>(kEditorLineCount)) {
        direct.resize(kEditorLineCount - 1);
        Require(LineOf(NotePadBuffer, kEditorLineCount) == BlankLine, "line 255 of a long file stays blank");
    }
    for (size_t k = 0; k < direct.size(); ++k)
        Require(direct[k] == NotePadBuffer.Lines[k], "file reader and whole-text reader agree");

    std::vector<std::string> loaded = NotePadBuffer.Lines;
    Require(SaveEditorText(NotePadBuffer) == 0, "save succeeds");
    std::ifstream in(fuzz_home::ScratchHome() / "TENDRIL.NPD", std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> before = EditorTextLines(data, size, SIZE_MAX);
    std::vector<std::string> after =
        EditorTextLines(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), SIZE_MAX);
    if (before.size() > static_cast<size_t>(kEditorLineCount))
        Require(std::vector<std::string>(before.begin() + kEditorLineCount - 1, before.end()) ==
                    std::vector<std::string>(after.begin() + kEditorLineCount - 1, after.end()),
                "the lines past the 254th are saved as they were");
    ResetEditorBuffers();
    SetupEditorTexts();
    // A Ctrl Z, CR or LF inside a loaded line is impossible, so what was
    // saved reads back exactly.
    Require(NotePadBuffer.Lines == loaded, "saved text loads back unchanged");
    ResetEditorBuffers();
    return 0;
}
