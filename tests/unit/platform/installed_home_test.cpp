/*
 * Runs the code that fills a user's home from a shipped tree, and the choice of that home from
 * environment variables. Each fixture test has a temporary directory of its own, where the shipped
 * files exist but the home does not until a test or AssembleHome makes it. A test first puts the
 * user's files in place, then calls AssembleHome, where an empty string means success and other
 * text is the error, and last reads the files back. Every shipped file holds "shipped " and its
 * relative path, so its content tells a copied file from the user's own.
 */
#include "platform/installed_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A missing file reads as an empty string, so comparing with non-empty text also proves that the
// file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class InstalledHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tendril-installed-" + std::to_string(std::random_device{}()));
        shipped = dir / "shipped";
        home = dir / "home";
        for (const char* f : {"TENDRIL.CFG", "TENDRIL.NPD", "TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1",
                              "TENDRIL.DX2", "TENDRIL.TAG", "SAMPLE/TENDRIL.DB1", "SAMPLE/TENDRIL.TAG",
                              "SAMPLE/TENDRIL.TIP"})
            Write(shipped / f, std::string("shipped ") + f);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, shipped, home;
};

TEST_F(InstalledHomeTest, AnEmptyHomeGetsEverything) {
    ASSERT_EQ(plat::AssembleHome(shipped.string(), home.string()), "");
    for (const char* f : {"TENDRIL.CFG", "TENDRIL.NPD", "TENDRIL.TAG", "SAMPLE/TENDRIL.DB1", "SAMPLE/TENDRIL.TIP"})
        EXPECT_EQ(Read(home / f), std::string("shipped ") + f) << f;
}

TEST_F(InstalledHomeTest, AHomeWithAConfigurationIsLeftAlone) {
    // The lower-case name must count as TENDRIL.CFG: finding it stops the whole assembly, so even
    // the absent TENDRIL.NPD is not added.
    Write(home / "tendril.cfg", "mine");
    ASSERT_EQ(plat::AssembleHome(shipped.string(), home.string()), "");
    EXPECT_FALSE(fs::exists(home / "TENDRIL.NPD"));
    EXPECT_EQ(Read(home / "tendril.cfg"), "mine");
}

TEST_F(InstalledHomeTest, NothingThatExistsIsReplacedAndBooksComeAsAGroup) {
    // The Main Book holds one book file under another case: none of the
    // shipped book files may join it; the NotePad stays the user's.
    Write(home / "tendril.db2", "my texts");
    Write(home / "Tendril.Npd", "my notes");
    Write(home / "sample" / "TENDRIL.TIP", "my tips");
    // A leftover of an unfinished copy must not pass for a configuration; it has to be gone
    // afterwards, with the real TENDRIL.CFG in place.
    Write(home / ".assembling-TENDRIL.CFG", "half made");
    ASSERT_EQ(plat::AssembleHome(shipped.string(), home.string()), "");
    EXPECT_FALSE(fs::exists(home / "TENDRIL.DB1"));
    EXPECT_FALSE(fs::exists(home / "TENDRIL.TAG"));
    EXPECT_EQ(Read(home / "tendril.db2"), "my texts");
    EXPECT_EQ(Read(home / "Tendril.Npd"), "my notes");
    // Reading Tendril.Npd would succeed even with a shipped TENDRIL.NPD beside it, so both
    // spellings are counted.
    int notePads = 0;
    for (const auto& entry : fs::directory_iterator(home))
        if (entry.path().filename() == "Tendril.Npd" || entry.path().filename() == "TENDRIL.NPD") ++notePads;
    EXPECT_EQ(notePads, 1);
    // The existing lower-case SAMPLE directory is the one filled.
    EXPECT_FALSE(fs::exists(home / "SAMPLE"));
    // A TENDRIL.TIP alone does not hold back the book files: TENDRIL.DB1 still arrives beside it.
    EXPECT_EQ(Read(home / "sample" / "TENDRIL.DB1"), "shipped SAMPLE/TENDRIL.DB1");
    EXPECT_EQ(Read(home / "sample" / "TENDRIL.TIP"), "my tips");
    EXPECT_EQ(Read(home / "TENDRIL.CFG"), "shipped TENDRIL.CFG");
    EXPECT_FALSE(fs::exists(home / ".assembling-TENDRIL.CFG"));
}

TEST_F(InstalledHomeTest, AFileWhereABookDirectoryBelongsIsKept) {
    // The file takes the name the directory needs; that book is passed over without an error and
    // the rest is still copied.
    Write(home / "SAMPLE", "not a directory");
    ASSERT_EQ(plat::AssembleHome(shipped.string(), home.string()), "");
    EXPECT_EQ(Read(home / "SAMPLE"), "not a directory");
    EXPECT_EQ(Read(home / "TENDRIL.CFG"), "shipped TENDRIL.CFG");
}

TEST_F(InstalledHomeTest, AHomeThatCannotBeMadeIsReported) {
    Write(dir / "blocker", "a file");
    std::string error = plat::AssembleHome(shipped.string(), (dir / "blocker" / "home").string());
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

TEST_F(InstalledHomeTest, AFileWhereTheHomeShouldBeIsNamedAndKept) {
    // Once an uncaught exception (removing a copy below a file), now one line.
    Write(dir / "homefile", "a file");
    std::string error = plat::AssembleHome(shipped.string(), (dir / "homefile").string());
    EXPECT_EQ(error, "cannot make " + (dir / "homefile").string() + ": Not a directory");
    EXPECT_EQ(Read(dir / "homefile"), "a file");
}

TEST(InstalledHomeDirectory, FromTheEnvironment) {
    // Null means unset. TENDRIL_HOME is taken as it stands, XDG_DATA_HOME gets "/tendril" added,
    // and a relative XDG_DATA_HOME is passed over for HOME, so "relative" with "/u" gives
    // "/u/.local/share/tendril".
    struct Case { const char *home, *xdg, *user, *expected; } cases[] = {
        {"/h/garden", "/x", "/u", "/h/garden"},
        {nullptr, "/x", "/u", "/x/tendril"},
        {nullptr, nullptr, "/u", "/u/.local/share/tendril"},
        {nullptr, "relative", "/u", "/u/.local/share/tendril"},
    };
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1); else unsetenv(name);
    };
    // The values are copied because setenv may invalidate what getenv returned; had tells an unset
    // variable from an empty one.
    std::string saved[3];
    const char* names[3] = {"TENDRIL_HOME", "XDG_DATA_HOME", "HOME"};
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    for (const Case& c : cases) {
        set("TENDRIL_HOME", c.home);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.user);
        // EXPECT rather than ASSERT, so that a failing case still reaches the loop restoring the
        // environment.
        EXPECT_EQ(plat::InstalledHomeDirectory(), c.expected);
    }
    for (int i = 0; i < 3; ++i) set(names[i], had[i] ? saved[i].c_str() : nullptr);
}

TEST(ShippedHomeTemplate, NoneForAProgramInTheBuildTree) { EXPECT_EQ(plat::ShippedHomeTemplate(), ""); }

}  // namespace
