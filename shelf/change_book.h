// Change Book and New Book, and what they do to the book list.
#pragma once

#include <cstdint>
#include <string>

#include "book/records.h"

// The Change Book command: picks a book, closes the current one (saving its
// Tag List) and opens the chosen one. Returns the new current plant, or the
// given one when nothing changed.
int32_t ChangeBook(int32_t currentPlant);

// Opens the book in path as the current book in place of the one in slot 1,
// with the directory lock the caller holds (given to the slot). Returns the
// first plant.
int32_t SwitchCurrentBook(const std::string& path, int lockHandle);

// Closes slot 1; a Tag List file that could not be written is named to the
// user (the book's other files are closed all the same).
void CloseCurrentBookTellingUser();

// The New Book command: a title, a new directory, an empty book in it and an
// entry in the book list. The current book stays as it is.
void MakeNewBook();

// Shows message 15 or 14 and answers false for a title that cannot be a new
// book's; the text is in display form.
bool ValidateBookTitle(const std::string& displayText);
// The header of a new book with the title.
BookInfo NewBookInfo(const std::string& title);
// "T_" and six digits from 1 to 9.
std::string NewDirectoryName();
// The entry a new book takes: the lowest free one; with none free, the lowest
// whose directory holds no book any more; 0 when every entry names a book.
int BookListEntryForNewBook();
void AddToBookList(const BookInfo& info, int entry);

// The random numbers behind new directory names (tests make them repeat).
extern uint32_t (*BookNameRandom)();
