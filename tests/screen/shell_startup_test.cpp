#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "lists/plant_lists.h"
#include "platform/dosfs.h"
#include "screen/ui_fixture.h"
#include "shell/cmdline.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "support/book_fixture.h"
#include "texts/editor_buffer.h"
#include "ui/hooks.h"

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
            ParseCommandLine(parameters);
            InstallShellHooks();
            StartTendril();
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
        size_t found = console.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << console;
        at = found + line.size();
    }
    EXPECT_EQ(SavedScreenCount(), 0) << "no welcome box with DEBUG";
}

TEST_F(StartupTest, WelcomeBoxWhenTheHelpBoxIsOn) {
    Config.HelpBox = true;
    ASSERT_EQ(SaveConfiguration(), 0);
    term->Char(' ', 2000);
    ASSERT_EQ(Start({}), -1);
    bool welcomed = false;
    for (const auto& snapshot : recorder.snapshots)
        welcomed |= ui_testing::ScreenRowText(snapshot.screen, 6).find("Welcome to Tendril") != std::string::npos;
    EXPECT_TRUE(welcomed);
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
    term->Char('n');  // NotePad is off: message 10 beeps
    term->Char(' ', 100);
    term->Extended(16, 100);  // Alt Q
    term->Char('y', 100);
    EXPECT_THROW(MenuLoop(), plat::ProgramExited);
    bool beeped = false;
    for (const plat::SoundEvent& sound : term->Sounds()) beeped |= sound.hertz == 880;
    EXPECT_TRUE(beeped);
    bool dated = false;  // the help box is off: the help line shows the date and time
    for (const auto& snapshot : recorder.snapshots)
        dated |= ui_testing::ScreenRowText(snapshot.screen, 24).find("Wednseday        March 4,2026") !=
                 std::string::npos;
    EXPECT_TRUE(dated);
    EXPECT_TRUE(term->CursorVisible());
    EXPECT_EQ(term->CursorStartLine(), 1);
    EXPECT_EQ(term->CursorEndLine(), 12);
}

TEST_F(StartupTest, MissingConfigurationEndsWithTheCriticalFileError) {
    std::filesystem::remove(dir + "/TENDRIL.CFG");
    EXPECT_EQ(Start({}), 0);
    EXPECT_NE(term->Console().find("Can not open or find file: TENDRIL.CFG"), std::string::npos)
        << term->Console();
    EXPECT_FALSE(BookSlot[1].Open);
}

TEST_F(StartupTest, MissingBookFileEndsWithTheCriticalFileError) {
    std::filesystem::remove(dir + "/TENDRIL.DX2");
    EXPECT_EQ(Start({}), 0);
    EXPECT_NE(term->Console().find("Critical File Error #2"), std::string::npos) << term->Console();
    EXPECT_NE(term->Console().find("Can not open or find file: TENDRIL.DX2"), std::string::npos);
}

TEST_F(StartupTest, ViewSwitchTurnsTheNotePadEntryIntoMessage10) {
    ASSERT_EQ(Start({"VIEW"}), -1);
    term->Char('n');
    try {
        MenuLoop();
    } catch (const plat::ScriptExhausted&) {
    }
    EXPECT_NE(RowText(9).find("NotePad feature has been turned OFF"), std::string::npos)
        << testing_support::ScreenDump();
}

}  // namespace
