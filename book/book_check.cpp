#include "book/book_check.h"

#include <cstdint>

#include "book/book.h"
#include "book/records.h"
#include "db/check.h"
#include "platform/dosfs.h"

namespace {

constexpr int kChainLimit = 1000;

// A file that opens is checked with what could be read of it; rc says why
// one could not be.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int& rc) {
    rc = plat::DosReadWholeFile(path, bytes);
    return rc == plat::kDosOk || rc == plat::kDosReadFault;
}

struct LoadedFile {
    std::vector<uint8_t> image;
    db::HeaderValues header;
    db::FileReport report;
    bool ok = false;
};

void Load(const std::string& path, const char* name, int unit, LoadedFile& f, BookCheckReport& out) {
    int rc = plat::kDosOk;
    if (!ReadWholeFile(path + name, f.image, rc)) {
        out.Faults.push_back(std::string(name) + ": cannot be read: " + plat::DosErrorReason(rc));
        return;
    }
    // A commit cut short after its journal was complete is checked as the
    // next open will complete it.
    db::ApplyJournal(path + name, unit, f.image, f.report);
    f.ok = db::ReadHeaderValues(f.image, unit, f.header, f.report);
    for (const std::string& fault : f.report.faults) out.Faults.push_back(std::string(name) + ": " + fault);
    f.report.faults.clear();
}

void CheckTree(LoadedFile& f, const char* name, int keyLength, bool duplicates, BookCheckReport& out) {
    if (!f.ok) return;
    db::CheckIndex(db::ImageSource(f.image, db::PageSize(keyLength)), f.header, keyLength, duplicates, f.report);
    for (const std::string& fault : f.report.faults) out.Faults.push_back(std::string(name) + ": " + fault);
}

// The keys of an index in order, read from its pages (the walk of CheckIndex
// gives the references only).
void CheckSentinels(const db::FileReport& r, const char* name, BookCheckReport& out) {
    if (r.entryRefs.size() < 2 || r.entryRefs.front() != 0 || r.entryRefs.back() != EndOfChain)
        out.Faults.push_back(std::string(name) + ": the sentinels are missing");
}

void CheckChain(int32_t head, int32_t owner, LoadedFile& text, std::vector<bool>& used, BookCheckReport& out) {
    auto source = db::ImageSource(text.image, kTextBlockSize);
    int32_t at = head;
    std::vector<uint8_t> bytes;
    for (int steps = 0; at != EndOfChain; ++steps) {
        std::string where = "plant " + std::to_string(owner) + " text block " + std::to_string(at);
        if (steps >= kChainLimit || at < 1 || at >= text.header.RecordTotal || used[at]) {
            out.Faults.push_back(where + ": outside the file, used twice or a chain too long");
            return;
        }
        used[at] = true;
        ++out.TextBlocks;
        source(at, bytes);
        BlockImage image{};
        std::copy(bytes.begin(), bytes.begin() + kTextBlockSize, image.begin());
        TextBlock block = TextBlockFromImage(image);
        if (block.OwnerPlant != owner) out.Faults.push_back(where + ": owned by " + std::to_string(block.OwnerPlant));
        if (block.NextBlock == EndOfChain && (block.Chunk.empty() || block.Chunk.back() != 26))
            out.Faults.push_back(where + ": the last block does not end the text");
        at = block.NextBlock;
    }
}

void CheckDataFreeChain(LoadedFile& f, const char* name, const std::vector<bool>& used, BookCheckReport& out) {
    db::FileReport chain;
    db::CheckFreeChain(db::ImageSource(f.image, f.header.RecordSize), f.header, used, chain);
    for (const std::string& fault : chain.faults) out.Faults.push_back(std::string(name) + ": " + fault);
    int reached = 0;
    for (size_t i = 1; i < used.size(); ++i) reached += used[i] ? 1 : 0;
    out.UnreachedRecords += f.header.RecordTotal - 1 - reached - chain.freeLength;
}

}  // namespace

BookCheckReport CheckBook(const std::string& path) {
    BookCheckReport out;
    LoadedFile primary, text, categories, names;
    Load(path, "TENDRIL.DB1", kPlantRecordSize, primary, out);
    Load(path, "TENDRIL.DB2", kTextBlockSize, text, out);
    Load(path, "TENDRIL.DX1", db::PageSize(kCategoryKeyLength), categories, out);
    Load(path, "TENDRIL.DX2", db::PageSize(kNameKeyLength), names, out);
    CheckTree(categories, "TENDRIL.DX1", kCategoryKeyLength, false, out);
    CheckTree(names, "TENDRIL.DX2", kNameKeyLength, true, out);
    if (!out.Faults.empty() || !primary.ok || !text.ok) return out;
    CheckSentinels(categories.report, "TENDRIL.DX1", out);
    CheckSentinels(names.report, "TENDRIL.DX2", out);

    std::vector<bool> livePlants(static_cast<size_t>(primary.header.RecordTotal), false);
    std::vector<bool> usedBlocks(static_cast<size_t>(text.header.RecordTotal), false);
    if (primary.header.RecordTotal < 2) out.Faults.push_back("TENDRIL.DB1: the book header record is missing");
    else livePlants[1] = true;
    auto source = db::ImageSource(primary.image, kPlantRecordSize);
    const std::vector<int32_t>& refs = names.report.entryRefs;
    for (size_t i = 1; i + 1 < refs.size(); ++i) {
        int32_t r = refs[i];
        std::vector<uint8_t> bytes;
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
    return out;
}
