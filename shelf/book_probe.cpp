#include "shelf/book_probe.h"

#include <algorithm>
#include <cstdint>

#include "book/records.h"
#include "db/check.h"
#include "db/index_file.h"
#include "db/journal.h"
#include "platform/dosfs.h"

namespace {

// One engine file, read a record at a time; or whole, with the journal a
// commit cut short left beside it applied, as the next open applies it.
struct ProbedFile {
    plat::DosHandle handle = -1;
    int64_t size = 0;
    int unit = 0;
    db::HeaderValues header;
    bool ok = false;
    bool whole = false;
    std::vector<uint8_t> image;
};

void Fault(std::vector<std::string>& out, const char* name, const std::string& text) {
    out.push_back(std::string(name) + ": " + text);
}

db::RecordSource SourceOf(ProbedFile& f) {
    if (f.whole) return db::ImageSource(f.image, f.unit);
    return [&f](int32_t n, std::vector<uint8_t>& bytes) {
        if (n < 0 || static_cast<int64_t>(n + 1) * f.unit > f.size) return false;
        int64_t at = 0;
        if (plat::DosSeek(f.handle, static_cast<int64_t>(n) * f.unit, plat::DosSeekFrom::Start, at) != plat::kDosOk)
            return false;
        bytes.assign(static_cast<size_t>(f.unit), 0);
        uint32_t done = 0;
        return plat::DosRead(f.handle, bytes.data(), static_cast<uint32_t>(f.unit), done) == plat::kDosOk &&
               done == static_cast<uint32_t>(f.unit);
    };
}

// Opens the file and reads its header; false (with the fault) when the
// engine could not open it.
bool OpenProbe(const std::string& path, const char* name, int unit, ProbedFile& f, std::vector<std::string>& out) {
    f.unit = unit;
    if (plat::DosOpen(path + name, plat::DosOpenMode::Read, f.handle) != plat::kDosOk) {
        f.handle = -1;
        Fault(out, name, "cannot be opened");
        return false;
    }
    plat::DosFileSize(f.handle, f.size);
    db::FileReport report;
    std::vector<uint8_t> image;
    if (plat::DosFileExists(db::JournalName(path + name))) {
        f.image.assign(static_cast<size_t>(f.size), 0);
        uint32_t done = 0;
        plat::DosRead(f.handle, f.image.data(), static_cast<uint32_t>(f.image.size()), done);
        f.image.resize(done);
        db::ApplyJournal(path + name, unit, f.image, report);
        f.size = static_cast<int64_t>(f.image.size());
        f.whole = true;
        image.assign(f.image.begin(), f.image.begin() + std::min<int64_t>(f.size, unit));
    } else if (f.size >= unit) {
        SourceOf(f)(0, image);
    } else {
        image.assign(static_cast<size_t>(f.size), 0);
        uint32_t done = 0;
        plat::DosRead(f.handle, image.data(), static_cast<uint32_t>(image.size()), done);
    }
    int32_t records = static_cast<int32_t>(f.size / unit);
    bool read = db::ReadHeaderValues(image, unit, f.header, report);
    f.header.RecordTotal = records;
    if (read && f.size % unit != 0) report.faults.push_back("file length not whole records");
    if (read && records < 1) report.faults.push_back("no header record");
    for (const std::string& text : report.faults) Fault(out, name, text);
    f.ok = read && report.faults.empty();
    return f.ok;
}

void CloseProbe(ProbedFile& f) {
    if (f.handle >= 0) plat::DosClose(f.handle);
    f.handle = -1;
}

}  // namespace

std::vector<std::string> BookOpenFaults(const std::string& path) {
    std::vector<std::string> out;
    ProbedFile primary, text, categories, names;
    const int categoryPage = db::PageSize(kCategoryKeyLength), namePage = db::PageSize(kNameKeyLength);
    bool ok = OpenProbe(path, "TENDRIL.DB1", kPlantRecordSize, primary, out);
    ok = OpenProbe(path, "TENDRIL.DB2", kTextBlockSize, text, out) && ok;
    ok = OpenProbe(path, "TENDRIL.DX1", categoryPage, categories, out) && ok;
    ok = OpenProbe(path, "TENDRIL.DX2", namePage, names, out) && ok;
    if (ok) {
        for (ProbedFile* f : {&primary, &text}) {
            db::FileReport chain;
            db::CheckFreeChain(SourceOf(*f), f->header, {}, chain);
            for (const std::string& t : chain.faults) Fault(out, f == &primary ? "TENDRIL.DB1" : "TENDRIL.DB2", t);
        }
        db::FileReport categoryTree, nameTree;
        db::CheckIndex(SourceOf(categories), categories.header, kCategoryKeyLength, false, categoryTree);
        db::CheckIndex(SourceOf(names), names.header, kNameKeyLength, true, nameTree);
        for (const std::string& t : categoryTree.faults) Fault(out, "TENDRIL.DX1", t);
        for (const std::string& t : nameTree.faults) Fault(out, "TENDRIL.DX2", t);
        for (const db::FileReport* r : {&categoryTree, &nameTree}) {
            const std::vector<int32_t>& refs = r->entryRefs;
            if (refs.size() < 2 || refs.front() != 0 || refs.back() != EndOfChain)
                Fault(out, r == &nameTree ? "TENDRIL.DX2" : "TENDRIL.DX1", "the sentinels are missing");
        }
        if (primary.header.RecordTotal < 2) Fault(out, "TENDRIL.DB1", "the book header record is missing");
        const std::vector<int32_t>& refs = nameTree.entryRefs;
        for (size_t i = 1; i + 1 < refs.size(); ++i)
            if (refs[i] < 2 || refs[i] >= primary.header.RecordTotal) {
                Fault(out, "TENDRIL.DX2", "an entry leads to record " + std::to_string(refs[i]) + ", outside the plants");
                break;
            }
    }
    for (ProbedFile* f : {&primary, &text, &categories, &names}) CloseProbe(*f);
    return out;
}
