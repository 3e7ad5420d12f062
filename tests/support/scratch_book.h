// A new book for programs outside the test binary (benchmarks, fuzz targets):
// the engine started on drive C: mapped to a host directory, the editor
// buffers for viewing and for new texts allocated, and an empty book with the
// given title made in C:\ as the book of slot 1, not yet opened.
#pragma once

#include <string>

#include "book/book.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "platform/dosfs.h"
#include "shell/globals.h"
#include "texts/editor_buffer.h"

namespace testing_support {

inline void MakeScratchBook(const std::string& directory, const std::string& title) {
    plat::SetDriveC(directory);
    HomePath = "C:\\";
    db::InitEngine();
    FillInEditorBuffers(0x1F);
    for (EditorBuffer* b : {&ReferenceViewBuffer, &WorkTaskViewBuffer, &NewReferenceBuffer, &NewWorkTaskBuffer})
        AllocateBuffer(*b);
    BookInfo info;
    info.BookTitle = title;
    CreateBookAt("C:\\", info);
    BookSlot[1].Path = "C:\\";
}

}  // namespace testing_support
