// The Tag List file as read from disk: any bytes, any length. The list read
// from them must survive tagging and untagging and write back as it reads.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "book/plant_lists.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool installed = false;
    if (!installed) {
        plat::InstallHeadless();
        installed = true;
    }
    ResetPlantLists();
    TagListFromImage(data, size);
    std::vector<uint8_t> image = TagListImage();
    TagListRecord first = TagList;
    TagListFromImage(image.data(), image.size());
    for (int i = 0; i < kTagListSize; ++i)
        if (TagList.Entries[i].RecordNumber != first.Entries[i].RecordNumber ||
            TagList.Entries[i].Name != first.Entries[i].Name)
            std::abort();
    // Tag and untag the plants the file names, and a few others.
    for (size_t i = 0; i + 4 < size && i < 64; i += 5) {
        int32_t r = static_cast<int32_t>(data[i] | data[i + 1] << 8);
        try {
            if (data[i + 2] & 1)
                TagPlant(r, "Fuzzed");
            else
                UntagPlant(r);
        } catch (const plat::ScriptExhausted&) {
            // "Tag List is full" waits for a key that no script gives.
        }
    }
    if (TaggedCount() > kTagListSize) std::abort();
    return 0;
}
