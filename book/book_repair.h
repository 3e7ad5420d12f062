// What the open of a book knows of how it was left: a clean close is
// recorded beside the files (with the state of each file it left), so that
// an open after one trusts the indexes without walking them; after any
// other end the open walks the name index and refuses a damaged book.
#pragma once

#include <functional>
#include <string>

#include "book/book.h"

// Calls each(reference, key) for every entry between the sentinels, in key
// order; the index's position is reset before and after.
void ForEachEntry(db::IndexFile& index, const std::function<void(int32_t, const std::string&)>& each);

// Empty when the name index reaches exactly the plant records of the
// primary database; else what is wrong, starting with the file at fault.
std::string BookDamage(BookSlotRecord& slot);
// The same rule on what was counted, for a look at the files before the
// book is opened: named entries against the plants the primary database
// holds, and the first entry leading outside its records (0 for none).
std::string NameIndexDamage(int64_t named, int64_t plants, int32_t outside, int32_t records);

// The record of a clean close of the book in path: written after the close,
// read by the next open. It holds only while the four files are as the
// close left them (the same size, time and file number): any change made
// since, by this program or another, voids it.
void RecordCleanClose(const std::string& path);
bool ClosedCleanly(const std::string& path);
// Drops the record, for a change made to the files behind the engine's back.
void ForgetCleanClose(const std::string& path);

// Emptying a book by putting the files of an empty one in its place (a move
// of all its plants) is recorded beside it while it lasts: a kill between
// two files leaves old records that the new name index does not reach, and
// the next open gives them back instead of refusing the book.
void BeginEmptying(const std::string& path);
void EndEmptying(const std::string& path);
bool EmptyingCutShort(const std::string& path);
// Frees every record of both data files that is neither reached from the
// name index nor on its free chain, then commits the book. Returns the
// number of records freed.
int ReclaimUnreachedRecords(BookSlotRecord& slot);
