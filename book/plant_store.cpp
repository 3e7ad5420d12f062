#include "book/book.h"

#include <algorithm>
#include <array>

#include "book/plant_lists.h"
#include "book/text_chain.h"
#include "common/display_form.h"
#include "common/fill_char.h"
#include "db/page_stack.h"
#include "platform/dosfs.h"

std::array<BookSlotRecord, 3> BookSlot;
bool DiskSpaceOk = true;
size_t PlantBatchSpillBytes = 1u << 20;

const std::string LowSentinel(1, '\x1F');
const std::string HighSentinel(1, '\x7F');
const std::string BlankCategory(kCategoryWidth, ' ');

namespace {

constexpr uint64_t kLeastFreeSpace = 9200;
constexpr int kLocateStepLimit = 101;
constexpr int kCategoryStepLimit = 501;
constexpr uint8_t kCurrentDrive = 3;

// Forward step with the wrap-around rule: past the high sentinel the walk
// goes on from the first real entry.
void WrapForward(db::IndexFile& index, int32_t& ref, std::string& key) {
    if (key != HighSentinel) return;
    for (int i = 0; i < 3; ++i) db::NextEntry(index, ref, key);
}

void WrapBackward(db::IndexFile& index, int32_t& ref, std::string& key) {
    if (key != LowSentinel) return;
    for (int i = 0; i < 3; ++i) db::PreviousEntry(index, ref, key);
}

void StepIndex(db::IndexFile& index, int direction, int32_t& ref, std::string& key) {
    if (direction == kStepBackward) {
        db::PreviousEntry(index, ref, key);
        WrapBackward(index, ref, key);
    } else {
        db::NextEntry(index, ref, key);
        WrapForward(index, ref, key);
    }
}

void AtLeast(db::IndexFile& index, int32_t& ref, std::string& key) {
    db::FindKeyAtLeast(index, ref, key);
    WrapForward(index, ref, key);
}

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

void UpperFirst(std::string& s) {
    if (!s.empty()) s[0] = UpperLetter(s[0]);
}

// An outside character at the start of a key becomes a blank, so that the
// key stays between the sentinels whatever the caller handed in.
void GuardKeyStart(std::string& key) {
    if (key.empty()) key = " ";
    if (!KeyStartSortable(key)) key[0] = ' ';
}

std::string FieldWidth(const std::string& s, size_t width) {
    std::string f = s.substr(0, width);
    f.resize(width, ' ');
    return f;
}

void NormalisePlant(PlantRecord& p) {
    UpperFirst(p.PlantName);
    UpperFirst(p.Description);
    for (std::string& c : p.Categories) std::transform(c.begin(), c.end(), c.begin(), LowerLetter);
    // Fields are kept at full width, as the entry form hands them over, so
    // that keys of one name or category are equal whoever adds the plant.
    p.PlantName = FieldWidth(FromDisplayForm(p.PlantName, true), kNameWidth);
    p.Description = FieldWidth(FromDisplayForm(p.Description, true), kDescriptionWidth);
    p.Zone = FieldWidth(FromDisplayForm(p.Zone, true), kZoneWidth);
    for (std::string& c : p.Categories) c = FieldWidth(FromDisplayForm(c, true), kCategoryWidth);
    GuardKeyStart(p.PlantName);
    for (std::string& c : p.Categories)
        if (c > BlankCategory && !KeyStartSortable(c)) c[0] = ' ';
}

RecordImage ReadImage(db::RecordFile& file, int32_t n) {
    RecordImage image{};
    db::ReadRecord(file, n, image.data());
    return image;
}

TextBlock ReadBlock(db::RecordFile& file, int32_t n) {
    BlockImage image{};
    db::ReadRecord(file, n, image.data());
    return TextBlockFromImage(image);
}

// Where no log can be made beside the book (a directory that takes no new
// file), each file is committed on its own, in an order that leaves at worst
// unreached records after a crash.
bool FileByFile(const BookSlotRecord& s) { return s.Log.unusable; }

// Hands out n record numbers exactly as n adds would. Committing file by
// file, when a number comes off the free chain the header is committed
// before the record is written: the record holds the chain's next link on
// disk until then, and a program killed in between would leave a broken
// chain. With the log the whole change is one commit.
std::vector<int32_t> ReserveDurably(BookSlotRecord& s, db::RecordFile& file, size_t n) {
    bool reused = false;
    std::vector<int32_t> numbers(n);
    for (int32_t& number : numbers) {
        reused = reused || file.FirstFree != -1;
        db::ReserveRecord(file, number);
    }
    if (reused && FileByFile(s)) db::CommitRecordFile(file);
    return numbers;
}

// One commit of the four files through the log: one force to disk.
bool CommitLogged(BookSlotRecord& s) {
    db::FlushPages(s.Categories);
    db::FlushPages(s.Names);
    return db::CommitBookLog(s.Log);
}

// File by file, the name entry is what makes a plant visible, so an add
// commits it last and a removal first: a program killed between two commits
// leaves at worst a record that nothing reaches, never a name entry whose
// plant or texts are not (or no longer) on disk. The primary database goes
// first, so that text blocks never reach the disk before the plant record
// that owns them.
void CommitAdd(BookSlotRecord& s) {
    if (CommitLogged(s)) return;
    db::CommitRecordFile(s.Primary);
    db::CommitRecordFile(s.Text);
    db::CommitIndexFile(s.Categories);
    db::CommitIndexFile(s.Names);
}

void CommitRemove(BookSlotRecord& s) {
    if (CommitLogged(s)) return;
    db::CommitIndexFile(s.Categories);
    db::CommitRecordFile(s.Text);
    db::CommitRecordFile(s.Primary);
}

// The name index positioned on the entry of that name and record number; for
// one that is not there, one entry past the first entry not below the name.
void LocateName(db::IndexFile& names, const std::string& name, int32_t recordNumber) {
    std::string key = name;
    int32_t ref = 0;
    AtLeast(names, ref, key);
    if (ref == recordNumber) return;
    std::string wanted = name.substr(0, kNameWidth);
    int steps = 0;
    do {
        db::NextEntry(names, ref, key);
        WrapForward(names, ref, key);
        ++steps;
    } while (key == wanted && ref != recordNumber && steps < kLocateStepLimit);
}

// The entry that follows a plant's own in the name index (itself when it is
// the only one).
void FollowerOf(db::IndexFile& names, const std::string& name, int32_t recordNumber, int32_t& ref,
                std::string& key) {
    LocateName(names, name, recordNumber);
    StepIndex(names, kStepForward, ref, key);
}

uint8_t DriveOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        char d = UpperLetter(path[0]);
        if (d >= 'A' && d <= 'Z') return static_cast<uint8_t>(d - 'A' + 1);
    }
    return kCurrentDrive;
}

}  // namespace

bool KeyStartSortable(const std::string& key) {
    if (key.empty()) return false;
    uint8_t c = static_cast<uint8_t>(key[0]);
    return c >= 32 && c <= 126;
}

void MeasureDiskSpace(const std::string& path) {
    uint64_t freeBytes = 0, totalBytes = 0;
    int err = plat::DosDiskSpace(DriveOf(path), freeBytes, totalBytes);
    DiskSpaceOk = err == plat::kDosOk && freeBytes > kLeastFreeSpace;
}

int32_t StoreText(int slot, int32_t owner, const BookText& text) {
    // The stored text leaves out each line's trailing blanks.
    std::vector<std::string> chunks = CutIntoChunks(StoredTextOf(text.Lines, StoredLineCount(text)));
    db::RecordFile& file = BookSlot[slot].Text;
    // Taking blocks off the free chain commits the text database file by
    // file; the owner's record goes to the disk before it (see CommitAdd).
    if (file.FirstFree != -1 && FileByFile(BookSlot[slot])) db::CommitRecordFile(BookSlot[slot].Primary);
    // Blocks are numbered last chunk first, as adding them one by one would.
    std::vector<int32_t> numbers = ReserveDurably(BookSlot[slot], file, chunks.size());
    int32_t link = EndOfChain;
    for (size_t i = chunks.size(), k = 0; i-- > 0; ++k) {
        BlockImage image = TextBlockImage(TextBlock{chunks[i], link, owner});
        db::WriteRecord(file, numbers[k], image.data());
        link = numbers[k];
    }
    return link;
}

namespace {

// The blocks around the last one read, read together: a text's blocks are
// numbered together (its chain runs down through them), so one read
// usually serves a whole text.
struct BlockWindow {
    static constexpr int32_t kBefore = 31, kAfter = 8;
    int32_t first = 0, count = 0;
    std::array<uint8_t, (kBefore + kAfter + 1) * kTextBlockSize> bytes{};

    TextBlock Read(db::RecordFile& file, int32_t n) {
        if (n < first || n >= first + count) {
            first = std::max(1, n - kBefore);
            count = db::ReadRecordRun(file, first, n + kAfter + 1 - first, bytes.data());
            if (n >= first + count) return ReadBlock(file, n);  // past the end: the engine's error
        }
        BlockImage image{};
        std::copy_n(bytes.begin() + static_cast<long>(n - first) * kTextBlockSize, kTextBlockSize, image.begin());
        return TextBlockFromImage(image);
    }
};

}  // namespace

BookText ReadText(int32_t head, bool monthLayout) {
    BookText text{{}, monthLayout};
    TextJoiner join;
    db::RecordFile& file = BookSlot[1].Text;
    BlockWindow window;
    int32_t h = head > 0 ? head : EndOfChain;
    for (int blocks = 0; h != EndOfChain && blocks < kChainBlockLimit; ++blocks) {
        TextBlock block = window.Read(file, h);
        h = block.NextBlock;
        if (!JoinChunk(join, block.Chunk, text.Lines)) break;
    }
    return text;
}

void DeleteText(int32_t head) {
    db::RecordFile& file = BookSlot[1].Text;
    int32_t h = head;
    for (int blocks = 0; h != EndOfChain && blocks < kChainBlockLimit; ++blocks) {
        int32_t next = ReadBlock(file, h).NextBlock;
        db::FreeRecord(file, h);
        h = next;
    }
}

int32_t AddPlant(int slot, PlantRecord& plant, const PlantTexts& texts) {
    BookSlotRecord& s = BookSlot[slot];
    NormalisePlant(plant);
    plant.ReferenceHead = 0;
    plant.WorkTaskHead = 0;
    RecordImage image = PlantRecordImage(plant, true);
    int32_t r = ReserveDurably(s, s.Primary, 1).front();
    db::WriteRecord(s.Primary, r, image.data());
    if (StoredLineCount(texts.Reference) != 0) plant.ReferenceHead = StoreText(slot, r, texts.Reference);
    if (StoredLineCount(texts.WorkTask) != 0) plant.WorkTaskHead = StoreText(slot, r, texts.WorkTask);
    image = PlantRecordImage(plant, true);
    db::WriteRecord(s.Primary, r, image.data());
    int32_t ref = r;
    std::string key = plant.PlantName;
    db::InsertKey(s.Names, ref, key);
    for (const std::string& category : plant.Categories) {
        if (!(category > BlankCategory)) continue;
        int32_t one = 1;
        std::string c = category;
        db::InsertKey(s.Categories, one, c);
    }
    if (!s.Batch) {
        CommitAdd(s);
        MeasureDiskSpace(s.Path);
    } else if (db::HeldBytes(s.Primary) + db::HeldBytes(s.Text) > PlantBatchSpillBytes) {
        // Nothing reaches the batch's new plants and texts before the commit:
        // they go to the disk ahead, and only index pages (and records taken
        // off the free chains) wait in memory for it.
        if (db::EnsureBookLog(s.Log)) {
            db::detail::SpillNewRecords(s.Primary);
            db::detail::SpillNewRecords(s.Text);
        } else {
            // File by file, plant records first (see CommitAdd).
            db::SpillRecords(s.Primary);
            db::SpillRecords(s.Text);
        }
    }
    if (slot == 1) LocatePlant(plant.PlantName, r);
    return r;
}

void BeginPlantBatch(int slot) { BookSlot[slot].Batch = true; }

void CommitPlantBatch(int slot) {
    BookSlotRecord& s = BookSlot[slot];
    CommitAdd(s);
    MeasureDiskSpace(s.Path);
}

void EndPlantBatch(int slot) {
    CommitPlantBatch(slot);
    BookSlot[slot].Batch = false;
}

void CommitBookFiles(BookSlotRecord& s) { CommitAdd(s); }

void CheckpointBook(int slot) {
    BookSlotRecord& s = BookSlot[slot];
    if (s.Open) db::CheckpointBookLog(s.Log);
}

size_t PlantBatchBytes(int slot) {
    BookSlotRecord& s = BookSlot[slot];
    return db::HeldBytes(s.Primary) + db::HeldBytes(s.Text) + db::HeldBytes(s.Categories) + db::HeldBytes(s.Names);
}

PlantTexts ReadPlant(PlantRecord& plant, int32_t recordNumber) {
    plant = PlantRecordFromImage(ReadImage(BookSlot[1].Primary, recordNumber), true);
    return PlantTexts{ReadText(plant.ReferenceHead, false), ReadText(plant.WorkTaskHead, true)};
}

int32_t RemovePlant(int32_t recordNumber) {
    BookSlotRecord& s = BookSlot[1];
    PlantRecord plant = PlantRecordFromImage(ReadImage(s.Primary, recordNumber), true);
    // The plant that follows it in name order, while its entry is still there
    // to say where that is: among equal names the walk is ordered by record
    // number, which the name alone does not tell once the entry is gone.
    int32_t followerRef = 0;
    std::string followerKey;
    FollowerOf(s.Names, plant.PlantName, recordNumber, followerRef, followerKey);
    // The name entry goes first and reaches the disk before any record is
    // freed, so that no entry ever leads to a freed record or text.
    int32_t ref = recordNumber;
    std::string key = plant.PlantName;
    db::RemoveKey(s.Names, ref, key);
    // No name entry: the number names no plant (a stale Tag List entry, or a
    // plant removed already). Freeing it again would loop the free chain and
    // hand one record to two plants.
    if (!db::DbOk) {
        LocatePlant(plant.PlantName, recordNumber);
        return recordNumber;
    }
    if (FileByFile(s)) db::CommitIndexFile(s.Names);
    if (plant.ReferenceHead > 0) DeleteText(plant.ReferenceHead);
    if (plant.WorkTaskHead > 0) DeleteText(plant.WorkTaskHead);
    db::FreeRecord(s.Primary, recordNumber);
    // The walk is left one plant past the follower, so that the plant screens
    // show the follower with one step back. While the Search List is ON the
    // walk is the Search List's, where the plant is no longer found.
    if (SearchListOn() || followerRef == recordNumber) {
        LocatePlant(plant.PlantName, recordNumber);
    } else {
        LocateName(s.Names, followerKey, followerRef);
        StepIndex(s.Names, kStepForward, ref, key);
    }
    CommitRemove(s);
    return recordNumber;
}

bool PlantInBook(int32_t recordNumber) {
    BookSlotRecord& s = BookSlot[1];
    if (recordNumber < 2 || recordNumber >= db::RecordCount(s.Primary)) return false;
    // A freed record still reads, but no name entry leads to it.
    PlantRecord plant = PlantRecordFromImage(ReadImage(s.Primary, recordNumber), true);
    // The entries LocatePlant looks at: the first not below the name, then
    // those of the same name.
    std::string wanted = plant.PlantName.substr(0, kNameWidth);
    std::string key = wanted;
    int32_t ref = 0;
    AtLeast(s.Names, ref, key);
    if (ref == recordNumber) return true;
    for (int steps = 0; steps < kLocateStepLimit; ++steps) {
        db::NextEntry(s.Names, ref, key);
        WrapForward(s.Names, ref, key);
        if (key != wanted) return false;
        if (ref == recordNumber) return true;
    }
    return false;
}

void LocatePlant(const std::string& name, int32_t recordNumber) {
    if (SearchListOn()) {
        SearchListLocate(name, recordNumber);
        return;
    }
    LocateName(BookSlot[1].Names, name, recordNumber);
}

void StepPlant(int direction, int32_t& recordNumber, std::string& name) {
    if (PlantCount() == 0) {
        recordNumber = 0;
        name = "EMPTY";
        return;
    }
    if (SearchListOn()) {
        const PlantListEntry& e = SearchListStep(direction);
        recordNumber = e.RecordNumber;
        name = e.Name;
        return;
    }
    db::IndexFile& names = BookSlot[1].Names;
    if (direction == kStepLocate)
        AtLeast(names, recordNumber, name);
    else
        StepIndex(names, direction, recordNumber, name);
}

void FirstPlant(int32_t& recordNumber, std::string& name) {
    if (SearchListOn()) {
        const PlantListEntry& e = SearchListFirst();
        recordNumber = e.RecordNumber;
        name = e.Name;
        return;
    }
    db::IndexFile& names = BookSlot[1].Names;
    db::ResetPosition(names);
    db::NextEntry(names, recordNumber, name);
    db::NextEntry(names, recordNumber, name);
}

int32_t PlantCount() {
    if (SearchListOn()) return SearchList.Count;
    return db::LiveRecords(BookSlot[1].Primary) - 1;
}

void FindCategory(std::string& category) {
    int32_t ref = 0;
    AtLeast(BookSlot[1].Categories, ref, category);
}

void StepCategory(std::string& category, int direction, const std::string& given) {
    std::string g = given.substr(0, kCategoryWidth);
    db::IndexFile& list = BookSlot[1].Categories;
    int32_t ref = 0;
    std::string key;
    int steps = 0;
    do {
        StepIndex(list, direction, ref, key);
        ++steps;
    } while (key == g && steps < kCategoryStepLimit);
    category = key.substr(0, kCategoryWidth);
}

bool CategoryListEmpty() {
    db::IndexFile& list = BookSlot[1].Categories;
    db::ResetPosition(list);
    int32_t ref = 0;
    std::string key;
    db::NextEntry(list, ref, key);
    db::NextEntry(list, ref, key);
    return key == HighSentinel;
}

void ResetBookSlots() {
    for (BookSlotRecord& s : BookSlot) s = BookSlotRecord{};
    DiskSpaceOk = true;
    PlantBatchSpillBytes = 1u << 20;
}
