/*
 * Moves the settings between the global Config and a fixed-size file image. ConfigRecordImage and
 * ConfigRecordFromImage both place fields by the offsets in config_layout, so a change to one
 * needs the matching change in the other. LoadConfiguration ends the program when the file cannot
 * be read, while SaveConfiguration hands the error code back to its caller.
 */
#include "common/config.h"

#include <chrono>
#include <random>

#include "common/critical_errors.h"
#include "common/globals.h"
#include "platform/byte_layout.h"
#include "platform/dosfs.h"
#include "platform/platform.h"

ConfigRecord Config;

namespace {

namespace L = config_layout;

// DOS reports a typed-file read past the end as error 100.
constexpr int kReadPastEnd = 100;

// Undoes the padding of the printer code. A code that itself ends in blanks loses them too.
std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A small generator for the filler (xorshift32); its state never becomes 0.
uint8_t NextFillerByte(uint32_t& state) {
    // From a zero state the shifts below would yield zero for ever.
    if (state == 0) state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<uint8_t>(state % 255);
}

// A fresh seed for each run, so that the filler differs from save to save.
uint32_t FillerSeed() {
    std::random_device device;
    auto clock = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return device() ^ clock;
}

// LoadConfiguration relies on this not returning: it has no path of its own for going on after an
// error.
[[noreturn]] void StopStart(int dosError) { CriticalFileError(kConfigFileName, dosError); }

}  // namespace

ConfigImage ConfigRecordImage(const ConfigRecord& record, uint32_t& fillerState) {
    ConfigImage image{};
    image[L::PointerChar] = record.PointerChar;
    image[L::CursorStart] = record.CursorStart;
    image[L::CursorEnd] = record.CursorEnd;
    PutInt32(&image[L::BeeperTone], record.BeeperTone);
    image[L::HelpBox] = record.HelpBox ? 1 : 0;
    image[L::WorkListMonth] = record.WorkListMonth;
    std::string code = record.PrinterCode.substr(0, kPrinterCodeMax);
    code.resize(kPrinterCodeMax, ' ');
    PutString(&image[L::PrinterCode], kPrinterCodeMax, code);
    for (size_t i = 0; i < record.WorkingPlant.size(); ++i)
        image[L::WorkingPlant + i] = record.WorkingPlant[i];
    image[L::Reserved] = record.Reserved;
    for (int e = 0; e < kBookListEntries; ++e) {
        const BookListEntry& entry = record.Books[e];
        // Entry 2 starts at 283 + 2 * 41 = 365, with its title at 375. Each string takes one byte
        // more than its maximum length: 1 + 9 + 31 = 41.
        uint8_t* at = &image[L::Books + e * L::BookEntrySize];
        at[0] = entry.Status;
        PutString(at + 1, kBookDirectoryMax, entry.DirectoryName);
        PutString(at + 10, kBookTitleMax, entry.Title);
    }
    image[L::FormFeed] = record.FormFeed ? 1 : 0;
    // The filler runs from 2334 for 199 bytes and so ends exactly at the record size, 2533.
    for (size_t i = 0; i < L::FillerSize; ++i) image[L::Filler + i] = NextFillerByte(fillerState);
    return image;
}

bool ConfigRecordFromImage(const uint8_t* bytes, size_t size, ConfigRecord& record) {
    // This one check covers all the fixed offsets read below.
    if (size < kConfigRecordSize) return false;
    ConfigRecord r;
    r.PointerChar = bytes[L::PointerChar];
    r.CursorStart = bytes[L::CursorStart];
    r.CursorEnd = bytes[L::CursorEnd];
    r.BeeperTone = GetInt32(&bytes[L::BeeperTone]);
    r.HelpBox = bytes[L::HelpBox] != 0;
    // The month names a table entry everywhere it is used: one outside 1 to
    // 12 (a damaged file) is read as January rather than trusted.
    r.WorkListMonth = bytes[L::WorkListMonth];
    if (r.WorkListMonth < 1 || r.WorkListMonth > 12) r.WorkListMonth = 1;
    r.PrinterCode = WithoutTrailingBlanks(GetString(&bytes[L::PrinterCode], kPrinterCodeMax));
    for (size_t i = 0; i < r.WorkingPlant.size(); ++i) r.WorkingPlant[i] = bytes[L::WorkingPlant + i];
    r.Reserved = bytes[L::Reserved];
    for (int e = 0; e < kBookListEntries; ++e) {
        const uint8_t* at = &bytes[L::Books + e * L::BookEntrySize];
        r.Books[e].Status = at[0];
        r.Books[e].DirectoryName = GetString(at + 1, kBookDirectoryMax);
        r.Books[e].Title = GetString(at + 10, kBookTitleMax);
    }
    r.FormFeed = bytes[L::FormFeed] != 0;
    record = r;
    return true;
}

void LoadConfiguration() {
    plat::DosHandle handle = -1;
    int error = plat::DosOpen(HomePath + kConfigFileName, plat::DosOpenMode::Read, handle);
    if (error != plat::kDosOk) StopStart(error);
    ConfigImage image{};
    uint32_t done = 0;
    error = plat::DosRead(handle, image.data(), kConfigRecordSize, done);
    // A short read is not reported as an error by the call itself, so it is turned into one here.
    // A longer file is accepted and its excess ignored.
    if (error == plat::kDosOk && done < kConfigRecordSize) error = kReadPastEnd;
    if (error != plat::kDosOk) {
        // The handle is closed first because StopStart does not come back.
        plat::DosClose(handle);
        StopStart(error);
    }
    // The result needs no check: the image has the full record size, the only thing that could
    // make this fail.
    ConfigRecordFromImage(image.data(), image.size(), Config);
    if (StartOptions.Debug) plat::Current().ConsoleWrite("Configuration file loaded\n");
    plat::DosClose(handle);
}

int SaveConfiguration() {
    // Seeded at the first save only; later saves in the same run carry the generator on from where
    // it stopped.
    static uint32_t fillerState = FillerSeed();
    ConfigImage image = ConfigRecordImage(Config, fillerState);
    return plat::DosReplaceFile(HomePath + kConfigFileName, image.data(), kConfigRecordSize);
}

void ResetConfig() { Config = ConfigRecord{}; }
