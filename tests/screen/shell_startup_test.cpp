#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "db/engine.h"
#include "platform/dosfs.h"
#include "screen/ui_fixture.h"
#include "shell/cmdline.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "support/book_fixture.h"
#include "support/ordinary_user.h"
#include "support/screen_loop.h"
#include "support/temp_home.h"
#include "ui/hooks.h"

using testing_support::ReadHostFile;
using testing_support::RowText;

namespace {

// A home directory (drive C:) with a configuration and an empty Main Book,
// started through the whole start-up sequence.
class StartupTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        recorder.SetIdleLimitMs(1000);
        dir = testing_support::MakeTempDirectory("startup");
        ASSERT_FALSE(dir.empty());
        plat::SetDriveC(dir);
        ResetMenu();
        db::ResetEngine();
        ResetBookState();
        ResetEditorBuffers();
        db::InitEngine();
        BookInfo info;
        info.BookTitle = "Main Book";
        CreateBookAt("C:\\", info);
        db::ResetEngine();
        ResetConfig();
        Config.HelpBox = false;
        Config.WorkListMonth = 4;
        HomePath = "C:\\";
        ASSERT_EQ(SaveConfiguration(), 0);
        ResetConfig();
    }
    void TearDown() override {
        if (BookSlot[1].Open) CloseBook(1);
        ResetBookState();
        ResetEditorBuffers();
        db::ResetEngine();
        std::filesystem::remove_all(dir);
    }
    // Runs the start-up; returns the exit code when it ended the program, else -1.
    int Start(const std::vector<std::string>& parameters) {
        try {
            testing_support::AsInTheScreenLoop([&] {
                ParseCommandLine(parameters);
                InstallShellHooks();
                StartTendril();
            });
        } catch (const plat::ProgramExited& e) {
            return e.code;
        }
        return -1;
    }
    std::string dir;
};

TEST_F(StartupTest, StartsOnTheMainScreenWithTheBookOpen) {
    ASSERT_EQ(Start({}), -1);
    EXPECT_EQ(HomePath, "C:\\");
    EXPECT_EQ(BookSlot[1].Path, "C:\\");
    EXPECT_EQ(BookSlot[2].Path, "C:\\");
    EXPECT_EQ(DefaultExportName, "C:\\TENDRIL.TXT");
    // SetUp wrote 4 to the file and then reset the configuration.
    EXPECT_EQ(Config.WorkListMonth, 4) << "the configuration was loaded";
    EXPECT_TRUE(BookSlot[1].Open);
    EXPECT_EQ(Pulldowns[kEntryPlants].Count, 8);
    EXPECT_EQ(Menu.CurrentEntry, kEntryHelp);
    EXPECT_FALSE(Menu.PulldownOpen);
    EXPECT_EQ(Menu.CurrentItem[kEntryQuit], 1);
    EXPECT_FALSE(SearchList.On);
    EXPECT_EQ(SavedScreenCount(), 0);
    EXPECT_TRUE(term->Started());
    EXPECT_FALSE(term->CursorVisible());
    EXPECT_EQ(RowText(1, 1, 1), std::string(1, char(218)));
    // These hooks are compared by address, so the test fails if another function of the same type
    // is installed. PlantCount is just required to be set.
    EXPECT_EQ(UiHooks.QuitProgram, &QuitProgram);
    EXPECT_EQ(UiHooks.SaveAllFiles, &SaveAllFiles);
    EXPECT_EQ(UiHooks.TagListBox, &TagListBox);
    EXPECT_NE(UiHooks.PlantCount, nullptr);
    EXPECT_EQ(term->Console(), "") << "nothing is traced without DEBUG";
}

TEST_F(StartupTest, ProtectedBookGivesFivePlantsItems) {
    db::InitEngine();
    BookInfo info;
    info.BookTitle = "Protected";
    info.ProtectedBook = true;
    // SetUp has already made an unprotected book here. Its four files go first so that the
    // protected one is created from nothing.
    std::filesystem::remove(dir + "/TENDRIL.DB1");
    std::filesystem::remove(dir + "/TENDRIL.DB2");
    std::filesystem::remove(dir + "/TENDRIL.DX1");
    std::filesystem::remove(dir + "/TENDRIL.DX2");
    CreateBookAt("C:\\", info);
    db::ResetEngine();
    ASSERT_EQ(Start({}), -1);
    EXPECT_EQ(Pulldowns[kEntryPlants].Count, 5);
}

TEST_F(StartupTest, DebugTracesTheStartInOrder) {
    term->Char(' ');  // answers "Press any key ... "
    ASSERT_EQ(Start({"debug"}), -1);
    const std::string& console = term->Console();
    // Fragments of the expected output, cut where the text varies from run to run. The memory
    // figures fall into the gaps, for example between "0[" and "]", and are not compared.
    const std::vector<std::string> trace = {
        "C:\\  -----  C:\\\n",
        "Open Configuration\n",
        "Configuration file loaded\n",
        "Init DbEngine\n",
        "Init DbEngine " + std::to_string(db::kEngineMemory) + "\n",
        "Open Database\n",
        "Get memory ... \n0[",
        "]  \nLoad EdData ...\n\nRead Editor files ... \n*     0**    0***   0****  0\n",
        "Screen Memory Reqd : 4024 kb/screen\n\nMemory Start : ",
        " bytes\nMemory Now   : ",
        " bytes\n   consummed : ",
        " bytes\nPress any key ... ",
    };
    size_t at = 0;
    for (const std::string& line : trace) {
        // Each search begins behind the previous match, which is what checks the order. The first
        // fragment is 16 characters long, so if it is found at 0 the second is looked for from 16
        // on.
        size_t found = console.find(line, at);
        // This has to stop the loop: npos plus the length would wrap round to a small position,
        // and the later searches would start near the beginning again.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << console;
        at = found + line.size();
    }
    EXPECT_EQ(SavedScreenCount(), 0) << "no welcome box with DEBUG";
}

TEST_F(StartupTest, WelcomeBoxWhenTheHelpBoxIsOn) {
    Config.HelpBox = true;
    ASSERT_EQ(SaveConfiguration(), 0);
    // The key comes after 2000 ms, leaving the box time to be presented. The recorder keeps
    // presented screens, so the text can be checked after the box has closed, and the saved screen
    // count of 0 shows that it did.
    term->Char(' ', 2000);
    ASSERT_EQ(Start({}), -1);
    EXPECT_TRUE(recorder.ShownInRow(6, "Welcome to Tendril"));
    EXPECT_EQ(SavedScreenCount(), 0);
}

TEST_F(StartupTest, TheLoadedSettingsTakeEffect) {
    Config.PointerChar = 4;
    Config.CursorStart = 1;
    Config.CursorEnd = 12;
    Config.BeeperTone = 880;
    Config.HelpBox = false;
    ASSERT_EQ(SaveConfiguration(), 0);
    ResetConfig();
    ASSERT_EQ(Start({"VIEW"}), -1);
    EXPECT_TRUE(term->PointerVisible());
    EXPECT_EQ(term->PointerChar(), 4);
    // The script for MenuLoop: n raises the message, the space dismisses it, Alt Q asks to quit
    // and y confirms. The loop then ends by throwing ProgramExited.
    term->Char('n');  // NotePad is off: message 10 beeps
    term->Char(' ', 100);
    term->Extended(16, 100);  // Alt Q
    term->Char('y', 100);
    EXPECT_THROW(MenuLoop(), plat::ProgramExited);
    bool beeped = false;
    // One sound at the configured 880 hertz is enough; other sounds do not matter.
    for (const plat::SoundEvent& sound : term->Sounds()) beeped |= sound.hertz == 880;
    EXPECT_TRUE(beeped);
    // The help box is off: the help line shows the date and time.
    EXPECT_TRUE(recorder.ShownInRow(24, "Wednseday        March 4,2026"));
    // The cursor is hidden on the main screen. After quitting it is visible again, with the line
    // range 1 to 12 from the configuration.
    EXPECT_TRUE(term->CursorVisible());
    EXPECT_EQ(term->CursorStartLine(), 1);
    EXPECT_EQ(term->CursorEndLine(), 12);
}

TEST_F(StartupTest, MissingConfigurationEndsWithTheCriticalFileError) {
    std::filesystem::remove(dir + "/TENDRIL.CFG");
    EXPECT_EQ(Start({}), plat::kExitFailed);
    EXPECT_NE(term->Console().find("Can not open or find file: TENDRIL.CFG"), std::string::npos)
        << term->Console();
    EXPECT_FALSE(BookSlot[1].Open);
}

TEST_F(StartupTest, MissingBookFileEndsWithTheCriticalFileError) {
    std::filesystem::remove(dir + "/TENDRIL.DX2");
    EXPECT_EQ(Start({}), plat::kExitFailed);
    EXPECT_NE(term->Console().find("Critical File Error #2"), std::string::npos) << term->Console();
    EXPECT_NE(term->Console().find("Can not open or find file: TENDRIL.DX2"), std::string::npos);
}

// The error met deep in the book's open comes back to the program's own
// loop, which shows it and ends the program as one that could not do its job.
TEST_F(StartupTest, TheProgramLoopShowsACriticalErrorAndEnds) {
    std::filesystem::remove(dir + "/TENDRIL.DX2");
    char name[] = "tendril";
    char* argv[] = {name, nullptr};
    try {
        RunTendril(1, argv);
        ADD_FAILURE() << "the program did not end";
    } catch (const plat::ProgramExited& e) {
        EXPECT_EQ(e.code, plat::kExitFailed);
    }
    EXPECT_NE(term->Console().find("Can not open or find file: TENDRIL.DX2"), std::string::npos) << term->Console();
}

TEST_F(StartupTest, ViewSwitchTurnsTheNotePadEntryIntoMessage10) {
    ASSERT_EQ(Start({"VIEW"}), -1);
    term->Char('n');
    // Just one key is queued, so the loop runs out of script while the message waits for an
    // answer. The exception leaves the box standing, and row 9 can be read from the live screen.
    try {
        MenuLoop();
    } catch (const plat::ScriptExhausted&) {
    }
    EXPECT_NE(RowText(9).find("NotePad feature has been turned OFF"), std::string::npos)
        << testing_support::ScreenDump();
}

// The pointer stays hidden while the start-up writes its trace, and shows
// with the main screen.
class PointerWatch : public ui_testing::RecordingHeadless {
public:
    bool KeyAvailable() override {
        const std::string& text = Console();
        const std::string prompt = "Press any key ... ";
        // True while the console ends with the prompt, which means the start-up is waiting for its
        // key. The size is compared first because the subtraction is unsigned: with fewer than 18
        // characters it would wrap and compare would throw.
        if (text.size() >= prompt.size() && text.compare(text.size() - prompt.size(), prompt.size(), prompt) == 0) {
            waitedAtTheReport = true;
            if (PointerVisible()) pointerOverTheTrace = true;
        }
        return RecordingHeadless::KeyAvailable();
    }
    // Proves that the prompt was reached; otherwise the pointer check could pass without having
    // looked at anything.
    bool waitedAtTheReport = false;
    bool pointerOverTheTrace = false;
};

TEST_F(StartupTest, ThePointerAppearsWithTheMainScreenNotOverTheTrace) {
    PointerWatch watch;
    watch.SetIdleLimitMs(1000);
    plat::Install(&watch);
    watch.Char(' ', 200);  // answers "Press any key ... " a little later
    ASSERT_EQ(Start({"debug"}), -1);
    EXPECT_TRUE(watch.waitedAtTheReport);
    EXPECT_FALSE(watch.pointerOverTheTrace) << "the pointer was drawn over the start-up trace";
    EXPECT_TRUE(watch.PointerVisible()) << "the main screen shows the pointer";
    // The recorder goes back in before the local watch is destroyed, because TearDown still has to
    // run.
    plat::Install(&recorder);
}

// ---- saving where files cannot be written -------------------------------

namespace fs = std::filesystem;

// A key that comes once Save Files' Please Wait box (3 seconds) has gone.
constexpr uint32_t kAfterPleaseWaitMs = 4000;

// The files whose permissions the tests change. Each must exist once the program has started,
// since fs::permissions throws on a missing name.
const char* const kHomeFiles[] = {"TENDRIL.CFG", "TENDRIL.NPD", "TENDRIL.WLT", "TENDRIL.M01",
                                  "TENDRIL.M02", "TENDRIL.TAG"};

class SaveTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        recorder.SetIdleLimitMs(10000);  // the Please Wait box stays 3 seconds
        ASSERT_EQ(Start({}), -1);
        // The edits follow the start because the start-up reads the editor files into these
        // buffers. Month 9 differs from the 4 on disk, so a save can be told from no save.
        SetLine(NotePadBuffer, 1, "Order the seed potatoes");
        SetLine(WorkListBuffer, 1, "     Prune the roses");
        Config.WorkListMonth = 9;
        // Forgets the start-up screens, so that later counts cover the save alone.
        recorder.snapshots.clear();
    }
    void TearDown() override {
        // Write permission must come back first, or remove_all could not delete the entries of a
        // closed directory.
        fs::permissions(dir, fs::perms::owner_all);
        StartupTest::TearDown();
    }
    // Presented screens whose row holds the text anywhere.
    int ScreensShowing(int row, const std::string& text) const { return recorder.ScreensShowingInRow(row, text); }
    bool ErrorBoxShown() const {
        // Searches the recorded screens, so a box that has already been dismissed still counts.
        // Six failed files take up rows 9 to 14, well within the range.
        for (int row = 9; row <= 20; ++row)
            if (ScreensShowing(row, "Error writing to file") > 0) return true;
        return false;
    }
    // Closes the home directory to writes by the user who saves, the files
    // staying writable (or not) to him.
    void CloseTheDirectory(bool filesWritable) {
        for (const char* name : kHomeFiles)
            fs::permissions(dir + "/" + name, filesWritable ? fs::perms::owner_read | fs::perms::owner_write |
                                                                  fs::perms::group_read | fs::perms::group_write |
                                                                  fs::perms::others_read | fs::perms::others_write
                                                            : fs::perms::owner_read | fs::perms::group_read |
                                                                  fs::perms::others_read);
        // Run as superuser, the saver is a different, ordinary user, so it is enough to deny
        // writing to group and others (0755). Otherwise the saver owns the directory and his own
        // write permission has to go (0500).
        fs::permissions(dir, testing_support::RunningAsSuperuser()
                                 ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec
                                 : fs::perms::owner_read | fs::perms::owner_exec);
    }
    bool SavedOnDisk() const {
        std::string cfg = ReadHostFile(dir + "/TENDRIL.CFG");
        // rfind with position 0 can match at the very start alone, so it serves as a starts-with
        // test. The size is checked before byte 8 is read; that byte must hold the 9 set as the
        // month.
        return ReadHostFile(dir + "/TENDRIL.NPD").rfind("Order the seed potatoes", 0) == 0 &&
               ReadHostFile(dir + "/TENDRIL.WLT").rfind("     Prune the roses", 0) == 0 && cfg.size() == 2533 &&
               cfg[8] == 9;
    }
};

// Save Files brings the book's files up to date from its log and empties
// the log, so that a copy taken while Tendril runs is the book as it stands.
TEST_F(SaveTest, SaveFilesEmptiesTheBooksLog) {
    PlantRecord p;
    p.PlantName = "Saved Aster";
    AddPlant(1, p, PlantTexts{});
    ASSERT_EQ(testing_support::LoggedCommits("C:\\"), 1) << "the add is in the log";
    term->Char('Y', 10);
    SaveAllFiles();
    EXPECT_TRUE(SavedOnDisk());
    EXPECT_EQ(testing_support::LoggedCommits("C:\\"), 0) << "the log is emptied";
}

// A shared or managed home: the directory is closed, its files are open.
// Save Files writes every file in place, and says nothing is wrong.
TEST_F(SaveTest, SaveFilesWritesTheFilesOfAHomeWhoseDirectoryIsClosed) {
    CloseTheDirectory(true);
    term->Char('Y', 10);
    testing_support::ExpectAsOrdinaryUser(
        [&] {
            SaveAllFiles();
            return SavedOnDisk() && !ErrorBoxShown() && Guards.SaveOpen == false;
        },
        "Save Files in a closed directory");
}

// Nothing can be written: one message box names every file, and no file
// changed.
TEST_F(SaveTest, SaveFilesNamesEveryFileItCouldNotWrite) {
    std::string npd = ReadHostFile(dir + "/TENDRIL.NPD");
    CloseTheDirectory(false);
    term->Char('Y', 10);
    term->Char('x', kAfterPleaseWaitMs);
    testing_support::ExpectAsOrdinaryUser(
        [&] {
            SaveAllFiles();
            bool named = true;
            int row = 9;
            for (const char* file : {"C:\\TENDRIL.NPD", "C:\\TENDRIL.WLT", "C:\\TENDRIL.M01", "C:\\TENDRIL.M02",
                                     "C:\\TENDRIL.CFG", "C:\\TENDRIL.TAG"})
                named = named && ScreensShowing(row++, std::string("Error writing to file ") + file) == 1;
            return named && ReadHostFile(dir + "/TENDRIL.NPD") == npd && !plat::Current().KeyAvailable();
        },
        "the message box names the six files");
}

// A file that even the superuser cannot write (a directory stands in its
// place): its name in the box, the other files saved.
TEST_F(SaveTest, AFileThatCannotBeWrittenIsNamedAndTheOthersAreSaved) {
    fs::remove(dir + "/TENDRIL.WLT");
    fs::create_directory(dir + "/TENDRIL.WLT");
    term->Char('Y', 10);
    term->Char('x', kAfterPleaseWaitMs);
    SaveAllFiles();
    EXPECT_GT(ScreensShowing(9, "  Error writing to file C:\\TENDRIL.WLT  "), 0) << testing_support::ScreenDump();
    EXPECT_EQ(ScreensShowing(10, "Error writing to file"), 0) << "only the one file is named";
    EXPECT_EQ(ReadHostFile(dir + "/TENDRIL.NPD").rfind("Order the seed potatoes", 0), 0u);
    EXPECT_EQ(ReadHostFile(dir + "/TENDRIL.CFG")[8], 9);
    EXPECT_FALSE(term->KeyAvailable()) << "the box waited for its key";
}

TEST_F(SaveTest, ReturnToDosNamesTheFileItCouldNotWriteBeforeItEnds) {
    fs::remove(dir + "/TENDRIL.NPD");
    fs::create_directory(dir + "/TENDRIL.NPD");
    term->Char('Y', 10);
    term->Char('x', 10);
    // Stays -1 if QuitProgram returns instead of ending the program, and the check for 0 then
    // fails.
    int code = -1;
    try {
        QuitProgram();
    } catch (const plat::ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_GT(ScreensShowing(9, "Error writing to file C:\\TENDRIL.NPD"), 0);
    // One failed file stops neither the saving of the others nor the closing of the book.
    EXPECT_EQ(ReadHostFile(dir + "/TENDRIL.WLT").rfind("     Prune the roses", 0), 0u);
    EXPECT_FALSE(BookSlot[1].Open);
}

// The configuration reached through a symbolic link stays a link.
TEST_F(SaveTest, ASymbolicLinkToTheConfigurationStaysALink) {
    fs::rename(dir + "/TENDRIL.CFG", dir + "/settings.cfg");
    // The link target is relative and resolves inside the home directory. A save that put a new
    // file in place of the name would destroy the link, so both the link and the contents behind
    // it are checked.
    fs::create_symlink("settings.cfg", dir + "/TENDRIL.CFG");
    term->Char('Y', 10);
    SaveAllFiles();
    EXPECT_TRUE(fs::is_symlink(dir + "/TENDRIL.CFG"));
    EXPECT_EQ(ReadHostFile(dir + "/settings.cfg")[8], 9);
    EXPECT_FALSE(ErrorBoxShown());
}

// A save cut short left a temporary file; the next start removes it.
TEST_F(StartupTest, StartingRemovesTheTemporaryFileOfAnInterruptedSave) {
    // The leftover lies beside a complete configuration, so the start is expected to succeed as
    // usual.
    testing_support::WriteHostFile(dir + "/.tendril-new-x1Y2z3", "half a configuration");
    ASSERT_EQ(Start({}), -1);
    EXPECT_FALSE(fs::exists(dir + "/.tendril-new-x1Y2z3"));
}

}  // namespace
