/*
 * Loads the headers of the four files, walks both index trees and then takes the references found
 * in the name index as the list of live plants. From those plants it follows the text chains,
 * marking records and blocks in two in-use maps, and at the end it holds the maps against the free
 * chains. The order matters: the trees must be sound before their references are used, and the
 * maps complete before the free chains are judged. Findings gather as text lines in one report
 * handed from step to step.
 */
#include "book/book_check.h"

#include <cstdint>

#include "book/book.h"
#include "book/records.h"
#include "db/check.h"
#include "db/stored_file.h"
#include "platform/dosfs.h"

namespace {


// stored points into the StoredBook of CheckBook, which must outlive this record. ok stays false
// when the file could not be opened or its header did not read.
struct LoadedFile {
    db::StoredFile* stored = nullptr;
    db::HeaderValues header;
    db::FileReport report;
    bool ok = false;
};

void Load(db::StoredBook& book, int i, LoadedFile& f, BookCheckReport& out) {
    const char* name = db::kBookFiles[i].name;
    f.stored = &book.files[i];
    if (book.opened[i] != plat::kDosOk) {
        out.Faults.push_back(std::string(name) + ": cannot be read: " + plat::DosErrorReason(book.opened[i]));
        return;
    }
    f.ok = db::ReadStoredHeader(*f.stored, f.header, f.report);
    for (const std::string& fault : f.report.faults) out.Faults.push_back(std::string(name) + ": " + fault);
    // CheckTree adds to this same report and copies its faults out again, so header faults left
    // here would be listed twice.
    f.report.faults.clear();
}

void CheckTree(LoadedFile& f, const char* name, int keyLength, bool duplicates, BookCheckReport& out) {
    if (!f.ok) return;
    db::CheckIndex(db::StoredSource(*f.stored), f.header, keyLength, duplicates, f.report);
    for (const std::string& fault : f.report.faults) out.Faults.push_back(std::string(name) + ": " + fault);
}

// The keys of an index in order, read from its pages (the walk of CheckIndex
// gives the references only).
void CheckSentinels(const db::FileReport& r, const char* name, BookCheckReport& out) {
    // CreateBookAt stores the low sentinel with reference 0 and the high one with EndOfChain, so
    // these two must stand first and last.
    if (r.entryRefs.size() < 2 || r.entryRefs.front() != 0 || r.entryRefs.back() != EndOfChain)
        out.Faults.push_back(std::string(name) + ": the sentinels are missing");
}

void CheckChain(int32_t head, int32_t owner, LoadedFile& text, std::vector<bool>& used, BookCheckReport& out) {
    auto source = db::StoredSource(*text.stored);
    int32_t at = head;
    std::vector<uint8_t> bytes;
    for (int steps = 0; at != EndOfChain; ++steps) {
        std::string where = "plant " + std::to_string(owner) + " text block " + std::to_string(at);
        // The range tests come before used[at], which they keep inside the map. Since used is
        // shared by the whole book, it catches loops as well as blocks claimed by two texts: in 5,
        // 9, 5 the second 5 is already marked.
        if (steps >= kChainBlockLimit || at < 1 || at >= text.header.RecordTotal || used[at]) {
            out.Faults.push_back(where + ": outside the file, used twice or a chain too long");
            return;
        }
        used[at] = true;
        ++out.TextBlocks;
        source(at, bytes);
        BlockImage image{};
        std::copy(bytes.begin(), bytes.begin() + kTextBlockSize, image.begin());
        TextBlock block = TextBlockFromImage(image);
        // A wrong owner is noted but the walk goes on, so the rest of the chain is still marked as
        // in use.
        if (block.OwnerPlant != owner) out.Faults.push_back(where + ": owned by " + std::to_string(block.OwnerPlant));
        if (block.NextBlock == EndOfChain && (block.Chunk.empty() || block.Chunk.back() != 26))
            out.Faults.push_back(where + ": the last block does not end the text");
        at = block.NextBlock;
    }
}

void CheckDataFreeChain(LoadedFile& f, const char* name, const std::vector<bool>& used, BookCheckReport& out) {
    db::FileReport chain;
    db::CheckFreeChain(db::StoredSource(*f.stored), f.header, used, chain);
    for (const std::string& fault : chain.faults) out.Faults.push_back(std::string(name) + ": " + fault);
    int reached = 0;
    for (size_t i = 1; i < used.size(); ++i) reached += used[i] ? 1 : 0;
    // Record 0 is the header and is left out. With 10 records, 6 reached and 2 free, 10 - 1 - 6 -
    // 2 leaves 1 unreached.
    out.UnreachedRecords += f.header.RecordTotal - 1 - reached - chain.freeLength;
}

}  // namespace

namespace {

void CheckLoaded(LoadedFile& primary, LoadedFile& text, LoadedFile& categories, LoadedFile& names,
                 BookCheckReport& out) {
    CheckTree(categories, "TENDRIL.DX1", kCategoryKeyLength, false, out);
    CheckTree(names, "TENDRIL.DX2", kNameKeyLength, true, out);
    // A fault so far ends the check here, because the steps below index by the references and
    // record totals just read.
    if (!out.Faults.empty() || !primary.ok || !text.ok) return;
    CheckSentinels(categories.report, "TENDRIL.DX1", out);
    CheckSentinels(names.report, "TENDRIL.DX2", out);

    std::vector<bool> livePlants(static_cast<size_t>(primary.header.RecordTotal), false);
    std::vector<bool> usedBlocks(static_cast<size_t>(text.header.RecordTotal), false);
    // Record 1 holds the book's own data; marking it keeps it from counting as unreached.
    if (primary.header.RecordTotal < 2) out.Faults.push_back("TENDRIL.DB1: the book header record is missing");
    else livePlants[1] = true;
    auto source = db::StoredSource(*primary.stored);
    const std::vector<int32_t>& refs = names.report.entryRefs;
    // The first and last entries are the sentinels. With fewer than three entries the loop does
    // not run.
    for (size_t i = 1; i + 1 < refs.size(); ++i) {
        int32_t r = refs[i];
        std::vector<uint8_t> bytes;
        // Equal names are allowed in this index, but two entries for one record are not;
        // livePlants tells them apart.
        if (r < 2 || r >= primary.header.RecordTotal || livePlants[r] || !source(r, bytes)) {
            out.Faults.push_back("TENDRIL.DX2: entry leads to record " + std::to_string(r) +
                                 ", which is no plant record or is named twice");
            continue;
        }
        livePlants[r] = true;
        ++out.Plants;
        RecordImage image{};
        std::copy(bytes.begin(), bytes.begin() + kPlantRecordSize, image.begin());
        PlantRecord p = PlantRecordFromImage(image, true);
        if (p.ReferenceHead > 0) CheckChain(p.ReferenceHead, r, text, usedBlocks, out);
        if (p.WorkTaskHead > 0) CheckChain(p.WorkTaskHead, r, text, usedBlocks, out);
    }
    CheckDataFreeChain(primary, "TENDRIL.DB1", livePlants, out);
    CheckDataFreeChain(text, "TENDRIL.DB2", usedBlocks, out);
}

}  // namespace

BookCheckReport CheckBook(const std::string& path) {
    BookCheckReport out;
    db::StoredBook book;
    db::OpenStoredBook(path, book);
    LoadedFile files[4];
    for (int i = 0; i < 4; ++i) Load(book, i, files[i], out);
    CheckLoaded(files[0], files[1], files[2], files[3], out);
    // The entries of files point into book, so it is closed only after the last check.
    db::CloseStoredBook(book);
    return out;
}
