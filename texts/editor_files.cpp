#include "texts/editor_files.h"

#include <string>
#include <vector>

#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "texts/editor_text_format.h"
#include "ui/fatal.h"
#include "ui/screen.h"

namespace {

// The last line of a buffer is never filled from a file.
constexpr size_t kLoadableLines = kEditorLineCount - 1;
constexpr uint32_t kReadChunk = 4096;

void Trace(const std::string& text) {
    if (StartOptions.Debug) plat::Current().ConsoleWrite(text);
}

// The buffers with a text file, the feature that keeps each, and its trace mark.
struct TextFileBuffer {
    EditorBuffer* Buffer;
    bool StartOptionsRecord::*FeatureOn;
    const char* TraceMark;
};
const TextFileBuffer kTextFileBuffers[] = {
    {&NotePadBuffer, &StartOptionsRecord::NotePadOn, "*     "},
    {&WorkListBuffer, &StartOptionsRecord::WorkListOn, "**    "},
    {&NewReferenceBuffer, &StartOptionsRecord::NewAlterOn, "***   "},
    {&NewWorkTaskBuffer, &StartOptionsRecord::NewAlterOn, "****  "},
};

bool FeatureOn(const TextFileBuffer& entry) { return StartOptions.*entry.FeatureOn; }

bool BufferNeeded(const EditorBuffer& buffer) {
    if (&buffer == &ReferenceViewBuffer || &buffer == &WorkTaskViewBuffer) return true;
    for (const TextFileBuffer& entry : kTextFileBuffers)
        if (entry.Buffer == &buffer) return FeatureOn(entry);
    return false;
}

void AllocateNeededBuffers() {
    Trace("Get memory ... \n");
    for (const EditorBufferSetting& setting : EditorBufferTable) {
        if (!BufferNeeded(*setting.Buffer)) continue;
        if (!AllocateBuffer(*setting.Buffer)) FatalMemoryError();
        Trace("0[" + std::to_string(plat::LargestFreeBlock()) + "]  ");
    }
    Trace("\nLoad EdData ...\n");
}

void BlankAllocatedBuffers() {
    for (const EditorBufferSetting& setting : EditorBufferTable) {
        EditorBuffer& buffer = *setting.Buffer;
        for (std::string& line : buffer.Lines) line = BlankLine;
    }
}

// Creates a missing text file empty, so that it exists from the first start.
// A file that exists but cannot be read is left alone: creating it anew would
// throw its text away.
void CreateMissingFile(const std::string& path) {
    if (plat::DosFileExists(path)) return;
    plat::DosHandle handle = -1;
    if (plat::DosCreate(path, handle) == plat::kDosOk) plat::DosClose(handle);
}

// A longer file gives its first 254 lines, so line 255 stays blank. A file of
// at most 255 lines gives all of them: the program itself writes 255 lines
// when the last line of a buffer holds text, and that line must come back.
std::vector<std::string> ReadTextFileLines(plat::DosHandle handle) {
    EditorTextReader reader(kEditorLineCount + 1);
    uint8_t chunk[kReadChunk];
    uint32_t done = 0;
    while (plat::DosRead(handle, chunk, kReadChunk, done) == plat::kDosOk && done > 0)
        if (!reader.Feed(chunk, done)) break;
    std::vector<std::string> lines = reader.Finish();
    if (lines.size() > static_cast<size_t>(kEditorLineCount)) lines.resize(kLoadableLines);
    return lines;
}

}  // namespace

void SetupEditorTexts() {
    FillInEditorBuffers(ColourSlot(kColourEditorFrame));
    AllocateNeededBuffers();
    BlankAllocatedBuffers();
    Trace("\nRead Editor files ... \n");
    for (const TextFileBuffer& entry : kTextFileBuffers) {
        if (!FeatureOn(entry)) continue;
        LoadEditorText(*entry.Buffer);
        Trace(std::string(entry.TraceMark) + "0");
    }
    Trace("\n");
}

void LoadEditorText(EditorBuffer& buffer) {
    if (!BufferAllocated(buffer)) return;
    plat::DosHandle handle = -1;
    if (plat::DosOpen(buffer.TextFileName, plat::DosOpenMode::Read, handle) != plat::kDosOk) {
        CreateMissingFile(buffer.TextFileName);
        return;
    }
    std::vector<std::string> lines = ReadTextFileLines(handle);
    plat::DosClose(handle);
    for (size_t k = 0; k < lines.size() && k < buffer.Lines.size(); ++k)
        buffer.Lines[k] = FitLine(lines[k], buffer.LineWidth);
}

int SaveEditorText(EditorBuffer& buffer) {
    if (!BufferAllocated(buffer)) return plat::kDosInvalidHandle;
    uint8_t last = LastUsedLine(buffer);
    std::vector<std::string> lines(buffer.Lines.begin(), buffer.Lines.begin() + last);
    std::string image = EditorTextImage(lines);
    return plat::DosReplaceFile(buffer.TextFileName, image.data(),
                                static_cast<uint32_t>(image.size()));
}

std::vector<std::string> SaveEditorTexts() {
    Trace("Start Saving Editors...\n");
    std::vector<std::string> unsaved;
    for (const TextFileBuffer& entry : kTextFileBuffers) {
        // A buffer without lines holds no text to lose.
        if (!FeatureOn(entry) || !BufferAllocated(*entry.Buffer)) continue;
        if (SaveEditorText(*entry.Buffer) != plat::kDosOk) unsaved.push_back(entry.Buffer->TextFileName);
    }
    return unsaved;
}
