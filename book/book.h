// A plant book: the two book slots with their four engine files, the plant
// operations (add, read, remove, walk), the text store and the category list.
// Every operation but AddPlant works on slot 1, the current book; slot 2 is a
// transfer target. While the Search List is ON the walks follow it instead.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "book/book_text.h"
#include "book/records.h"
#include "db/book_log.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "db/record_file.h"

struct BookSlotRecord {
    std::string Path;          // up to 79 characters, ending with a backslash
    db::RecordFile Primary;        // TENDRIL.DB1
    db::RecordFile Text;           // TENDRIL.DB2
    db::IndexFile Categories;      // TENDRIL.DX1
    db::IndexFile Names;           // TENDRIL.DX2
    bool Open = false;
    int LockHandle = -1;       // advisory lock on the book directory
    bool Batch = false;        // AddPlant leaves the commit to CommitPlantBatch
    db::BookLog Log;           // TENDRIL.WAL while the book is open
};
// BookSlot[1] is the current book, BookSlot[2] the transfer target.
extern std::array<BookSlotRecord, 3> BookSlot;

// The free space of the last measured book drive is above 9,200 bytes.
extern bool DiskSpaceOk;

// Walk directions.
constexpr int kStepForward = 12;
constexpr int kStepBackward = 13;
constexpr int kStepLocate = 14;

extern const std::string LowSentinel;   // character 31
extern const std::string HighSentinel;  // character 127
extern const std::string BlankCategory; // 16 blanks

// Adds the plant with its texts (a text without a line that is not blank is
// not stored); returns its record number.
int32_t AddPlant(int slot, PlantRecord& plant, const PlantTexts& texts);
// Bulk adding: from BeginPlantBatch on, AddPlant on the slot stores its plant
// without committing; CommitPlantBatch commits the four files (in the order a
// single add does) once for every plant added since, EndPlantBatch commits
// and ends the batch. A program killed during a batch loses the plants since
// the last commit; their records are given back at the next open.
void BeginPlantBatch(int slot);
void CommitPlantBatch(int slot);
void EndPlantBatch(int slot);
// Commits everything the slot's files hold (as an add does).
void CommitBookFiles(BookSlotRecord& s);
// Brings the slot's book files up to date on disk and empties its log
// (Save Files does so for the current book).
void CheckpointBook(int slot);
// Bytes the engine holds for the next commit of the slot's files.
size_t PlantBatchBytes(int slot);
// In a batch, plant records and text blocks held beyond this many bytes go to
// the disk ahead of the commit (see AddPlant); 1 MB unless a test sets less.
extern size_t PlantBatchSpillBytes;
// The plant record's fields as stored (not in display form), and its texts.
PlantTexts ReadPlant(PlantRecord& plant, int32_t recordNumber);
int32_t RemovePlant(int32_t recordNumber);
void LocatePlant(const std::string& name, int32_t recordNumber);
// True when the record number names a plant of the current book: a record in
// the file that the name index leads to (a removed plant's record does not).
// Moves the name index; the caller locates its plant afterwards.
bool PlantInBook(int32_t recordNumber);
void StepPlant(int direction, int32_t& recordNumber, std::string& name);
void FirstPlant(int32_t& recordNumber, std::string& name);
int32_t PlantCount();
void FindCategory(std::string& category);
void StepCategory(std::string& category, int direction, const std::string& given);
bool CategoryListEmpty();

// Stores the text's lines up to the last that is not blank, each without its
// trailing blanks; returns the chain's head.
int32_t StoreText(int slot, int32_t owner, const BookText& text);
// The text of the chain at head in the current book (head 0: no text).
BookText ReadText(int32_t head, bool monthLayout);
void DeleteText(int32_t head);

// A key whose first character would sort outside the sentinels (below 32 or
// above 126, or an empty name): such a name or category never reaches an index.
bool KeyStartSortable(const std::string& key);
// Sets DiskSpaceOk from the free space of the drive of a book path.
void MeasureDiskSpace(const std::string& path);

// Slots, flag and positions back to their start state (tests start clean).
void ResetBookSlots();
