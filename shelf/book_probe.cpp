#include "shelf/book_probe.h"

#include <algorithm>
#include <cstdint>

#include "book/book_repair.h"
#include "book/records.h"
#include "db/check.h"
#include "db/index_file.h"
#include "db/stored_file.h"
#include "platform/dosfs.h"

namespace {

void Fault(std::vector<std::string>& out, const char* name, const std::string& text) {
    out.push_back(std::string(name) + ": " + text);
}

// The header of one file, as the open reads it: a last record cut short is
// what the open cuts off, so it is no fault here either.
bool ProbeHeader(db::StoredBook& book, int i, db::HeaderValues& header, std::vector<std::string>& out) {
    const char* name = db::kBookFiles[i].name;
    if (book.opened[i] != plat::kDosOk) {
        Fault(out, name, "cannot be opened");
        return false;
    }
    db::FileReport report;
    bool read = db::ReadStoredHeader(book.files[i], header, report);
    if (read && header.RecordTotal < 1) report.faults.push_back("no header record");
    for (const std::string& text : report.faults) Fault(out, name, text);
    return read && report.faults.empty();
}

}  // namespace

std::vector<std::string> BookOpenFaults(const std::string& path) {
    std::vector<std::string> out;
    db::StoredBook book;
    db::OpenStoredBook(path, book);
    db::HeaderValues headers[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = ProbeHeader(book, i, headers[i], out) && ok;
    if (ok) {
        for (int i = 0; i < 2; ++i) {
            db::FileReport chain;
            db::CheckFreeChain(db::StoredSource(book.files[i]), headers[i], {}, chain);
            for (const std::string& t : chain.faults) Fault(out, db::kBookFiles[i].name, t);
        }
        db::FileReport categoryTree, nameTree;
        db::CheckIndex(db::StoredSource(book.files[2]), headers[2], kCategoryKeyLength, false, categoryTree);
        db::CheckIndex(db::StoredSource(book.files[3]), headers[3], kNameKeyLength, true, nameTree);
        for (const std::string& t : categoryTree.faults) Fault(out, "TENDRIL.DX1", t);
        for (const std::string& t : nameTree.faults) Fault(out, "TENDRIL.DX2", t);
        for (const db::FileReport* r : {&categoryTree, &nameTree}) {
            const std::vector<int32_t>& refs = r->entryRefs;
            if (refs.size() < 2 || refs.front() != 0 || refs.back() != EndOfChain)
                Fault(out, r == &nameTree ? "TENDRIL.DX2" : "TENDRIL.DX1", "the sentinels are missing");
        }
        const db::HeaderValues& primary = headers[0];
        if (primary.RecordTotal < 2) Fault(out, "TENDRIL.DB1", "the book header record is missing");
        const std::vector<int32_t>& refs = nameTree.entryRefs;
        int32_t outside = 0;
        for (size_t i = 1; i + 1 < refs.size() && outside == 0; ++i)
            if (refs[i] < kFirstPlantRecord || refs[i] >= primary.RecordTotal) outside = refs[i];
        // The open's rule: a name index leading outside the plants, or (with
        // no other fault) one that misses plants, unless a move of all plants
        // was cut short while the book was emptied: the open gives those back.
        int64_t named = refs.size() >= 2 ? static_cast<int64_t>(refs.size()) - 2 : 0;
        int64_t plants = EmptyingCutShort(path) ? named : static_cast<int64_t>(primary.RecordTotal) - primary.FreeCount - 2;
        std::string damage = NameIndexDamage(named, plants, outside, primary.RecordTotal);
        if (!damage.empty() && (outside != 0 || out.empty())) out.push_back(damage);
    }
    db::CloseStoredBook(book);
    return out;
}
