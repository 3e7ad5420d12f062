// Transfer Plants: copies or moves a set of plants of the current book into
// another book, opened in slot 2 for the time of the transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/plant_set.h"
#include "book/records.h"

constexpr int kTransferCopy = 0, kTransferMove = 1;

// Set while plants are copied; cleared when the user stops the transfer.
extern bool TransferRunning;

// The whole command; returns the current plant (changed by a move).
int32_t TransferPlants(int32_t currentPlant);

// The Copy or Move box: false on Escape; choice 0 copy, 1 move.
bool CopyOrMove(int& choice);

// The record numbers of a set of the current book, in the order they are
// transferred. All Plants is the whole book whatever the Search List.
std::vector<int32_t> TransferSetRecords(int set);

struct CopyOutcome {
    std::vector<int32_t> Copied;  // records of the current book now also in the target
    bool StoppedByUser = false;
    bool OutOfSpace = false;      // the target's drive filled up before the set was done
};

// Copies the plants one by one into slot 2 (open), each added durably before
// the next is read. shown(count, plant) runs after each plant is read and
// before it is added; keepGoing() after each add decides whether to go on.
CopyOutcome CopyPlantSet(const std::vector<int32_t>& records,
                         const std::function<void(int32_t count, const PlantRecord& plant)>& shown,
                         const std::function<bool()>& keepGoing);

// After a move whose set was copied whole: the copied plants leave the
// current book, with the Tag List and Search List rules of the set. Returns
// the new current plant.
int32_t RemoveMovedPlants(int set, const std::vector<int32_t>& copied);

// Empties the current book in the directory it was opened from: a new empty
// book with the same header takes the place of its files, one file at a
// time in an order that leaves a book that opens whatever moment the program
// is stopped at. Returns the first plant (the book is open again).
int32_t RecreateCurrentBook();

// Closes and opens slot 1 again, keeping its directory lock throughout.
int32_t ReopenCurrentBook();
