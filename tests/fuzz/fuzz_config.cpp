// Feeds arbitrary bytes to the configuration reader as TENDRIL.CFG. A file
// shorter than one record must end in the critical file error screen; any
// other must load into settings within their limits that save and load back
// unchanged.
#include <cstdint>
#include <string>

#include "common/config.h"
#include "fuzz_home_support.h"
#include "support/screen_loop.h"

namespace {

// Compares field by field and stops at the first difference; a field added to ConfigRecord is not
// compared until it is named here.
bool SameSettings(const ConfigRecord& a, const ConfigRecord& b) {
    if (a.PointerChar != b.PointerChar || a.CursorStart != b.CursorStart ||
        a.CursorEnd != b.CursorEnd || a.BeeperTone != b.BeeperTone || a.HelpBox != b.HelpBox ||
        a.WorkListMonth != b.WorkListMonth || a.PrinterCode != b.PrinterCode ||
        a.WorkingPlant != b.WorkingPlant || a.FormFeed != b.FormFeed)
        return false;
    for (int e = 0; e < kBookListEntries; ++e)
        if (a.Books[e].Status != b.Books[e].Status ||
            a.Books[e].DirectoryName != b.Books[e].DirectoryName || a.Books[e].Title != b.Books[e].Title)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_home::Require;
    plat::HeadlessBackend& backend = fuzz_home::Start();
    ResetConfig();
    fuzz_home::PutFile(kConfigFileName, data, size);
    try {
        testing_support::AsInTheScreenLoop([] { LoadConfiguration(); });
    } catch (const plat::ProgramExited& exited) {
        Require(size < kConfigRecordSize, "a whole record ends the program");
        Require(exited.code == plat::kExitFailed, "exit code 1");
        Require(backend.Console().find("Can not open or find file: TENDRIL.CFG") != std::string::npos,
                "critical file error screen names TENDRIL.CFG");
        return 0;
    }
    Require(size >= kConfigRecordSize, "a short file is refused");
    Require(Config.PrinterCode.size() <= kPrinterCodeMax, "printer code within 30");
    Require(Config.PrinterCode.empty() || Config.PrinterCode.back() != ' ', "no trailing blank");
    Require(Config.WorkListMonth >= 1 && Config.WorkListMonth <= 12, "month within the year");
    for (const BookListEntry& entry : Config.Books)
        Require(entry.DirectoryName.size() <= kBookDirectoryMax && entry.Title.size() <= kBookTitleMax,
                "book list strings within their lengths");
    ConfigRecord loaded = Config;
    Require(SaveConfiguration() == 0, "save succeeds");
    ResetConfig();
    LoadConfiguration();
    Require(SameSettings(loaded, Config), "save and load keep every setting");
    return 0;
}
