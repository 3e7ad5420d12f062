/*
 * Composes the insufficient-memory screen as one string, writes it in yellow, puts the console
 * back to light grey so the colour does not outlast the program, and exits; control never comes
 * back to the caller.
 */
#include "ui/fatal.h"

#include <cstdio>
#include <string>

#include "common/globals.h"
#include "platform/platform.h"
#include "ui/screen.h"

namespace {

constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kLightGreyOnBlack = 0x07;

// Pads with blanks on the left: 640 at width 12 becomes nine blanks and 640. A longer number is
// not cut.
std::string RightAligned(uint32_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*u", width, static_cast<unsigned>(value));
    return text;
}

}  // namespace

void FatalMemoryError() {
    InitVideo();
    plat::Backend& console = plat::Current();
    console.ConsoleColour(kYellowOnBlack);
    std::string text;
    text += "\n";
    text += " Fatal Error : Insufficient Memory \n";
    text += "\n\n";
    text += " " + Product.Name + " requires 512 kb RAM \n";
    text += "\n";
    text += " Program Aborted \n";
    text += "\n";
    text += " Memory Available when Aborted : " + RightAligned(plat::LargestFreeBlock(), 12) + "\n";
    text += "\n";
    text += " Type  TENDRIL ?  to review parameter list \n";
    text += "                  and reduce memory requirements \n";
    text += "\n\n";
    console.ConsoleWrite(text);
    console.ConsoleColour(kLightGreyOnBlack);
    plat::ExitProgram(plat::kExitFailed);
}
