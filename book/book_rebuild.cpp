/*
 * Rebuilds a book's two indexes from its plant records, under the directory lock. The log is first
 * settled into the data files, then a survey decides which plants and text blocks are whole, and
 * its maps and kept list drive what follows. New indexes are built in a stage directory and
 * renamed into place, and only then are the free chains remade from the same maps. A plant that
 * fails the survey is named in the report, and its record and blocks go to the free chains.
 */
#include "book/book_rebuild.h"

#include <algorithm>

#include "book/book.h"
#include "book/book_files.h"
#include "book/book_repair.h"
#include "book/records.h"
#include "book/text_chain.h"
#include "db/book_log.h"
#include "db/check.h"
#include "db/index_file.h"
#include "db/stored_file.h"
#include "platform/byte_layout.h"
#include "platform/dosfs.h"

namespace {

constexpr const char* kStageName = "TENDRIL.FIX";
// Positions in db::kBookFiles, which the log's files and the arrays of Survey share.
constexpr int kPrimary = 0, kText = 1, kCategories = 2, kNames = 3;

// The log's records of the two data files written in place, each file cut
// to its committed length and forced to disk, then the log deleted: its
// index pages must never reach the new indexes.
bool SettleLogIntoDataFiles(const std::string& path) {
    // The log is read with the record sizes of all four files, though only the two data files are
    // written below.
    int units[db::kLogFiles];
    for (int i = 0; i < db::kLogFiles; ++i) units[i] = db::kBookFiles[i].unit;
    db::LogView view;
    db::ReadBookLog(db::BookLogName(path), units, view);
    bool ok = true;
    for (int i = kPrimary; i <= kText && view.found; ++i) {
        const db::LoggedRecords& logged = view.files[i];
        plat::DosHandle h = -1;
        if (plat::DosOpen(path + db::kBookFiles[i].name, plat::DosOpenMode::ReadWrite, h) != plat::kDosOk) {
            ok = false;
            break;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(units[i]));
        // n is the record's number in the data file and at its place in the log. With a unit of
        // 100 bytes, record 3 is written at byte 300. A short read counts as a failure, and once
        // ok is false nothing more is written, cut or committed.
        for (const auto& [n, at] : logged.at) {
            uint32_t done = 0;
            ok = ok && plat::DosReadAt(view.handle, at, bytes.data(), units[i], done) == plat::kDosOk &&
                 done == static_cast<uint32_t>(units[i]) &&
                 plat::DosWriteAt(h, static_cast<int64_t>(n) * units[i], bytes.data(), units[i]) == plat::kDosOk;
        }
        // A negative count leaves the file's length as it is. The cut follows the writes, so
        // records past the committed length do not stay.
        if (logged.committedRecords >= 0)
            ok = ok && plat::DosTruncate(h, static_cast<int64_t>(logged.committedRecords) * units[i]) == plat::kDosOk;
        ok = ok && plat::DosCommit(h) == plat::kDosOk;
        plat::DosClose(h);
    }
    const bool found = view.found;
    db::CloseLogView(view);
    // The log goes only after both data files were committed. After a failure it remains, and a
    // later run can write the same records again.
    if (ok && found) ok = plat::DosDeleteDurably(db::BookLogName(path)) == plat::kDosOk;
    return ok;
}

// Records on the free chain of a data file, when the chain is sound; none
// when it is not (every record is then looked at as a plant or a block).
std::vector<bool> FreeRecordsOf(db::StoredFile& f, const db::HeaderValues& header) {
    std::vector<bool> onChain(static_cast<size_t>(f.records), false);
    db::FileReport chain;
    db::CheckFreeChain(db::StoredSource(f), header, {}, chain);
    // Trusting a broken chain could mark live plants as free, and the survey would then pass over
    // them.
    if (chain.faults.empty())
        for (int32_t n : chain.freeRecords) onChain[n] = true;
    return onChain;
}

// The free maps come from the old chains, the used maps from the plants kept so far. kept holds
// record numbers in ascending order, and lost holds lines ready for the report.
struct Survey {
    db::StoredBook book;
    db::HeaderValues headers[4];
    bool readable[4] = {};
    std::vector<bool> freePlants, freeBlocks, usedPlants, usedBlocks;
    std::vector<int32_t> kept;
    std::vector<std::string> lost;
};

// The blocks of one text chain, when it reads back whole for its owner.
bool WholeChain(Survey& s, int32_t head, int32_t owner, std::vector<int32_t>& blocks) {
    // blocks gathers both texts of one plant, so the second chain cannot share a block with the
    // first. Nothing is marked in usedBlocks here; SurveyPlants does that once both texts are
    // whole, so a rejected plant leaves no marks behind.
    db::StoredFile& text = s.book.files[kText];
    std::vector<uint8_t> bytes;
    for (int32_t at = head, steps = 0; at != EndOfChain; ++steps) {
        // The range tests must precede the two map lookups. The search in blocks catches a chain
        // that loops back on itself, which usedBlocks cannot show yet.
        if (steps >= kChainBlockLimit || at < 1 || at >= text.records || s.freeBlocks[at] || s.usedBlocks[at] ||
            std::find(blocks.begin(), blocks.end(), at) != blocks.end() || !db::ReadStored(text, at, bytes))
            return false;
        BlockImage image{};
        std::copy(bytes.begin(), bytes.begin() + kTextBlockSize, image.begin());
        TextBlock block = TextBlockFromImage(image);
        // One block of another owner rejects the whole chain, where CheckChain would note it and
        // go on.
        if (block.OwnerPlant != owner) return false;
        if (block.NextBlock == EndOfChain && (block.Chunk.empty() || block.Chunk.back() != 26)) return false;
        blocks.push_back(at);
        at = block.NextBlock;
    }
    return true;
}

void SurveyPlants(Survey& s) {
    db::StoredFile& primary = s.book.files[kPrimary];
    std::vector<uint8_t> bytes;
    for (int32_t r = kFirstPlantRecord; r < primary.records; ++r) {
        if (s.freePlants[r] || !db::ReadStored(primary, r, bytes)) continue;
        RecordImage image{};
        std::copy(bytes.begin(), bytes.begin() + kPlantRecordSize, image.begin());
        PlantRecord p = PlantRecordFromImage(image, true);
        // A record with a blank name is taken as no plant: it is not reported as lost, and being
        // unmarked it is freed later.
        if (TrimTrailingBlanks(p.PlantName).empty()) continue;
        std::vector<int32_t> blocks;
        // A head of 0 or less means the plant has no such text, which counts as whole.
        bool whole = (p.ReferenceHead <= 0 || WholeChain(s, p.ReferenceHead, r, blocks)) &&
                     (p.WorkTaskHead <= 0 || WholeChain(s, p.WorkTaskHead, r, blocks));
        if (!whole) {
            s.lost.push_back(TrimTrailingBlanks(p.PlantName) + " (record " + std::to_string(r) + "): its text does not read back whole");
            continue;
        }
        s.usedPlants[r] = true;
        for (int32_t b : blocks) s.usedBlocks[b] = true;
        s.kept.push_back(r);
    }
}

// An old index whose tree checks sound is read with the engine for its keys.
bool IndexSound(Survey& s, int i) {
    // ForEachOldEntry walks the tree through the engine, so an index must pass this test first.
    if (!s.readable[i]) return false;
    db::FileReport tree;
    db::CheckIndex(db::StoredSource(s.book.files[i]), s.headers[i], db::kBookFiles[i].keyLength,
                   db::kBookFiles[i].duplicates, tree);
    return tree.faults.empty();
}

// Opens the old index without a log view, as the log has been settled by then. It must run before
// WriteNewIndexes replaces the file.
template <typename F>
void ForEachOldEntry(const std::string& path, int i, F each) {
    db::IndexFile old;
    db::OpenIndexFile(old, path + db::kBookFiles[i].name, db::kBookFiles[i].keyLength, db::kBookFiles[i].duplicates);
    ForEachEntry(old, each);
    db::CloseIndexFile(old);
}

void Insert(db::IndexFile& index, int32_t ref, const std::string& key) {
    int32_t d = ref;
    std::string k = key;
    db::InsertKey(index, d, k);
}

// New indexes made in a stage directory beside the book, then renamed over
// the old ones: the names of the kept plants, and the categories of the old
// index (when it is sound), of a new book and of every kept plant.
bool WriteNewIndexes(const std::string& path, Survey& s, std::vector<std::string>& oldCategories) {
    const std::string stage = path + kStageName + "\\";
    // Clears what an interrupted run left. If the directory holds other files it remains, the
    // making below fails, and the old indexes are still untouched.
    RemoveBookFilesAt(stage);
    if (plat::DosMakeDirectory(path + kStageName) != plat::kDosOk) return false;
    std::vector<uint8_t> bytes;
    RecordImage info{};
    // Record 1 is the book's own data, which CreateBookAt needs for the stage's header record. If
    // it cannot be read, the zeroed image is used.
    if (db::ReadStored(s.book.files[kPrimary], 1, bytes)) std::copy(bytes.begin(), bytes.end(), info.begin());
    // Supplies the sentinels and the default categories, so the loops below add only names and
    // further categories.
    CreateBookAt(stage, BookInfoFromImage(info));
    db::IndexFile categories, names;
    db::OpenIndexFile(categories, stage + db::kBookFiles[kCategories].name, kCategoryKeyLength, false);
    db::OpenIndexFile(names, stage + db::kBookFiles[kNames].name, kNameKeyLength, true);
    // Reference 1 is the one CreateBookAt gives its categories too. The same word can come from
    // the defaults, the old index and several plants, hence an index opened without duplicates.
    for (const std::string& c : oldCategories) Insert(categories, 1, c);
    std::vector<uint8_t> record;
    for (int32_t r : s.kept) {
        if (!db::ReadStored(s.book.files[kPrimary], r, record)) return false;
        RecordImage image{};
        std::copy(record.begin(), record.end(), image.begin());
        PlantRecord p = PlantRecordFromImage(image, true);
        // The record number is the reference, which keeps plants of equal name apart.
        Insert(names, r, p.PlantName);
        for (const std::string& c : p.Categories)
            if (c > BlankCategory) Insert(categories, 1, c);
    }
    // Both indexes are committed and closed before the renames, so that complete files take the
    // place of the old ones.
    db::CommitIndexFile(categories);
    db::CommitIndexFile(names);
    db::CloseIndexFile(categories);
    db::CloseIndexFile(names);
    // Only the two index files leave the stage; its empty data files and Tag List are deleted with
    // it.
    for (int i : {kNames, kCategories})
        if (plat::DosRename(stage + db::kBookFiles[i].name, path + db::kBookFiles[i].name) != plat::kDosOk)
            return false;
    RemoveBookFilesAt(stage);
    return true;
}

// The free chain of a data file made anew: every record but the header
// (and the book's own record) that nothing kept uses, in ascending order.
void RebuildFreeChain(const std::string& path, int i, const std::vector<bool>& used, int32_t firstData) {
    const std::string name = path + db::kBookFiles[i].name;
    plat::DosHandle h = -1;
    if (plat::DosOpen(name, plat::DosOpenMode::ReadWrite, h) != plat::kDosOk) return;
    uint8_t empty[8];
    // These header bytes are reset through a plain handle, closed again before the engine opens
    // the file, so that the frees below do not build on the old chain.
    PutInt32(empty, -1);
    PutInt32(empty + 4, 0);
    plat::DosWriteAt(h, 0, empty, sizeof empty);
    plat::DosClose(h);
    db::RecordFile f;
    db::OpenRecordFile(f, name, db::kBookFiles[i].unit);
    // Counting down gives the ascending chain: with 2, 5 and 7 unused, 7 is freed first and 2
    // last. The size test comes first because the file may hold records beyond the map; those are
    // freed too.
    for (int32_t n = db::RecordCount(f) - 1; n >= firstData; --n)
        if (n >= static_cast<int32_t>(used.size()) || !used[n]) db::FreeRecord(f, n);
    db::CommitRecordFile(f);
    db::CloseRecordFile(f);
}

}  // namespace

BookRebuildReport RebuildBookIndexes(const std::string& path) {
    BookRebuildReport out;
    int lock = -1;
    if (!plat::DosLockDirectory(path, lock)) {
        out.Refused = "the book is in use by a Tendril; close it there first";
        return out;
    }
    // This must precede the survey, which reads the data files directly and would otherwise miss
    // changes held only in the log.
    if (!SettleLogIntoDataFiles(path)) {
        out.Refused = "the book's log could not be written into its files";
        plat::DosUnlockDirectory(lock);
        return out;
    }
    Survey s;
    db::OpenStoredBook(path, s.book);
    for (int i = 0; i < 4; ++i) {
        db::FileReport report;
        s.readable[i] = s.book.opened[i] == plat::kDosOk && db::ReadStoredHeader(s.book.files[i], s.headers[i], report);
    }
    // Unreadable indexes do not stop the work, since they are made anew; without both data files
    // there is nothing to build from.
    if (!s.readable[kPrimary] || !s.readable[kText] || s.book.files[kPrimary].records < kFirstPlantRecord) {
        out.Refused = "TENDRIL.DB1 or TENDRIL.DB2 cannot be read as a database file";
        db::CloseStoredBook(s.book);
        plat::DosUnlockDirectory(lock);
        return out;
    }
    s.freePlants = FreeRecordsOf(s.book.files[kPrimary], s.headers[kPrimary]);
    s.freeBlocks = FreeRecordsOf(s.book.files[kText], s.headers[kText]);
    s.usedPlants.assign(s.freePlants.size(), false);
    s.usedBlocks.assign(s.freeBlocks.size(), false);
    SurveyPlants(s);
    std::vector<std::string> oldCategories;
    const bool namesSound = IndexSound(s, kNames), categoriesSound = IndexSound(s, kCategories);
    if (categoriesSound)
        ForEachOldEntry(path, kCategories, [&](int32_t, const std::string& key) { oldCategories.push_back(key); });
    // The old names serve the report only. With 40 records, an entry leading to record 45 is
    // listed as lost; one within the file was already judged by the survey.
    if (namesSound)
        ForEachOldEntry(path, kNames, [&](int32_t ref, const std::string& key) {
            if (ref < kFirstPlantRecord || ref >= static_cast<int32_t>(s.usedPlants.size()))
                s.lost.push_back(TrimTrailingBlanks(key) + ": its plant record is no longer in TENDRIL.DB1");
        });
    const bool written = WriteNewIndexes(path, s, oldCategories);
    // WriteNewIndexes still reads the kept plants through this book, and RebuildFreeChain opens
    // the same files for writing, so the close belongs between them.
    db::CloseStoredBook(s.book);
    if (!written) {
        out.Refused = "the new indexes could not be written";
        plat::DosUnlockDirectory(lock);
        return out;
    }
    std::vector<bool> plants = s.usedPlants;
    // The chains change only once the new indexes are in place. Starting at kFirstPlantRecord
    // spares the book's own record; the text file has only its header to spare.
    RebuildFreeChain(path, kPrimary, plants, kFirstPlantRecord);
    RebuildFreeChain(path, kText, s.usedBlocks, 1);
    // OpenBook skips its damage check for a cleanly closed book, so this record is dropped to have
    // the rebuilt book checked at its next open.
    ForgetCleanClose(path);
    plat::DosUnlockDirectory(lock);
    out.Kept = static_cast<int>(s.kept.size());
    out.Lost = s.lost;
    return out;
}
