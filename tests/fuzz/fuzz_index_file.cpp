// Opens an index file made of the fuzzed bytes and works on it: the integrity
// checker over the raw bytes, then the engine walking, finding, inserting and
// removing, committing and reopening. Every bad value must end in the
// critical error screen (here: ProgramExited), never in a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/check.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "platform/dosfs.h"
#include "platform/headless.h"
#include "support/screen_loop.h"

namespace {

std::filesystem::path WorkDirectory() {
    static std::filesystem::path dir = [] {
        // A memory file system where there is one: commits force files to disk.
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto d = base / ("tendril-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Set once the checker has found the opened index sound: from then on no
// operation may end in the critical error screen.
bool soundAtOpen = false;

void Exercise(db::IndexFile& x, int keyLength, bool duplicates) {
    using namespace db;
    OpenIndexFile(x, "C:\\FUZZ.DX", keyLength, duplicates);
    if (!DbOk) return;
    FileReport before;
    CheckOpenIndex(x, before);
    soundAtOpen = before.faults.empty();
    int32_t d = 0;
    std::string key;
    std::vector<std::pair<std::string, int32_t>> seen;
    for (int i = 0; i < 3000; ++i) {
        NextEntry(x, d, key);
        if (!DbOk) break;
        if (seen.size() < 64) seen.emplace_back(key, d);
    }
    for (int i = 0; i < 100; ++i) {
        PreviousEntry(x, d, key);
        if (!DbOk) break;
    }
    for (auto& [k, ref] : seen) {
        std::string probe = k;
        FindKeyAtLeast(x, d, probe);
        NextEntry(x, d, probe);
    }
    int64_t inserted = 0, removed = 0;
    bool lost = false;
    for (int i = 0; i < 60; ++i) {
        std::string k = "F" + std::to_string(i * 7919 % 1000);
        int32_t ref = i;
        InsertKey(x, ref, k);
        inserted += DbOk ? 1 : 0;
    }
    for (auto& [k, ref] : seen) {
        std::string victim = k;
        int32_t r = ref;
        RemoveKey(x, r, victim);
        removed += DbOk ? 1 : 0;
        lost = lost || !DbOk;  // an entry the walk read must still be there
    }
    CommitIndexFile(x);
    for (int i = 0; i < 30; ++i) {
        std::string k = "F" + std::to_string(i * 7919 % 1000);
        int32_t ref = i;
        RemoveKey(x, ref, k);
        removed += DbOk ? 1 : 0;
    }
    // Inserts and removals on an index the checker found sound keep it sound
    // and hold exactly the entries they leave.
    FileReport after;
    CheckOpenIndex(x, after);
    if (soundAtOpen) {
        if (!after.faults.empty()) {
            std::fprintf(stderr, "a sound index became faulty: %s\n", after.faults.front().c_str());
            std::abort();
        }
        if (lost) {
            std::fprintf(stderr, "an entry read from a sound index could not be removed\n");
            std::abort();
        }
        if (after.entries != before.entries + inserted - removed) {
            std::fprintf(stderr, "entries: %lld, expected %lld\n", static_cast<long long>(after.entries),
                         static_cast<long long>(before.entries + inserted - removed));
            std::abort();
        }
    }
    CloseIndexFile(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::InstallHeadless();  // afresh, so that console text does not pile up
    plat::SetDriveC(WorkDirectory().string());
    std::vector<uint8_t> bytes(data, data + size);

    // The checker reads the raw bytes first.
    int keyLength = 16;
    bool duplicates = false;
    if (size >= 14) {
        int recordSize = data[12] | data[13] << 8;
        if (recordSize == db::PageSize(50)) keyLength = 50;
        duplicates = (keyLength == 50);  // as the name index of a book
        db::HeaderValues header;
        db::FileReport report;
        if (db::ReadHeaderValues(bytes, recordSize, header, report))
            db::CheckIndex(db::ImageSource(bytes, recordSize), header, keyLength, duplicates, report);
    }

    {
        std::ofstream out(WorkDirectory() / "FUZZ.DX", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    db::ResetEngine();
    db::InitEngine();
    db::IndexFile x;
    soundAtOpen = false;
    try {
        testing_support::AsInTheScreenLoop([&] { Exercise(x, keyLength, duplicates); });
    } catch (const plat::ProgramExited&) {
        if (soundAtOpen) {
            std::fprintf(stderr, "a sound index ended in the critical error screen\n");
            std::abort();
        }
        // The critical error screen ended the run: what bad bytes must do.
        if (x.file >= 0) plat::DosClose(x.file);
    }
    return 0;
}
