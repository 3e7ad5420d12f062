// The Quick Pick: a pop-up list of the book's categories, opened by Alt C in
// a category field. The user picks an existing category instead of typing it.
#pragma once

#include <string>

// Shows the list from the first category and returns the highlighted one on
// Enter (as stored: lower case, 16 wide, blanks as spaces), or fieldText as it
// came on Esc. The category list must not be empty.
std::string QuickPick(const std::string& fieldText);
// True when the current book lists no category (or no book is open).
bool QuickPickListEmpty();
