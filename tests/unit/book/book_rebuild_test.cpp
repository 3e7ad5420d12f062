// A damaged Sample Book: its name index swapped for an empty book's, or its
// primary database cut short. The open refuses it without writing, naming
// the book; the look before Change Book and Transfer refuses it; the checker
// calls it a fault; and the repair gives back every plant whose record is
// still there, field for field and line for line, naming the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "book/book_export.h"
#include "common/critical_errors.h"
#include "shelf/book_probe.h"
#include "support/book_fixture.h"
#include "support/kill_harness.h"
#include "support/other_program_lock.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BookTest;

const char* const kEngineFiles[] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"};

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file of a directory with its bytes.
std::map<std::string, std::string> DirectoryBytes(const std::string& dir) {
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) all[e.path().filename().string()] = Bytes(e.path());
    return all;
}

// The export of each plant of a tagged export, by its name line.
std::map<std::string, std::string> PlantsOf(const std::string& text) {
    std::map<std::string, std::string> plants;
    size_t at = text.find("<1>");
    while (at != std::string::npos) {
        size_t next = text.find("\n<1>", at);
        std::string one = text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
        const size_t name = one.find('\n') + 1;
        plants[one.substr(name, one.find('\n', name) - name)] = one;
        at = next == std::string::npos ? next : next + 1;
    }
    return plants;
}

class DamagedSampleBookTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        const fs::path sample = fs::path(testing_support::ToolPath("home-template")) / "SAMPLE";
        ASSERT_TRUE(fs::exists(sample / "TENDRIL.DB1")) << "the Sample Book is not built: " << sample;
        // An empty book's name index, taken before the Sample Book replaces it.
        CloseBook(1);
        emptyNames = Bytes(HostFile("TENDRIL.DX2"));
        for (const char* name : kEngineFiles) fs::copy_file(sample / name, HostFile(name), fs::copy_options::overwrite_existing);
        fs::remove(HostFile(".tendril-closed"));
        OpenBook(1, first);
        sound = PlantsOf(ExportBook(false).Text);
        ASSERT_EQ(sound.size(), 50u);
        CloseBook(1);
        fs::remove(HostFile(".tendril-closed"));
    }

    // The open ends the program with the critical screen naming the book,
    // and no file of the directory changed.
    void ExpectOpenRefused() {
        const auto before = DirectoryBytes(dir);
        std::map<std::string, std::string> after;
        try {
            OpenBook(1, first);
            ADD_FAILURE() << "the damaged book opened";
        } catch (const CriticalError& error) {
            ShowCriticalError(error);
            EXPECT_NE(term->Console().find("Critical File Error"), std::string::npos) << term->Console();
            EXPECT_NE(term->Console().find("the book in " + dir), std::string::npos) << term->Console();
            EXPECT_NE(term->Console().find("tendril-check --repair"), std::string::npos) << term->Console();
            after = DirectoryBytes(dir);
        }
        testing_support::EndBookEngine();
        testing_support::StartBookEngine(dir);
        testing_support::AllocateEditorBuffers(0x1F);
        BookSlot[1].Path = "C:\\";
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name << ": written by the refused open";
        EXPECT_EQ(after.size(), before.size()) << "a file was removed";
    }

    std::string emptyNames;
    std::map<std::string, std::string> sound;
};

}  // namespace

TEST_F(DamagedSampleBookTest, ANameIndexOfAnEmptyBookIsRefusedAndTheRepairGivesBackEveryPlant) {
    std::ofstream(HostFile("TENDRIL.DX2"), std::ios::binary | std::ios::trunc) << emptyNames;
    ExpectOpenRefused();
    EXPECT_FALSE(BookOpenFaults("C:\\").empty()) << "Change Book and Transfer would open it";
    auto [rc, said] = testing_support::CheckToolSays(dir);
    EXPECT_EQ(rc, 1) << said;
    EXPECT_NE(said.find("TENDRIL.DB1: FAULT 50 records neither in use nor free"), std::string::npos) << said;

    std::tie(rc, said) = testing_support::CheckToolSays(dir, "--repair");
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("50 plants kept, 0 not kept"), std::string::npos) << said;
    EXPECT_NE(said.find("no faults"), std::string::npos) << said;
    OpenBook(1, first);
    const auto back = PlantsOf(ExportBook(false).Text);
    EXPECT_EQ(back.size(), sound.size());
    for (const auto& [name, plant] : sound) EXPECT_TRUE(back.count(name)) << name << " did not come back";
    for (const auto& [name, plant] : back) EXPECT_EQ(sound.count(name) ? sound.at(name) : "", plant) << name;
}

TEST_F(DamagedSampleBookTest, APrimaryDatabaseCutShortIsRefusedAndTheRepairNamesThePlantsItLost) {
    fs::resize_file(HostFile("TENDRIL.DB1"), 3000);
    ExpectOpenRefused();
    EXPECT_FALSE(BookOpenFaults("C:\\").empty()) << "Change Book and Transfer would open it";
    auto [rc, said] = testing_support::CheckToolSays(dir);
    EXPECT_EQ(rc, 1) << said;

    std::tie(rc, said) = testing_support::CheckToolSays(dir, "--repair");
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("no faults"), std::string::npos) << said;
    // 3000 bytes hold the two header records and ten plant records whole.
    EXPECT_NE(said.find("10 plants kept, 40 not kept"), std::string::npos) << said;
    size_t named = 0;
    for (size_t at = said.find("not kept: "); at != std::string::npos; at = said.find("not kept: ", at + 1)) ++named;
    EXPECT_EQ(named, 40u) << said;
    OpenBook(1, first);
    const auto kept = PlantsOf(ExportBook(false).Text);
    EXPECT_EQ(kept.size(), 10u);
    for (const auto& [name, plant] : kept) EXPECT_EQ(sound.at(name), plant) << name;
}

// The repair holds the book's lock: a book open in another Tendril is left
// as it is, with one line saying so and exit code 1.
TEST_F(DamagedSampleBookTest, TheRepairLeavesABookInUseAsItIs) {
    std::ofstream(HostFile("TENDRIL.DX2"), std::ios::binary | std::ios::trunc) << emptyNames;
    const auto before = DirectoryBytes(dir);
    testing_support::OtherProgramLock other;
    ASSERT_NO_FATAL_FAILURE(other.Take("C:\\"));
    auto [rc, said] = testing_support::CheckToolSays(dir, "--repair");
    EXPECT_EQ(rc, 1) << said;
    EXPECT_NE(said.find("in use"), std::string::npos) << said;
    EXPECT_NE(said.find("nothing was changed"), std::string::npos) << said;
    other.Release();
    const auto after = DirectoryBytes(dir);
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed by the refused repair";
}

// A book left with its log (a crash after a commit whose in-place writes
// never reached the disk) and then damaged: the repair writes the log's plant
// records and texts into the files first, so the plant committed last is
// kept, and the log is gone afterwards.
TEST_F(DamagedSampleBookTest, TheRepairKeepsWhatTheLogHolds) {
    const auto db1 = Bytes(HostFile("TENDRIL.DB1")), db2 = Bytes(HostFile("TENDRIL.DB2"));
    OpenBook(1, first);
    Add("Logged Aster", {"Committed to the log only."});
    const std::string crash = dir + ".crash";
    fs::create_directories(crash);
    for (const char* name : {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.WAL"})
        fs::copy_file(HostFile(name), crash + "/" + name, fs::copy_options::overwrite_existing);
    // What the disk held had the power gone before the writes in place.
    std::ofstream(crash + "/TENDRIL.DB1", std::ios::binary | std::ios::trunc) << db1;
    std::ofstream(crash + "/TENDRIL.DB2", std::ios::binary | std::ios::trunc) << db2;
    std::ofstream(crash + "/TENDRIL.DX2", std::ios::binary | std::ios::trunc) << emptyNames;

    auto [rc, said] = testing_support::CheckToolSays(crash, "--repair");
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("51 plants kept, 0 not kept"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(crash + "/TENDRIL.WAL")) << "the log is left beside the repaired book";
    fs::remove_all(crash);
}
