#include "common/critical_errors.h"

#include <cstdint>

#include "platform/dosfs.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr int kTextMode = 3;

// Clears the screen as a video mode change does and leaves full-screen mode,
// so that what follows goes to the text console.
void ClearToConsole() {
    plat::Backend& console = plat::Current();
    console.SetVideoMode(kTextMode);
    console.Stop();
}

}  // namespace

std::string CriticalFileErrorText(const std::string& fileName, int errorCode) {
    // The screen is cleared a second time after the first two line breaks,
    // so what shows is six line breaks from the top.
    std::string text = "\n\n\n\n\n\n";
    text += "      Critical File Error #" + std::to_string(errorCode) + "\n\n";
    text += "      Can not open or find file: " + plat::PathInMessages(fileName.substr(0, 50)) + "\n\n";
    text += "      Program Aborted...\n";
    return text;
}

std::string CreateBookErrorText() {
    std::string text = "\n\n";
    text += "     Critical DOS error has occured while creating new database\n\n";
    text += "     Please write Quillfen if this problem continues\n\n\n";
    return text;
}

void CriticalFileError(const std::string& fileName, int errorCode) {
    ClearToConsole();
    plat::Backend& console = plat::Current();
    console.ConsoleColour(kYellowOnBlack);
    console.SetCursorShape(6, 7);
    console.ConsoleWrite(CriticalFileErrorText(fileName, errorCode));
    console.ConsoleColour(kLightGreyOnBlack);
    console.ConsoleWrite("\n\n");
    plat::ExitProgram(plat::kExitFailed);
}

void CreateBookError() {
    ClearToConsole();
    plat::Backend& console = plat::Current();
    console.ConsoleColour(kLightGreyOnBlack);
    console.ConsoleWrite(CreateBookErrorText());
    plat::ExitProgram(plat::kExitFailed);
}
