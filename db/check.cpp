/*
 * Finds structural damage in a book's files and gathers it as faults, notes and counts in one
 * FileReport per file. The index and free chain checks read through a RecordSource, so the same
 * code serves a file image, a stored book and an open index with cached pages. Header values come
 * first, because their record total bounds the references followed later. A tree walk marks the
 * pages it reaches, and the free chain is compared with those marks. CheckBook carries this across
 * four files: the name index yields the plants in use, their chains yield the text blocks in use,
 * and both sets go to the free chain check.
 */
#include "db/check.h"

#include <algorithm>
#include <cstring>

#include "db/journal.h"
#include "db/stored_file.h"
#include "db/page_stack.h"

namespace db {

namespace {

std::string Str(int64_t v) { return std::to_string(v); }

// State of one in-order walk over an index tree. The previous entry is kept here and not per page,
// so order is checked across page borders too. The source, header and report are held by reference
// and must outlive the walk.
struct TreeWalk {
    const RecordSource& source;
    const HeaderValues& header;
    int keyLength;
    bool duplicates;
    FileReport& report;
    // Pages reached so far, indexed by record number. CheckIndex passes it on to CheckFreeChain as
    // the set of records in use.
    std::vector<bool> seen;
    // 0 until the first leaf is met; real depths start at 1 for the root.
    int leafDepth = 0;
    bool havePrevious = false;
    std::string previousKey;
    int32_t previousRef = 0;
    int faultsLeft = 200;  // a badly damaged file is not listed page by page

    TreeWalk(const RecordSource& s, const HeaderValues& h, int k, bool d, FileReport& r)
        : source(s), header(h), keyLength(k), duplicates(d), report(r),
          seen(h.RecordTotal > 0 ? h.RecordTotal : 0, false) {}

    // Faults past the limit are dropped, but the walk goes on, so page counts, entry references
    // and marks still cover what can be reached.
    void Fault(const std::string& text) {
        if (faultsLeft-- > 0) report.faults.push_back(text);
    }

    // An equal result is a fault as well as a descending one. The entry is remembered even after a
    // fault, so the next one is compared with its direct neighbour and one misplaced key does not
    // condemn all that follow.
    void CheckOrder(const std::string& key, int32_t ref, int32_t page, int item) {
        if (havePrevious) {
            int c = CompareKeys(previousKey, key, previousRef, ref, duplicates);
            if (c >= 0)
                Fault("page " + Str(page) + " item " + Str(item) + ": key not above the entry before it");
        }
        havePrevious = true;
        previousKey = key;
        previousRef = ref;
    }

    // Visits the left subtree, then each item followed by its child, which yields the entries in
    // key order. The tests before the read must stay in this order: the range test guards the
    // index into seen, and seen stops a page that refers back to one above it.
    void Walk(int32_t page, int depth, bool isRoot) {
        if (depth > kMaxTreeDepth) {
            Fault("page " + Str(page) + ": tree deeper than " + Str(kMaxTreeDepth) + " levels");
            return;
        }
        // Record 0 is the file's header, so a page reference runs from 1 to RecordTotal - 1.
        if (page < 1 || page >= header.RecordTotal) {
            Fault("page reference " + Str(page) + " outside the file");
            return;
        }
        if (seen[page]) {
            Fault("page " + Str(page) + " reached twice");
            return;
        }
        seen[page] = true;
        ++report.treePages;
        std::vector<uint8_t> disk;
        if (!source(page, disk) || disk.size() < static_cast<size_t>(PageSize(keyLength))) {
            Fault("page " + Str(page) + " cannot be read");
            return;
        }
        // An item is its reference (4), child page (4), key length (1) and keyLength key bytes.
        // With keys of 20 the size is 29, and item 3 starts at byte 5 + 2 * 29 = 63.
        int itemSize = keyLength + 9;
        int count = disk[0];
        int32_t left = GetInt32(disk.data() + 1);
        // A count this high would lead the item loop past the page, so the whole subtree is given
        // up; too few items is a fault that still lets the walk go on.
        if (count > kMaxItems) {
            Fault("page " + Str(page) + ": " + Str(count) + " items");
            return;
        }
        if (!isRoot && count < kMinItems) Fault("page " + Str(page) + ": only " + Str(count) + " items");
        if (isRoot && count == 0) Fault("root page " + Str(page) + " holds no item");
        bool leaf = left == 0;
        if (leaf) {
            // The leftmost leaf sets the depth that later leaves must share.
            if (leafDepth == 0) leafDepth = depth;
            if (depth != leafDepth)
                Fault("leaf page " + Str(page) + " at depth " + Str(depth) + ", others at " + Str(leafDepth));
        }
        // Items are read one at a time: the walk below may reuse the buffer.
        auto item = [&](int i) { return disk.data() + 5 + (i - 1) * itemSize; };
        if (!leaf) Walk(left, depth + 1, false);
        for (int i = 1; i <= count; ++i) {
            const uint8_t* it = item(i);
            int length = it[8];
            if (length > keyLength) {
                Fault("page " + Str(page) + " item " + Str(i) + ": key length " + Str(length));
                // Cut to the item's key field, so that the key takes in no bytes of the next item
                // and the walk can continue.
                length = keyLength;
            }
            std::string key(reinterpret_cast<const char*>(it + 9), length);
            int32_t ref = GetInt32(it);
            int32_t child = GetInt32(it + 4);
            CheckOrder(key, ref, page, i);
            ++report.entries;
            // Kept for faulty entries too; CheckBook follows these references to find the plant
            // records in use.
            report.entryRefs.push_back(ref);
            if (leaf && child != 0) Fault("leaf page " + Str(page) + " item " + Str(i) + " has a child");
            if (!leaf && child == 0) Fault("inner page " + Str(page) + " item " + Str(i) + " has no child");
            if (!leaf && child != 0) Walk(child, depth + 1, false);
        }
    }
};

}  // namespace

// Replays a commit journal on the image in memory. The records are collected first and applied
// only when the journal is complete and fits the file; in the other cases the image stays as it
// was.
void ApplyJournal(const std::string& fileName, int unit, std::vector<uint8_t>& image, FileReport& report) {
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> records;
    JournalState state = ReadJournal(fileName, unit, [&](int32_t n, const uint8_t* bytes) {
        records.emplace_back(n, std::vector<uint8_t>(bytes, bytes + unit));
    });
    switch (state) {
    case JournalState::None:
        return;
    case JournalState::CutShort:
        report.notes.push_back("an unfinished commit journal, which Tendril deletes at its next open (the file "
                               "was not yet changed)");
        return;
    case JournalState::OtherUnit:
        report.faults.push_back("a commit journal for another record size");
        return;
    case JournalState::Complete:
        break;
    }
    // Start values that any record replaces: records 7 and 3 give lowest 3 and highest 7.
    int64_t lowest = INT32_MAX, highest = -1;
    for (const auto& record : records) {
        lowest = std::min<int64_t>(lowest, record.first);
        highest = std::max<int64_t>(highest, record.first);
    }
    // Tested before the copy below, where a wild record number would stretch the image and a
    // negative one would give a false position.
    if (!JournalFitsFile(static_cast<int64_t>(image.size() / unit), static_cast<int64_t>(records.size()), lowest,
                         highest)) {
        // The open refuses it too, with the engine's error: it is not applied.
        report.faults.push_back("a commit journal naming record " + Str(lowest < 0 ? lowest : highest) +
                                ", which no commit of this file can have written");
        return;
    }
    for (const auto& [n, bytes] : records) {
        size_t at = static_cast<size_t>(n) * unit;
        // A journal may add records past the end. With a unit of 100, record 5 lies at 500, so an
        // image of 500 bytes grows to 600.
        if (image.size() < at + unit) image.resize(at + unit, 0);
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
    }
    report.notes.push_back("a commit was cut short after its journal of " + Str(static_cast<int64_t>(records.size())) +
                           " records was complete; Tendril completes it at its next open (checked as completed)");
}

// The returned source refers to the image and does not copy it, so the image must outlive it. A
// record that is not there in full is refused: with 250 bytes and a unit of 100, records 0 and 1
// can be read and record 2 cannot.
RecordSource ImageSource(const std::vector<uint8_t>& image, int unit) {
    return [&image, unit](int32_t n, std::vector<uint8_t>& bytes) {
        if (n < 0 || unit <= 0) return false;
        // Widened before multiplying, so a large record number cannot overflow 32 bits and land
        // inside the image.
        uint64_t at = static_cast<uint64_t>(n) * unit;
        if (at + unit > image.size()) return false;
        bytes.assign(image.begin() + at, image.begin() + at + unit);
        return true;
    };
}

bool ReadHeaderValues(const std::vector<uint8_t>& image, int unit, HeaderValues& header, FileReport& report) {
    return ReadHeaderValues(image, static_cast<int64_t>(image.size()), unit, header, report);
}

// The image may hold just the start of the file; fileBytes gives the full length from which the
// records are counted. False means the record positions cannot be relied on, and CheckBook then
// leaves out the checks that need this file.
bool ReadHeaderValues(const std::vector<uint8_t>& image, int64_t fileBytes, int unit, HeaderValues& header,
                      FileReport& report) {
    // This also keeps a unit of zero from the divisions below.
    if (unit < kHeaderImageSize) {
        report.faults.push_back("record size " + Str(unit) + " below the header's 14 bytes");
        return false;
    }
    if (image.size() < static_cast<size_t>(kHeaderImageSize)) {
        report.faults.push_back("file shorter than its header (" + Str(fileBytes) + " bytes)");
        return false;
    }
    header.FirstFree = GetInt32(image.data());
    header.FreeCount = GetInt32(image.data() + 4);
    header.RootRef = GetInt32(image.data() + 8);
    header.RecordSize = GetUint16(image.data() + 12);
    if (header.RecordSize != unit) {
        report.faults.push_back("record size " + Str(header.RecordSize) + ", expected " + Str(unit));
        return false;
    }
    // Whole records, header included: 1050 bytes with a unit of 100 make 10 records, and the 50
    // bytes left over give the note below.
    header.RecordTotal = static_cast<int32_t>(fileBytes / unit);
    report.records = header.RecordTotal;
    // A kill can stop the write of a new record at the end of the file
    // halfway; nothing reaches such a record yet.
    if (fileBytes % unit != 0)
        report.notes.push_back("the last " + Str(fileBytes % unit) +
                               " bytes are part of a record whose write was cut short; Tendril drops them at its "
                               "next open");
    // The image may end before the header record does; the bytes it holds are tested, and the
    // first that is not zero ends the search.
    size_t headerEnd = std::min(image.size(), static_cast<size_t>(unit));
    for (size_t i = kHeaderImageSize; i < headerEnd; ++i)
        if (image[i] != 0) {
            report.faults.push_back("header record byte " + Str(i) + " is not zero");
            break;
        }
    return true;
}

// Follows the free chain from the header to its end mark, -1; the first four bytes of a free
// record name the next. live marks the records known to be in use. The length is counted up in the
// report, which must therefore start at zero.
void CheckFreeChain(const RecordSource& source, const HeaderValues& header, const std::vector<bool>& live,
                    FileReport& report) {
    report.records = header.RecordTotal;
    // The header record cannot be free, so a file of 10 records has at most 9 free ones.
    if (header.FreeCount < 0 || header.FreeCount >= header.RecordTotal)
        report.faults.push_back("free count " + Str(header.FreeCount) + " out of range");
    std::vector<bool> onChain(header.RecordTotal > 0 ? header.RecordTotal : 0, false);
    int32_t at = header.FirstFree;
    std::vector<uint8_t> bytes;
    while (at != -1) {
        if (at < 1 || at >= header.RecordTotal) {
            report.faults.push_back("free chain reference " + Str(at) + " outside the file");
            break;
        }
        // Without this mark a chain that loops would never end.
        if (onChain[at]) {
            report.faults.push_back("free chain returns to record " + Str(at) + " (a cycle)");
            break;
        }
        onChain[at] = true;
        report.freeRecords.push_back(at);
        ++report.freeLength;
        if (at < static_cast<int32_t>(live.size()) && live[at])
            report.faults.push_back("record " + Str(at) + " is in use and on the free chain");
        if (!source(at, bytes)) {
            report.faults.push_back("free record " + Str(at) + " cannot be read");
            break;
        }
        at = GetInt32(bytes.data());
    }
    // A chain broken off above is compared too, so one bad link can give two faults.
    if (report.freeLength != header.FreeCount)
        report.faults.push_back("free chain holds " + Str(report.freeLength) + " records, header says " +
                                Str(header.FreeCount));
}

void CheckIndex(const RecordSource& source, const HeaderValues& header, int keyLength, bool duplicates,
                FileReport& report) {
    report.records = header.RecordTotal;
    if (header.RecordSize != PageSize(keyLength)) {
        report.faults.push_back("page size " + Str(header.RecordSize) + ", expected " + Str(PageSize(keyLength)));
        return;  // the pages cannot be read as pages
    }
    TreeWalk walk(source, header, keyLength, duplicates, report);
    // A root of 0 is an empty tree: no page is walked and the depth stays 0.
    if (header.RootRef != 0) walk.Walk(header.RootRef, 1, true);
    report.depth = walk.leafDepth;
    CheckFreeChain(source, header, walk.seen, report);
    // Each record must be accounted for: of 10 records, 1 header, 6 tree pages and 3 free ones
    // leave 0. The sum is judged only when there is no other fault, since a walk or chain that
    // stopped early would leave records uncounted.
    int32_t unused = header.RecordTotal - 1 - report.treePages - report.freeLength;
    if (report.faults.empty() && unused != 0)
        report.faults.push_back(Str(unused) + " records neither in the tree nor on the free chain");
}

// Checks an index while it is in use, taking the header from its fields in memory. A page found in
// PageStack is used in place of its record in the file, so changes still held there are checked
// too.
void CheckOpenIndex(IndexFile& x, FileReport& report) {
    int unit = x.unit;
    int keyLength = x.KeyLength;
    RecordSource source = [&x, unit, keyLength](int32_t n, std::vector<uint8_t>& bytes) {
        if (n < 0 || n >= x.RecordTotal) return false;
        bytes.assign(unit, 0);
        for (const PageSlot& slot : PageStack) {
            if (slot.owner != &x || slot.pageNumber != n) continue;
            // A cached page, packed into a copy: the slot itself stays as it is.
            bytes[0] = slot.image[0];
            std::memcpy(bytes.data() + 1, slot.image + 1, 4);
            // Walk expects the items packed from byte 5 on, keyLength + 9 apart, so each is copied
            // to that place on its own.
            for (int i = 1; i <= kMaxItems; ++i)
                std::memcpy(bytes.data() + 5 + (i - 1) * (keyLength + 9), Item(&slot, i), keyLength + 9);
            return true;
        }
        if (!RecordReadable(x, n)) return false;  // reserved, never written
        ReadRecord(x, n, bytes.data());
        return true;
    };
    HeaderValues header{x.FirstFree, x.FreeCount, x.TreeRoot, x.RecordSize, x.RecordTotal};
    CheckIndex(source, header, keyLength, x.AllowDuplicates, report);
}

}  // namespace db

namespace db {

namespace {

// Ends a text chain and is also a sentinel reference in the name index; the free chain ends with
// -1 instead.
constexpr int32_t kEndOfChain = 0x7FFFFFFF;
// Byte positions of the links: the two text heads in a plant record, and the next block in a text
// block.
constexpr int kReferenceHeadAt = 230, kWorkTaskHeadAt = 234, kNextBlockAt = 51;

// Counts records neither in use nor free: of 20, less the header, 12 reached and 5 free, 2 are
// lost. It needs freeLength, so CheckFreeChain must run first. The result goes to unreached and is
// not a fault.
void CountLost(const std::vector<bool>& live, const HeaderValues& header, FileReport& report) {
    int32_t reached = 0;
    for (int32_t n = 1; n < header.RecordTotal && n < static_cast<int32_t>(live.size()); ++n) reached += live[n];
    int32_t lost = header.RecordTotal - 1 - reached - report.freeLength;
    if (lost > 0) report.unreached = lost;
}

}  // namespace

// Files 0 and 1 are the primary and text databases, 2 and 3 the indexes, 3 being the name index. A
// file that cannot be opened or read does not stop the checks of the others.
void CheckBook(StoredBook& book, FileReport (&reports)[4]) {
    HeaderValues headers[4];
    bool readable[4];
    for (int i = 0; i < 4; ++i) {
        if (book.opened[i] != 0) {
            reports[i].faults.push_back("cannot be opened (DOS error " + std::to_string(book.opened[i]) + ": " +
                                        plat::DosErrorReason(book.opened[i]) + ")");
            readable[i] = false;
            continue;
        }
        readable[i] = ReadStoredHeader(book.files[i], headers[i], reports[i]);
    }
    // The indexes come first because the walk of the name index fills the entryRefs used below.
    for (int i = 2; i < 4; ++i)
        if (readable[i])
            CheckIndex(StoredSource(book.files[i]), headers[i], kBookFiles[i].keyLength, kBookFiles[i].duplicates,
                       reports[i]);

    // Plants: the book header record 1, and every record the name index names.
    std::vector<bool> plants(readable[0] ? headers[0].RecordTotal : 0, false);
    // No name entry leads to this record, so it is marked by hand, or it would count as lost.
    if (readable[0] && headers[0].RecordTotal > 1) plants[1] = true;
    if (readable[0] && readable[3]) {
        for (int32_t ref : reports[3].entryRefs) {
            if (ref == 0 || ref == kEndOfChain) continue;  // the two sentinels
            if (ref < 2 || ref >= headers[0].RecordTotal) {
                reports[3].faults.push_back("name entry refers to plant record " + std::to_string(ref) +
                                            " outside the primary database");
                continue;
            }
            if (plants[ref]) reports[3].faults.push_back("two name entries refer to plant record " + std::to_string(ref));
            plants[ref] = true;
        }
    }
    // Text blocks: the chains from the plants' two heads.
    std::vector<bool> blocks(readable[1] ? headers[1].RecordTotal : 0, false);
    if (readable[0] && readable[1]) {
        std::vector<uint8_t> plant, block;
        for (int32_t p = 2; p < static_cast<int32_t>(plants.size()); ++p) {
            if (!plants[p] || !ReadStored(book.files[0], p, plant)) continue;
            for (int at : {kReferenceHeadAt, kWorkTaskHeadAt}) {
                int32_t next = GetInt32(plant.data() + at);
                // A head of 0 means no text. A 0 further along the chain is not an end but a
                // fault, caught by the range test below.
                if (next == 0) continue;
                while (next != kEndOfChain) {
                    if (next < 1 || next >= headers[1].RecordTotal || !ReadStored(book.files[1], next, block)) {
                        reports[1].faults.push_back("text of plant " + std::to_string(p) + " leads to block " +
                                                    std::to_string(next) + " outside the text database");
                        break;
                    }
                    // The marks are shared by all plants and both heads, so this finds a chain
                    // that loops as well as two chains that meet, and it keeps the loop finite.
                    if (blocks[next]) {
                        reports[1].faults.push_back("text of plant " + std::to_string(p) + " reaches block " +
                                                    std::to_string(next) + " a second time");
                        break;
                    }
                    blocks[next] = true;
                    next = GetInt32(block.data() + kNextBlockAt);
                }
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!readable[i]) continue;
        CheckFreeChain(StoredSource(book.files[i]), headers[i], i == 0 ? plants : blocks, reports[i]);
        // Without the name index no plant is known to be in use, and without the plants no text
        // block is, so nearly every record would be counted as lost.
        if (readable[3] && (i == 0 || readable[0])) CountLost(i == 0 ? plants : blocks, headers[i], reports[i]);
    }
}

}  // namespace db
