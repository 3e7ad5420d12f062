/*
 * Maps an open file into memory read-only and releases it again, using the DOS handle directly as
 * the host file descriptor.
 */
#include "platform/dosmap.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>

namespace plat {

int DosMapFile(DosHandle handle, DosFileView& view) {
    view = DosFileView{};
    struct stat st {};
    if (fstat(handle, &st) != 0) return DosErrorFromErrno(errno);
    // mmap refuses a length of zero, so an empty file leaves here before the call.
    if (st.st_size <= 0) return kDosOk;
    void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, handle, 0);
    if (at == MAP_FAILED) return DosErrorFromErrno(errno);
    view.Data = static_cast<const uint8_t*>(at);
    view.Size = st.st_size;
    return kDosOk;
}

void DosUnmapFile(DosFileView& view) {
    if (view.Data) munmap(const_cast<uint8_t*>(view.Data), static_cast<size_t>(view.Size));
    view = DosFileView{};
}

}  // namespace plat
