// The two critical error screens of the book files: a book (or configuration)
// file that cannot be opened, and a failed creation of a new book. Both are
// written on the text console and end the program with exit code 0.
#pragma once

#include <string>

// "Critical File Error #<errorCode>" naming fileName (cut to 50 characters).
// The book code passes DbError; the configuration reader its own DOS code.
[[noreturn]] void CriticalFileError(const std::string& fileName, int errorCode);

[[noreturn]] void CreateBookError();

// The text of each screen, as written to the console (for tests and tools).
std::string CriticalFileErrorText(const std::string& fileName, int errorCode);
std::string CreateBookErrorText();
