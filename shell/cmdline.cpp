/*
 * Turns the command line into StartOptions and ResultPause, or writes a help or version text and
 * ends the program. The raw parameters are searched for --help and --version first; then they are
 * cut and put in upper case as slots, and the slots are applied from left to right.
 * AsksForHelpOrVersion answers beforehand whether a text will be written, so its tests must stay
 * in step with those of ParseCommandLine.
 */
#include "shell/cmdline.h"

#include "common/globals.h"
#include "platform/platform.h"
#include "shell/console.h"

namespace {

constexpr size_t kListWidth = 62;

// ApplyParameter also takes DEBUG, EXPORT, MEMORY and QUICK, which this list does not show.
const char* const kParameterList[] = {
    "",
    "Command Line Paramaters --------------------------------------",
    "",
    "     NO-PRT-CHK : bypass checking printer status",
    "           MONO : force Tendril into Black & White mode",
    "        VERSION : Version and Compile Date",
    "           VIEW : View only mode, same as:",
    "                     TENDRIL  -NEW -WLT -NPD",
    "",
    "    Do NOT load selected features at start-up :",
    "",
    "           -NPD : NotePad",
    "           -WLT : Work List",
    "           -NEW : New/Alter Plant",
    "           -TIP : Tips & Hints",
    "",
    "    Load selected features at start-up :",
    "",
    "           +HLP : Help Text",
    "           +QGU : Quick Guide",
    "",
    "--------------------------------------------------------------",
};

const char* const kCredits[] = {
    "     A keeper of plant books, month by month work lists",
    "     and notes, for gardeners, hobbyists and nurseries.",
};

// Only a to z change; other bytes, accented letters among them, pass as they are whatever the
// locale.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void WriteLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ConsoleLine(line);
}

// Applies one parameter; false when it ends the scan (VERSION).
bool ApplyParameter(const std::string& p) {
    // A word that matches nothing falls through to true, so unknown parameters are passed over
    // without a message.
    if (p == "DEBUG") StartOptions.Debug = true;
    else if (p == "EXPORT") StartOptions.Export = true;
    else if (p == "MONO") StartOptions.Mono = true;
    else if (p == "MEMORY") StartOptions.MemoryDisplay = true;
    else if (p == "QUICK") ResultPause = 0;
    else if (p == "NO-PRT-CHK") StartOptions.PrinterCheck = false;
    else if (p == "-NPD") StartOptions.NotePadOn = false;
    else if (p == "-WLT") StartOptions.WorkListOn = false;
    else if (p == "-NEW") StartOptions.NewAlterOn = false;
    else if (p == "VIEW") {
        StartOptions.NewAlterOn = false;
        StartOptions.WorkListOn = false;
        StartOptions.NotePadOn = false;
    } else if (p == "-TIP") StartOptions.TipsOn = false;
    else if (p == "+HLP") StartOptions.LoadHelp = true;
    else if (p == "+QGU") StartOptions.LoadQuickGuide = true;
    else if (p == "VERSION") return false;
    return true;
}

}  // namespace

// Parameters beyond the first kParameterSlots are dropped, and longer ones are cut before any
// comparison sees them.
std::vector<std::string> ParameterSlots(const std::vector<std::string>& parameters) {
    std::vector<std::string> slots;
    for (const std::string& p : parameters) {
        if (static_cast<int>(slots.size()) == kParameterSlots) break;
        slots.push_back(UpperCase(p.substr(0, kParameterLength)));
    }
    return slots;
}

std::vector<std::string> ParameterListLines() {
    std::vector<std::string> lines;
    for (const char* text : kParameterList) {
        std::string line = text;
        // Empty lines stay empty; the others are filled with blanks to one width.
        if (!line.empty() && line.size() < kListWidth) line.resize(kListWidth, ' ');
        lines.push_back(line);
    }
    return lines;
}

// Reads Product at the time of the call, so its fields must be filled in before.
std::vector<std::string> VersionBlockLines() {
    return {"",
            "     Program: " + Product.Name,
            "     Version: " + Product.Version,
            "     Compile: " + Product.RunDate,
            "",
            kCredits[0],
            kCredits[1],
            ""};
}

// Changes no options and writes nothing. VERSION counts in any slot, HELP and ? only in the first:
// "mono version" gives true, "mono help" false.
bool AsksForHelpOrVersion(const std::vector<std::string>& parameters) {
    for (const std::string& p : parameters)
        if (p == "--help" || p == "--version") return true;
    std::vector<std::string> slots = ParameterSlots(parameters);
    for (const std::string& p : slots)
        if (p == "VERSION") return true;
    return !slots.empty() && (slots[0] == "?" || slots[0] == "HELP");
}

void ParseCommandLine(const std::vector<std::string>& parameters) {
    // The Linux options, written as on any program: the switches' list with
    // a usage line, or the version block; the DOS switches stay as they are.
    for (const std::string& p : parameters) {
        // Compared as typed, before the cut to slots, so these two work in any position but only
        // in lower case.
        if (p == "--help") {
            ConsoleLine("Usage: tendril [SWITCH]...   (switches in any case; see tendril(1))");
            WriteLines(ParameterListLines());
            plat::ExitProgram(plat::kExitDone);
        }
        if (p == "--version") {
            WriteLines(VersionBlockLines());
            plat::ExitProgram(plat::kExitDone);
        }
    }
    std::vector<std::string> slots = ParameterSlots(parameters);
    // Both are set back before any switch applies, so a second call keeps nothing of the first.
    // ResultPause is in milliseconds, and QUICK brings it down to 0 later.
    StartOptions = StartOptionsRecord{};
    ResultPause = 500;
    if (!slots.empty() && (slots[0] == "?" || slots[0] == "HELP")) {
        WriteLines(ParameterListLines());
        plat::ExitProgram(0);
    }
    // The switches before VERSION have already been applied when it stops the scan, which does no
    // harm as the program ends there.
    for (const std::string& p : slots) {
        if (!ApplyParameter(p)) {
            WriteLines(VersionBlockLines());
            plat::ExitProgram(0);
        }
    }
}

void ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> parameters;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
    ParseCommandLine(parameters);
}
