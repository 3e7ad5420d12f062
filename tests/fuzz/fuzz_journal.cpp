// The commit journal found beside a data file at open: any bytes, either as
// they stand or as the records of a well-formed journal (so that its
// checksum holds and the records are applied), perhaps with one byte changed
// afterwards. The open must end in the
// file opened or in the critical error screen, never in a crash; an opened
// file keeps every record the journal did not name, holds those it named
// with the journal's bytes, and no journal is left (but one of another
// record size, which is not this file's).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "db/engine.h"
#include "db/journal.h"
#include "db/record_file.h"
#include "platform/byte_layout.h"
#include "platform/dosfs.h"
#include "platform/headless.h"
#include "support/screen_loop.h"

namespace {

constexpr int kUnit = 20;
constexpr int kRecords = 6;  // the header and five records

void WriteHost(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tendril-fuzz-journal-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    plat::HeadlessBackend& term = plat::InstallHeadless();
    plat::SetDriveC(dir.string());
    db::ResetEngine();
    db::InitEngine();

    // The data file: a header and five records of bytes 1 to 5.
    std::vector<uint8_t> file(kUnit * kRecords, 0);
    PutInt32(file.data(), -1);
    PutUint16(file.data() + 12, kUnit);
    for (int n = 1; n < kRecords; ++n) std::fill(file.begin() + n * kUnit, file.begin() + (n + 1) * kUnit, n);
    WriteHost(dir / "DATA.DB2", file);

    std::map<int32_t, std::vector<uint8_t>> named;  // what a well-formed journal names
    bool wellFormed = size > 0 && (data[0] & 1);
    if (wellFormed) {
        std::vector<std::vector<uint8_t>> bytes;
        std::vector<db::JournalRecord> records;
        for (size_t at = 1; at + 2 <= size && records.size() < 16; at += 2) {
            int32_t n = static_cast<int8_t>(data[at]);  // -128 to 127: some out of range
            std::vector<uint8_t> record(kUnit, data[at + 1]);
            if (n == 0) {  // a header record keeps the header's values
                std::copy(file.begin(), file.begin() + 14, record.begin());
                std::fill(record.begin() + 14, record.end(), 0);
            }
            bytes.push_back(record);
            named[n] = record;
        }
        for (const auto& [n, record] : named) records.push_back({n, record.data()});
        if (!db::WriteJournal("C:\\DATA.DB2", kUnit, records)) std::abort();
        if (data[0] & 2) {  // one byte changed after the journal was written: not to be used
            std::vector<uint8_t> journal = ReadHost(dir / "DATA.DB2.JNL");
            journal[data[0] % journal.size()] ^= 0x10;
            WriteHost(dir / "DATA.DB2.JNL", journal);
            named.clear();
            wellFormed = false;
        }
    } else {
        WriteHost(dir / "DATA.DB2.JNL", std::vector<uint8_t>(data, data + size));
    }

    // A journal of another record size is not this file's: it is left alone.
    bool foreign = db::ReadJournal("C:\\DATA.DB2", kUnit, nullptr) == db::JournalState::OtherUnit;
    db::RecordFile f;
    bool opened = false;
    try {
        testing_support::AsInTheScreenLoop([&] { db::OpenRecordFile(f, "C:\\DATA.DB2", kUnit); });
        opened = db::DbOk;
    } catch (const plat::ProgramExited&) {
        int16_t code = db::DbError;
        if (code != db::kDbDamagedFile && code != db::kDbReadFailed && code != db::kDbWriteFailed) std::abort();
        if (term.Console().find("Critical error has occured!") == std::string::npos) std::abort();
    }
    if (opened) {
        if (std::filesystem::exists(dir / "DATA.DB2.JNL") != foreign) std::abort();
        std::vector<uint8_t> record(kUnit);
        for (int32_t n = 1; n < db::RecordCount(f); ++n) {
            db::ReadRecord(f, n, record.data());
            auto it = named.find(n);
            if (it != named.end()) {
                if (record != it->second) std::abort();
            } else if (n < kRecords) {
                if (record != std::vector<uint8_t>(kUnit, static_cast<uint8_t>(n))) std::abort();
            }
        }
        db::CloseRecordFile(f);
    } else if (f.file >= 0) {
        plat::DosClose(f.file);
    }
    std::filesystem::remove(dir / "DATA.DB2.JNL");
    return 0;
}
