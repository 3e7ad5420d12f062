// Opening a book whose files were damaged, then walking and reading all its
// plants and categories. The input is a list of patches applied to a small
// valid book (set, flip or cut a byte of one of its five files); bad bytes
// must end in the engine's or the book's error screen, never in a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/dosfs.h"
#include "platform/headless.h"
#include "support/scratch_book.h"
#include "support/screen_loop.h"

namespace {

const char* const kFiles[] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2", "TENDRIL.TAG"};
constexpr int kFileCount = 5;

std::string directory;
std::vector<uint8_t> templateBytes[kFileCount];

std::vector<uint8_t> ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AddSample(const std::string& name, const std::string& category, int lines) {
    PlantRecord p;
    p.PlantName = name;
    p.Description = "Sample plant " + name;
    p.Zone = "4-8";
    p.Categories[0] = category;
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i) text.push_back("Line " + std::to_string(i) + " about " + name);
    int32_t r = AddPlant(1, p, MakeTexts(text, {"Jan: plan", "Feb:", "Mar: sow"}));
    TagPlant(r, name);
}

void MakeTemplate() {
    directory = testing_support::MakeTempDirectory("fuzz-book");
    testing_support::MakeScratchBook(directory, "Fuzz Book");
    int32_t first = 0;
    OpenBook(1, first);
    AddSample("Aster", "Perennial", 3);
    AddSample("Basil", "herbs", 30);
    AddSample("Crocus", "bulbs", 0);
    CloseBook(1);
    for (int f = 0; f < kFileCount; ++f) templateBytes[f] = ReadHostFile(directory + "/" + kFiles[f]);
}

void ApplyPatches(const uint8_t* data, size_t size, std::vector<uint8_t> (&files)[kFileCount]) {
    for (size_t i = 0; i + 4 <= size; i += 4) {
        std::vector<uint8_t>& f = files[data[i] % kFileCount];
        int op = (data[i] / kFileCount) % 3;
        uint32_t offset = data[i + 1] | data[i + 2] << 8 | (data[i] & 0xC0u) << 10;
        if (f.empty()) continue;
        size_t at = offset % f.size();
        if (op == 0) f[at] = data[i + 3];
        if (op == 1) f[at] ^= data[i + 3];
        if (op == 2) f.resize(at);
    }
}

// Ends a run that a fatal screen cut short: closes what it left open.
void Abandon() {
    for (BookSlotRecord& s : BookSlot)
        for (plat::DosHandle h : {s.Primary.file, s.Text.file, s.Categories.file, s.Names.file})
            if (h >= 0) plat::DosClose(h);
    ResetBookState();
    db::ResetEngine();
    db::InitEngine();
}

// Returns the number of plants the book said it holds.
int32_t WalkBook() {
    int32_t first = 0;
    BookSlot[1].Path = "C:\\";
    OpenBook(1, first);
    int32_t count = PlantCount();
    int32_t r = 0;
    std::string name;
    FirstPlant(r, name);
    for (int32_t i = 0; i < count + 2 && i < 64; ++i) {
        PlantRecord p;
        if (r > 0 && r != EndOfChain) ReadPlant(p, r);
        StepPlant(i % 3 == 0 ? kStepBackward : kStepForward, r, name);
    }
    LocatePlant("Basil", 3);
    std::string c = "h";
    FindCategory(c);
    std::string next;
    StepCategory(next, kStepForward, c);
    StepCategory(next, kStepBackward, c);
    CategoryListEmpty();
    for (const PlantListEntry& e : TagList.Entries) IsTagged(e.RecordNumber);
    CloseBook(1);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        plat::InstallHeadless();
        MakeTemplate();
        ready = true;
    }
    std::vector<uint8_t> files[kFileCount];
    for (int f = 0; f < kFileCount; ++f) files[f] = templateBytes[f];
    ApplyPatches(data, size, files);
    bool intact = true;
    for (int f = 0; f < kFileCount; ++f) intact = intact && files[f] == templateBytes[f];
    for (int f = 0; f < kFileCount; ++f) WriteHostFile(directory + "/" + kFiles[f], files[f]);
    try {
        int32_t count = 0;
        testing_support::AsInTheScreenLoop([&] { count = WalkBook(); });
        // Patches that changed nothing leave the book of three plants.
        if (intact && count != 3) std::abort();
    } catch (const plat::ProgramExited&) {
        if (intact) std::abort();  // an undamaged book never ends in an error screen
        Abandon();  // an error screen ended the program, as it should
    } catch (const plat::ScriptExhausted&) {
        if (intact) std::abort();
        Abandon();
    }
    return 0;
}
