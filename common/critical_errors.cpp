#include "common/critical_errors.h"

#include <cstdint>
#include <utility>

#include "platform/dosfs.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr int kTextMode = 3;
constexpr size_t kShownNameMax = 50;
constexpr int kDamagedFileCode = 1006;  // the engine's code for a value out of its range

// Clears the screen as a video mode change does and leaves full-screen mode,
// so that what follows goes to the text console.
void ClearToConsole() {
    plat::Backend& console = plat::Current();
    console.SetVideoMode(kTextMode);
    console.Stop();
}

void ShowFileError(const CriticalError& error) {
    ClearToConsole();
    plat::Backend& console = plat::Current();
    console.ConsoleColour(kYellowOnBlack);
    console.SetCursorShape(6, 7);
    console.ConsoleWrite(CriticalFileErrorText(error.text, error.code));
    console.ConsoleColour(kLightGreyOnBlack);
    console.ConsoleWrite("\n\n");
    if (!error.guidance.empty()) console.ConsoleWrite(error.guidance + "\n");
}

void ShowCreateBookError() {
    ClearToConsole();
    plat::Backend& console = plat::Current();
    console.ConsoleColour(kLightGreyOnBlack);
    console.ConsoleWrite(CreateBookErrorText());
}

// Written over whatever the screen shows, at the cursor, light grey on black;
// the backend keeps console text and shows it again once the program has left
// full-screen mode.
void ShowEngineError(const CriticalError& error) {
    plat::Backend& console = plat::Current();
    console.ConsoleColour(kLightGreyOnBlack);
    console.ConsoleWrite(CriticalEngineErrorText(error.text));
}

}  // namespace

CriticalError::CriticalError(Kind k, int c, std::string t)
    : std::runtime_error("critical error"), kind(k), code(c), text(std::move(t)) {}

std::string CriticalFileErrorText(const std::string& fileName, int errorCode) {
    // The screen is cleared a second time after the first two line breaks,
    // so what shows is six line breaks from the top.
    std::string text = "\n\n\n\n\n\n";
    text += "      Critical File Error #" + std::to_string(errorCode) + "\n\n";
    text += "      Can not open or find file: " + plat::PathInMessages(fileName.substr(0, kShownNameMax)) + "\n\n";
    text += "      Program Aborted...\n";
    return text;
}

std::string CreateBookErrorText() {
    std::string text = "\n\n";
    text += "     Critical DOS error has occured while creating new database\n\n";
    text += "     Please write Quillfen if this problem continues\n\n\n";
    return text;
}

std::string CriticalEngineErrorText(const std::string& message) {
    return "\n\n     Critical error has occured!\n\n     " + message.substr(0, kShownNameMax) + "\n\n\n";
}

void CriticalFileError(const std::string& fileName, int errorCode) {
    throw CriticalError(CriticalError::Kind::File, errorCode, fileName);
}

void CreateBookError() { throw CriticalError(CriticalError::Kind::CreateBook, 0, ""); }

void DamagedBookError(const std::string& fileName, const std::string& guidance) {
    CriticalError error(CriticalError::Kind::File, kDamagedFileCode, fileName);
    error.guidance = guidance;
    throw error;
}

void CriticalEngineError(int errorCode, const std::string& message) {
    throw CriticalError(CriticalError::Kind::Engine, errorCode, message);
}

void ShowCriticalError(const CriticalError& error) {
    switch (error.kind) {
        case CriticalError::Kind::File: ShowFileError(error); break;
        case CriticalError::Kind::CreateBook: ShowCreateBookError(); break;
        case CriticalError::Kind::Engine: ShowEngineError(error); break;
    }
}

void EndOnCriticalError(const CriticalError& error) {
    ShowCriticalError(error);
    plat::ExitProgram(plat::kExitFailed);
}
