// The critical errors: a book (or configuration) file that cannot be opened,
// a failed creation of a new book, and an engine error (a record that cannot
// be read or written). Each is raised where it is met as a CriticalError and
// travels up to the screen loop, which shows its screen on the text console
// and ends the program with exit code 1, or to a tool's main, which removes
// what it made, shows the same text and fails.
#pragma once

#include <stdexcept>
#include <string>

class CriticalError : public std::runtime_error {
public:
    enum class Kind { File, CreateBook, Engine };
    // text: the file name (File) or the engine's message (Engine).
    CriticalError(Kind kind, int code, std::string text);
    Kind kind;
    int code;
    std::string text;
    std::string guidance;  // a line written after the screen (a damaged book: how to mend it)
};

// "Critical File Error #<errorCode>" naming fileName (cut to 50 characters).
// The book code passes DbError; the configuration reader its own DOS code.
[[noreturn]] void CriticalFileError(const std::string& fileName, int errorCode);

[[noreturn]] void CreateBookError();

// The critical file error for a damaged book file (code 1006), with one line
// of guidance written after the screen.
[[noreturn]] void DamagedBookError(const std::string& fileName, const std::string& guidance);

// "Critical error has occured!" with the engine's message for errorCode.
[[noreturn]] void CriticalEngineError(int errorCode, const std::string& message);

// Shows the error's screen on the text console: the file and creation errors
// clear the screen first, the engine error is written at the cursor.
void ShowCriticalError(const CriticalError& error);
// Shows it and ends the program with exit code 1 (it could not do its job).
[[noreturn]] void EndOnCriticalError(const CriticalError& error);

// The text of each screen, as written to the console (for tests and tools).
std::string CriticalFileErrorText(const std::string& fileName, int errorCode);
std::string CreateBookErrorText();
std::string CriticalEngineErrorText(const std::string& message);
