#include "shell/startup.h"

#include <string>
#include <vector>

#include "book/book.h"
#include "common/config.h"
#include "common/critical_errors.h"
#include "common/datetext.h"
#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "shell/cmdline.h"
#include "shell/console.h"
#include "shell/menu.h"
#include "shell/wiring.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr ColourRole kSlotWelcome = kColourWelcome;
constexpr uint32_t kWelcomeStepMs = 150;
constexpr int kWelcomeSteps = 8;
constexpr uint32_t kQuitPauseMs = 400;
constexpr uint32_t kScreenWindowBytes = 4024;

const std::string kWelcomeText[16] = {
    "",
    "  Welcome to Tendril, the Garden Record Keeper",
    "",
    "",
    "  Help Box      Appears at the bottom of your screen and",
    "                displays \"What do I do now\" information.",
    "",
    "  On-Line Help  Press <Alt H> or F1 at any time to receive",
    "                additional subject sensitive help.",
    "",
    "  Quick Guide   Select Misc Stuff, Quick Guide (M,Q) to learn",
    "                detail information on using various features.",
    "",
    "  Sample Book   Select Misc Stuff, Change Book (M,C) and choose",
    "                book title \"Tendril Sample Book\" to learn how",
    "                to Search for plants and set up a Work List.",
};

bool Debug() { return StartOptions.Debug; }

void DebugLine(const std::string& text) {
    if (Debug()) ConsoleLine(text);
}

void ReadHomePath() {
    std::string directory = StartDirectoryStep();
    if (Debug()) ConsoleText(directory + "  -----  ");
    HomePath = NormalisedPathStep(directory);
    if (Debug()) ConsoleLine(HomePath);
    SetBookSlotPathsStep();
}

// One Tendril to a home at a time: the settings and the editor texts there
// are saved whole by whichever ends last, so a second Tendril on the same
// home, with another book open, would throw away what the first one saved.
// Taken again at each start (the lock of an earlier start is let go first).
void LockHome() {
    static int handle = -1;
    plat::DosUnlockDirectory(handle);
    handle = -1;
    if (plat::DosLockHome(HomePath, handle)) return;
    plat::Backend& console = plat::Current();
    console.Stop();
    // Written to the shell after the screen is gone: the directory as the
    // host names it, not the DOS drive it is mapped to.
    std::string host;
    const std::string shown = plat::HostPath(HomePath, host) == plat::kDosOk ? host : HomePath;
    console.ConsoleWrite("Tendril: the home " + shown + " is in use by another Tendril; close it there first.\n");
    plat::ExitProgram(plat::kExitFailed);
}

uint32_t StartDbEngine() {
    DebugLine("Init DbEngine");
    uint32_t before = plat::LargestFreeBlock();
    InitDbEngineStep();
    if (Debug()) ConsoleLine("Init DbEngine " + std::to_string(before - plat::LargestFreeBlock()));
    return before;
}

void WaitForKeyAvailable() {
    while (!plat::Current().KeyAvailable()) plat::Idle();
}

void MemoryReport(uint32_t memoryStart) {
    uint32_t now = plat::LargestFreeBlock();
    ConsoleLine("Screen Memory Reqd : " + std::to_string(kScreenWindowBytes) + " kb/screen");
    ConsoleLine();
    ConsoleLine("Memory Start : " + RightAligned(memoryStart, 12) + " bytes");
    ConsoleLine("Memory Now   : " + RightAligned(now, 12) + " bytes");
    ConsoleLine("   consummed : " + RightAligned(static_cast<int64_t>(memoryStart) - now, 12) + " bytes");
    ConsoleText("Press any key ... ");
    WaitForKeyAvailable();
    SelectWholeScreen();
    ClearWindow();
}

void DrawMainScreen() {
    ShowPointer();
    CursorOff();
    SelectWholeScreen();
    ClearWindow();
    MainFrame(1);
}

// Full-screen mode from here on; the text console stays usable for the trace.
void StartTerminal() {
    if (!plat::Current().Start()) plat::ExitProgram(plat::kExitFailed);
}

FrameSpec WelcomeFrame(int step) {
    return FrameSpec{static_cast<uint8_t>(35 - 4 * step), static_cast<uint8_t>(11 - step),
                     static_cast<uint8_t>(45 + 4 * step), static_cast<uint8_t>(15 + step), 2, ColourSlot(kSlotWelcome),
                     ""};
}

}  // namespace

const std::string& WelcomeLine(int row) { return kWelcomeText[row - 1]; }

void SetProductTexts() {
    Product = ProductTexts{};
    Product.RunDate = DateText(false);
}

void WelcomeScreen() {
    PushWindow(kNoHelpTopic);
    for (int step = 0; step < kWelcomeSteps; ++step) {
        plat::DelayMs(kWelcomeStepMs);
        SelectWholeScreen();
        DrawFrame(WelcomeFrame(step));
    }
    HelpLine("Press any key to start using Tendril");
    for (int row = 1; row <= 16; ++row) {
        std::string line = kWelcomeText[row - 1];
        line.resize(65, ' ');
        WriteAt(1, row, ColourSlot(kSlotWelcome), line);
    }
    WaitAnyKeyOrClick();
    PopWindow();
}

void SaveAllFiles() {
    Guards.SaveOpen = true;
    std::string savedContext = HelpContext;
    HelpContext = "Alt_S";
    if (AskYesNo("Save files to disk ?")) {
        PleaseWaitOpen("Saving text files to disk");
        std::vector<std::string> unsaved;
        SaveEditorTextsStep(unsaved);
        SaveConfigurationStep(unsaved);
        SaveTagListStep(unsaved);
        // The book's files are brought up to date from its log, so that a
        // copy taken now is the book as it stands.
        CheckpointBook(1);
        PleaseWaitClose(3);
        ShowWriteErrors(unsaved);
    }
    Guards.SaveOpen = false;
    HelpContext = savedContext;
}

void QuitProgram() {
    Guards.QuitOpen = true;
    std::string savedContext = HelpContext;
    HelpContext = "Alt_Q";
    if (!AskYesNo("Do you want to quit ?")) {
        HelpContext = savedContext;
        Guards.QuitOpen = false;
        return;
    }
    PleaseWaitOpen("Saving Files and Closing Database");
    std::vector<std::string> unsaved;
    CloseCurrentBookStep(unsaved);
    SaveEditorTextsStep(unsaved);
    SaveConfigurationStep(unsaved);
    // Saved: a hangup from here on need not save again.
    plat::SetEndWork(nullptr);
    // The user learns what was not saved before the program ends.
    ShowWriteErrors(unsaved);
    plat::DelayMs(kQuitPauseMs);
    HidePointer();
    SelectWholeScreen();
    InitVideo();
    GotoXY(1, 20);
    CursorOn();
    plat::ExitProgram(0);
}

// The terminal window closed, or the system ending the program: what Return
// to DOS saves is saved, with nothing shown, as the terminal may be gone. A
// book closed at that moment (a book being changed) keeps its Tag List file.
void SaveForEnd() {
    std::vector<std::string> unsaved;
    if (CurrentBookOpenStep()) CloseCurrentBookStep(unsaved);
    SaveEditorTextsStep(unsaved);
    SaveConfigurationStep(unsaved);
}

void InstallShellHooks() {
    UiHooks.SaveAllFiles = &SaveAllFiles;
    UiHooks.QuitProgram = &QuitProgram;
    UiHooks.TagListBox = &TagListBox;
    InstallSubsystemHooksStep();
}

void StartTendril() {
    StartTerminal();
    InitVideo();
    ReadHomePath();
    LockHome();
    DebugLine("Open Configuration");
    LoadConfigurationStep();
    uint32_t memoryStart = StartDbEngine();
    DebugLine("Open Database");
    CurrentPlant = OpenCurrentBookStep();
    SetupEditorTextsStep();
    LoadOptionalTextsStep();
    ResetSearchStep();
    InitMouse(false);  // shown with the main screen
    ResetWindowStack();
    Guards = ReentryGuardsRecord{};
    SearchListOffStep();
    DefaultExportName = HomePath + "TENDRIL.TXT";
    if (Debug()) MemoryReport(memoryStart);
    ClearSearchListStep();
    // From here the texts and the book are loaded, so a save keeps them.
    plat::SetEndWork(&SaveForEnd);
    EnterMainScreen();
}

void EnterMainScreen() {
    DrawMainScreen();
    ResetMenuState();
    if (!Debug() && Config.HelpBox) {
        DrawMenuBar();
        TitleBar(Product.Name);
        WelcomeScreen();
    }
    Menu.CurrentItem[kEntryQuit] = 1;
    if (Menu.StartOnTips) {
        Menu.StartOnTips = false;
        Menu.CurrentEntry = kEntryTips;
        Menu.CurrentItem[kEntryTips] = 1;
        Menu.PulldownOpen = true;
    } else {
        Menu.CurrentEntry = kEntryHelp;
    }
}

void RunTendril(int argc, char** argv) {
    // A critical error met anywhere below (a book file that cannot be
    // opened, a record that cannot be read) comes back here to be shown.
    try {
        SetProductTexts();
        ParseCommandLine(argc, argv);
        InstallShellHooks();
        StartTendril();
        MenuLoop();
    } catch (const CriticalError& error) {
        EndOnCriticalError(error);
    }
}
