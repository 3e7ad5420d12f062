// Book helpers that need no test framework, for the tests and for programs
// outside the test binary (benchmarks, fuzz targets).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/dosfs.h"

namespace testing_support {

// A new empty host directory "tendril-TAG-..." in the temporary directory;
// empty when none could be made.
inline std::string MakeTempDirectory(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("tendril-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

// The buffer holds the lines and is blank after them.
inline void SetBufferLines(EditorBuffer& b, const std::vector<std::string>& lines) {
    for (std::string& l : b.Lines) l = BlankLine;
    for (size_t i = 0; i < lines.size(); ++i) SetLine(b, static_cast<int>(i + 1), lines[i]);
}

// The engine started on drive C: mapped to a host directory, the editor
// buffers for viewing and for new texts allocated, and the book in C:\ as
// the book of slot 1, not yet opened.
inline void StartScratchEngine(const std::string& directory) {
    plat::SetDriveC(directory);
    HomePath = "C:\\";
    db::InitEngine();
    FillInEditorBuffers(0x1F);
    for (EditorBuffer* b : {&ReferenceViewBuffer, &WorkTaskViewBuffer, &NewReferenceBuffer, &NewWorkTaskBuffer})
        AllocateBuffer(*b);
    BookSlot[1].Path = "C:\\";
}

// The same with an empty book of the given title made in C:\.
inline void MakeScratchBook(const std::string& directory, const std::string& title) {
    StartScratchEngine(directory);
    BookInfo info;
    info.BookTitle = title;
    CreateBookAt("C:\\", info);
}

}  // namespace testing_support
