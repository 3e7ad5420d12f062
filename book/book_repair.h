// Records that a change cut short by a crash left behind: a plant record or
// text blocks written but never named by the index (an add), or no longer
// named but not yet freed (a removal). Nothing reaches them; they are given
// back to the free chains when the book is opened.
#pragma once

#include "book/book.h"

// True when the primary database holds more live records than the name
// index names plants (one walk through the index).
bool BookHasUnreachedRecords(BookSlotRecord& slot);
// Frees every record of both data files that is neither reached from the
// name index nor on its free chain, then commits both files. Returns the
// number of records freed.
int ReclaimUnreachedRecords(BookSlotRecord& slot);
