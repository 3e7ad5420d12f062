#include "book/book_files.h"

#include <cstdio>

#include "book/book.h"
#include "book/book_repair.h"
#include "book/plant_lists.h"
#include "book/text_chain.h"
#include "common/critical_errors.h"
#include "db/journal.h"
#include "platform/dosfs.h"
#include "platform/platform.h"

BookInfo CurrentBookInfo;
BookHooksRecord BookHooks;
BookSettingsRecord BookSettings;

// The words need not be sorted, as the index puts them in order, but they must differ because the
// category index takes no duplicates. The list must fill all 50 places: a missing word would be a
// null pointer, which PaddedCategory cannot take.
const char* const DefaultCategories[50] = {
    "african violets", "annuals", "aquarium", "berry", "bambo", "bonsai", "bulbs", "cactus",
    "camellias", "container", "cold weather", "colorful", "cool weather", "damp weather",
    "desert garden", "direct sun", "dry weather", "ferns", "foliage", "fragrant", "fruit", "gift",
    "ground cover", "hanging plant", "herbs", "house plants", "hot weather", "indoor", "japanese",
    "landscape", "lawn", "miniture", "night light", "perennial", "orchids", "organic", "outdoor",
    "rhododendrons", "rock garden", "roses", "shade", "shrub", "succulents", "terrariums", "tree",
    "vegetable", "vines", "warm weather", "water plant", "wet weather"};

namespace {

const char* const kPrimaryName = "TENDRIL.DB1";
const char* const kTextName = "TENDRIL.DB2";
const char* const kCategoryName = "TENDRIL.DX1";
const char* const kNameIndexName = "TENDRIL.DX2";
const char* const kTagName = "TENDRIL.TAG";
const char* const kTipsName = "TENDRIL.TIP";
constexpr size_t kPathLimit = 79;
constexpr int kTagLookupSteps = 101;  // as far as LocatePlant steps through equal names
constexpr int kBookFileUnits[db::kLogFiles] = {kPlantRecordSize, kTextBlockSize, db::PageSize(kCategoryKeyLength),
                                               db::PageSize(kNameKeyLength)};

void EndBecauseInUse(const std::string& path) {
    plat::Backend& console = plat::Current();
    console.Stop();
    console.ConsoleWrite(BookInUseLine(path) + "\n");
    plat::ExitProgram(plat::kExitFailed);
}

void LockSlot(int slot) {
    BookSlotRecord& s = BookSlot[slot];
    // Taken already by a caller that checked the book before opening it.
    if (s.LockHandle >= 0) return;
    // The same directory open in the other slot of this program is ours.
    int other = slot == 1 ? 2 : 1;
    // The slot takes no lock of its own in this case, and its LockHandle stays -1.
    if (BookSlot[other].Open && BookSlot[other].Path == s.Path) return;
    int handle = -1;
    if (!plat::DosLockDirectory(s.Path, handle)) EndBecauseInUse(s.Path);
    s.LockHandle = handle;
}

// ResetBookState calls this for slots without a lock too, so the handle passed on may be -1.
// Setting it back to -1 makes LockSlot take a new lock at the next open.
void UnlockSlot(int slot) {
    BookSlotRecord& s = BookSlot[slot];
    plat::DosUnlockDirectory(s.LockHandle);
    s.LockHandle = -1;
}

void OpenOrEnd(bool ok, const char* name) {
    if (!ok || db::DbError != 0) CriticalFileError(name, db::DbError);
}

// The files are opened as the log beside them leaves them, without writing.
void OpenEngineFiles(BookSlotRecord& s, db::LogView& view) {
    db::ReadBookLog(db::BookLogName(s.Path), kBookFileUnits, view);
    db::OpenRecordFile(s.Primary, s.Path + kPrimaryName, kPlantRecordSize, &view.files[0]);
    OpenOrEnd(db::DbOk, kPrimaryName);
    db::OpenRecordFile(s.Text, s.Path + kTextName, kTextBlockSize, &view.files[1]);
    OpenOrEnd(db::DbOk, kTextName);
    db::OpenIndexFile(s.Categories, s.Path + kCategoryName, kCategoryKeyLength, false, &view.files[2]);
    OpenOrEnd(db::DbOk, kCategoryName);
    db::OpenIndexFile(s.Names, s.Path + kNameIndexName, kNameKeyLength, true, &view.files[3]);
    OpenOrEnd(db::DbOk, kNameIndexName);
    db::RecordFile* files[db::kLogFiles] = {&s.Primary, &s.Text, &s.Categories, &s.Names};
    db::AttachBookLog(s.Log, db::BookLogName(s.Path), files);
}

// A book whose name index does not reach every plant record (or leads past
// the end of the primary database) is damaged: refused before anything is
// written, with the way to mend it on the line after the screen.
void RefuseIfDamaged(BookSlotRecord& s, bool closedCleanly) {
    if (closedCleanly) return;
    std::string fault = BookDamage(s);
    if (fault.empty()) return;
    // Nothing of the close may run for a refused book: no clean-close
    // record, no Tag List written.
    s.Open = false;
    // The repair is run on the host directory, so the line names it.
    std::string directory = s.Path;
    std::string host;
    if (plat::HostPath(s.Path, host) == plat::kDosOk) directory = host;
    DamagedBookError(s.Path + (fault.rfind(kPrimaryName, 0) == 0 ? kPrimaryName : kNameIndexName),
                     "Tendril: the book in " + directory + " is damaged (" + fault +
                         "); nothing was changed. Run tendril-check --repair " + directory +
                         " to rebuild its indexes from its plants.");
}

void ReadTagList(const std::string& path) {
    plat::DosHandle h;
    if (plat::DosOpen(path + kTagName, plat::DosOpenMode::Read, h) != plat::kDosOk) {
        // A book without a Tag List file starts with an empty list, and an empty file is put in
        // its place.
        ClearTagList();
        if (plat::DosCreate(path + kTagName, h) == plat::kDosOk) plat::DosClose(h);
        return;
    }
    std::vector<uint8_t> image(kTagListFileSize, 0);
    uint32_t done = 0;
    plat::DosRead(h, image.data(), kTagListFileSize, done);
    plat::DosClose(h);
    TagListFromImage(image.data(), done);
}

// The entry names a plant of the book: its record holds a plant of that
// name and the name index leads to it.
bool TagNamesPlant(BookSlotRecord& s, const PlantListEntry& e) {
    // This comes before the read: it keeps out the book header and numbers past the end of the
    // file.
    if (e.RecordNumber <= kBookInfoRecord || e.RecordNumber >= db::RecordCount(s.Primary)) return false;
    RecordImage image{};
    db::ReadRecord(s.Primary, e.RecordNumber, image.data());
    std::string name = PlantRecordFromImage(image, true).PlantName;
    if (TrimTrailingBlanks(name) != TrimTrailingBlanks(e.Name)) return false;
    int32_t ref = 0;
    std::string key = name;
    // The search puts the key it found into key, so name keeps the one looked for. Plants may
    // share a name, so the reference decides: with entries of one name leading to 4, 9 and 12, a
    // tag on 12 is confirmed at the third.
    db::FindKeyAtLeast(s.Names, ref, key);
    for (int steps = 0; db::DbOk && key == name && steps < kTagLookupSteps; ++steps) {
        if (ref == e.RecordNumber) return true;
        db::NextEntry(s.Names, ref, key);
    }
    return false;
}

// The Tag List file reaches the disk only on a save, so after a crash it may
// still hold plants removed since (their records freed, perhaps reused by
// other plants). Such entries are dropped; the others close up in order.
void DropTagsNamingNoPlant(BookSlotRecord& s) {
    TagListRecord kept;
    size_t n = 0;
    for (const PlantListEntry& e : TagList.Entries)
        if (e.RecordNumber != 0 && TagNamesPlant(s, e)) kept.Entries[n++] = e;
    TagList = kept;
}

void DebugDatabaseSize(const BookSlotRecord& s) {
    if (!BookSettings.Debug) return;
    char line[64];
    // The figure is one above the number of plants, because the book header is a live record as
    // well.
    std::snprintf(line, sizeof line, "Database size : %8d\n", static_cast<int>(db::LiveRecords(s.Primary)));
    plat::Current().ConsoleWrite(line);
}

void InsertOrEnd(db::IndexFile& index, int32_t ref, const std::string& key) {
    std::string k = key;
    db::InsertKey(index, ref, k);
    if (db::DbError != 0) CreateBookError();
}

std::string PaddedCategory(const char* word) {
    std::string c = word;
    c.resize(kCategoryWidth, ' ');
    return c;
}

void WriteEmptyTagFile(const std::string& path) {
    std::vector<uint8_t> image(kTagListFileSize, 0);
    // TagListImage works from the global TagList, so that list is emptied for a moment and then
    // put back. Without this, creating a book would lose the tags of the one that is open.
    TagListRecord saved = TagList;
    ClearTagList();
    image = TagListImage();
    TagList = saved;
    plat::DosReplaceFile(path + kTagName, image.data(), static_cast<uint32_t>(image.size()));
}

}  // namespace

void NormalisePath(std::string& path) {
    for (char& c : path)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // "d" becomes "D:\", "c:" becomes "C:\" and "c:\garden" becomes "C:\GARDEN\". An empty path
    // stays empty.
    bool letter = !path.empty() && path[0] >= 'A' && path[0] <= 'Z';
    if (path.size() == 1 && letter) path += ":\\";
    else if (path.size() == 2 && letter && path[1] == ':') path += "\\";
    if (path.size() >= 3 && path.back() != '\\') path += "\\";
    path = path.substr(0, kPathLimit);
}

std::string BookInUseLine(const std::string& path) {
    return "Tendril: the book in " + plat::PathInMessages(path) +
           " is in use by another Tendril; close it there first.";
}

std::string TipsFileName() {
    // With HomePath "C:\" and the directory name ROSES, a book in "C:\" gives TENDRIL.TIP, one in
    // "C:\ROSES\" gives ROSES\TENDRIL.TIP and one in "A:\" gives A:\TENDRIL.TIP. CurrentBookInfo
    // must be read before this is called.
    const std::string& path = BookSlot[1].Path;
    if (path == BookSettings.HomePath) return kTipsName;
    // A book that is not where its header says (on a diskette, or in a
    // directory of another name) has its Tips & Hints beside its own files.
    if (path != BookSettings.HomePath + CurrentBookInfo.DirectoryName + "\\") return path + kTipsName;
    return CurrentBookInfo.DirectoryName + "\\" + kTipsName;
}

void OpenBook(int slot, int32_t& firstPlant) {
    BookSlotRecord& s = BookSlot[slot];
    LockSlot(slot);
    db::LogView view;
    OpenEngineFiles(s, view);
    s.Open = true;
    const bool emptying = EmptyingCutShort(s.Path);
    if (!emptying) RefuseIfDamaged(s, !view.found && ClosedCleanly(s.Path));
    db::SettleBookLog(s.Log, view);
    if (emptying) {
        ReclaimUnreachedRecords(s);
        EndEmptying(s.Path);
    }
    if (slot == 1) {
        ReadTagList(s.Path);
        DropTagsNamingNoPlant(s);
    }
    db::ResetPosition(s.Names);
    db::ResetPosition(s.Categories);
    std::string key;
    db::NextEntry(s.Names, firstPlant, key);
    db::NextEntry(s.Names, firstPlant, key);
    DebugDatabaseSize(s);
    if (slot == 1) {
        RecordImage image{};
        db::ReadRecord(s.Primary, kBookInfoRecord, image.data());
        CurrentBookInfo = BookInfoFromImage(image);
        if (BookHooks.BookOpened) BookHooks.BookOpened();
        if (BookSettings.TipsOn && BookHooks.TipsOpened) BookHooks.TipsOpened(TipsFileName());
    }
    MeasureDiskSpace(s.Path);
}

int CloseBook(int slot) {
    BookSlotRecord& s = BookSlot[slot];
    int saved = 0;
    if (slot == 1 && BookHooks.TipsClosed) BookHooks.TipsClosed();
    if (s.Open) {
        // Everything held goes in one last commit; the close forces the
        // files to disk and deletes the log, and nothing is left to write.
        CommitBookFiles(s);
        db::CloseBookLog(s.Log);
        db::CloseRecordFile(s.Primary);
        db::CloseRecordFile(s.Text);
        db::CloseIndexFile(s.Names);
        db::CloseIndexFile(s.Categories);
        if (!s.Log.unusable) RecordCleanClose(s.Path);
    }
    if (slot == 1) {
        saved = SaveTagList();
        ClearSearchList();
        ClearTagList();
    }
    s.Open = false;
    s.Batch = false;  // closing wrote everything a batch held
    UnlockSlot(slot);
    return saved;
}

int SaveTagList() {
    std::vector<uint8_t> image = TagListImage();
    return plat::DosReplaceFile(TagListFileName(), image.data(), static_cast<uint32_t>(image.size()));
}

std::string TagListFileName() { return BookSlot[1].Path + kTagName; }

void CreateBook(const BookInfo& info) {
    CreateBookAt((BookSettings.HomePath + info.DirectoryName + "\\").substr(0, kPathLimit), info);
}

void CreateBookAt(const std::string& path, const BookInfo& info) {
    db::RecordFile primary, text;
    db::IndexFile categories, names;
    db::CreateRecordFile(primary, path + kPrimaryName, kPlantRecordSize);
    if (!db::DbOk) CreateBookError();
    db::CreateRecordFile(text, path + kTextName, kTextBlockSize);
    if (!db::DbOk) CreateBookError();
    db::CreateIndexFile(categories, path + kCategoryName, kCategoryKeyLength, false);
    if (!db::DbOk) CreateBookError();
    db::CreateIndexFile(names, path + kNameIndexName, kNameKeyLength, true);
    if (!db::DbOk) CreateBookError();
    // Character 31 sorts below a blank and character 127 above the letters, so these two keys
    // enclose every other entry. OpenBook counts on the low one when it steps twice to the first
    // plant.
    InsertOrEnd(names, 0, LowSentinel);
    InsertOrEnd(categories, 0, LowSentinel);
    for (const char* word : DefaultCategories) InsertOrEnd(categories, 1, PaddedCategory(word));
    InsertOrEnd(names, EndOfChain, HighSentinel);
    InsertOrEnd(categories, EndOfChain, HighSentinel);
    RecordImage image = BookInfoImage(info);
    int32_t r = 0;
    // The file is new, so this record gets number 1, where OpenBook reads the header.
    db::AddRecord(primary, r, image.data());
    db::CloseRecordFile(primary);
    db::CloseRecordFile(text);
    db::CloseIndexFile(categories);
    db::CloseIndexFile(names);
    WriteEmptyTagFile(path);
}

void RemoveBookFilesAt(const std::string& stage) {
    if (!plat::DosDirectoryExists(stage)) return;
    for (const char* name : {kPrimaryName, kTextName, kCategoryName, kNameIndexName, kTagName}) {
        plat::DosDelete(stage + name);
        plat::DosDelete(db::JournalName(stage + name));  // left by a kill during the making
    }
    plat::DosDelete(db::BookLogName(stage));
    plat::DosRemoveDirectory(stage.substr(0, stage.size() - 1));
}

BookSizeRecord BookSizeFigures() {
    BookSlotRecord& s = BookSlot[1];
    BookSizeRecord f;
    f.IndexBytes = db::IndexFileSize(s.Categories, kCategoryKeyLength) + db::IndexFileSize(s.Names, kNameKeyLength);
    f.DataBytes = db::RecordCount(s.Primary) * kPlantRecordSize + db::RecordCount(s.Text) * kTextBlockSize;
    f.TotalBytes = f.IndexBytes + f.DataBytes;
    f.Plants = db::LiveRecords(s.Primary) - 1;
    // The average spreads all four files over the plants, in whole bytes: 60,000 bytes and 40
    // plants give 1,500, and 3,000,000 free bytes then make room for 2,000 more.
    f.AverageRecord = f.Plants > 0 ? f.TotalBytes / f.Plants : 0;
    uint64_t freeBytes = 0, totalBytes = 0;
    std::string path = s.Path;
    // Drives count from A as 1, so "C:\" gives 3, which is also taken for a path without a drive
    // letter. The letter must be upper case, as NormalisePath leaves it.
    uint8_t drive = (path.size() >= 2 && path[1] == ':') ? static_cast<uint8_t>(path[0] - 'A' + 1) : 3;
    plat::DosDiskSpace(drive, freeBytes, totalBytes);
    if (DiskSpaceOk && f.AverageRecord > 0) f.AdditionalCapacity = static_cast<int64_t>(freeBytes / f.AverageRecord);
    return f;
}

void ResetBookState() {
    // The locks go first, since resetting the slots would lose their handles.
    for (int slot = 1; slot <= 2; ++slot) UnlockSlot(slot);
    ResetBookSlots();
    ResetPlantLists();
    CurrentBookInfo = BookInfo{};
    BookHooks = BookHooksRecord{};
    BookSettings = BookSettingsRecord{};
}
