// A read-only view of an open file's bytes, for readers that walk much of a
// file at random (the search over a whole book). The view shows the file as
// it stands, later writes through the handle included; its length is the
// file's length when it was mapped.
#pragma once

#include <cstdint>

#include "platform/dosfs.h"

namespace plat {

struct DosFileView {
    const uint8_t* Data = nullptr;
    int64_t Size = 0;
};

// Maps the whole file; a DOS error code (the view stays empty) when the file
// cannot be mapped. An empty file gives an empty view and success.
int DosMapFile(DosHandle handle, DosFileView& view);
void DosUnmapFile(DosFileView& view);

}  // namespace plat
