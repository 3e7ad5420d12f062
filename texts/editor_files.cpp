#include "texts/editor_files.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "texts/editor_text_format.h"
#include "ui/fatal.h"
#include "ui/screen.h"

namespace {

// A longer file leaves the last line of its buffer free.
constexpr size_t kLoadableLines = kEditorLineCount - 1;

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

// The text from byte `from` up to the Ctrl Z that ends it, in whole lines.
std::string TextFrom(const std::string& bytes, size_t from) {
    if (from > 0 && from < bytes.size() && bytes[from - 1] == '\r' && bytes[from] == '\n') ++from;
    size_t end = bytes.find(static_cast<char>(kCtrlZ), from);
    std::string text = bytes.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
    return text;
}

struct LoadedText {
    std::vector<std::string> Lines;
    std::string KeptText;
};

// A file of at most 255 lines gives all of them: the program itself writes
// 255 lines when the last line of a buffer holds text, and that line must
// come back. A longer file gives its first 254 lines, so that line 255 stays
// free, and the rest of its text is kept aside, to be written back after the
// buffer's lines: a save never cuts a file short.
LoadedText SplitTextFile(const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    LoadedText text;
    text.Lines = EditorTextLines(data, bytes.size(), kEditorLineCount + 1);
    if (text.Lines.size() <= static_cast<size_t>(kEditorLineCount)) return text;
    EditorTextReader shown(kLoadableLines);
    shown.Feed(data, bytes.size());
    text.Lines = shown.Finish();
    text.KeptText = TextFrom(bytes, shown.Taken());
    return text;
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
    // The whole file: the text past what the buffer holds is kept too.
    std::vector<uint8_t> bytes;
    if (plat::DosReadWholeFile(buffer.TextFileName, bytes) != plat::kDosOk) {
        CreateMissingFile(buffer.TextFileName);
        return;
    }
    LoadedText text = SplitTextFile(std::string(bytes.begin(), bytes.end()));
    for (size_t k = 0; k < text.Lines.size() && k < buffer.Lines.size(); ++k)
        buffer.Lines[k] = FitLine(text.Lines[k], buffer.LineWidth);
    buffer.KeptText = std::move(text.KeptText);
}

int SaveEditorText(EditorBuffer& buffer) {
    if (!BufferAllocated(buffer)) return plat::kDosInvalidHandle;
    size_t count = LastUsedLine(buffer);
    // Before text kept aside go all the lines the buffer took from the file,
    // blank ones too, so that an unchanged text is written back as it was.
    if (!buffer.KeptText.empty()) count = std::max(count, std::min(kLoadableLines, buffer.Lines.size()));
    std::vector<std::string> lines(buffer.Lines.begin(), buffer.Lines.begin() + static_cast<std::ptrdiff_t>(count));
    std::string image = EditorTextImage(lines, buffer.KeptText);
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
