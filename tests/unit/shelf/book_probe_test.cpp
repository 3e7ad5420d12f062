// The look at a book before it is opened beside the current one: a sound book
// passes, and whatever bytes a book's files hold, a book that passes opens and
// walks without ending the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <cstdlib>

#include "shelf/book_probe.h"
#include "support/book_fixture.h"
#include "support/screen_loop.h"

using testing_support::BookTest;

namespace {

const char* const kFiles[4] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"};

class BookProbeTest : public BookTest {
protected:
    std::string Bytes(const std::string& name) {
        std::ifstream in(HostFile(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream out(HostFile(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Opens the book as it stands on disk and walks its names; false when
    // the program ended on the way.
    bool OpensAndWalks() {
        try {
            testing_support::AsInTheScreenLoop([] {
                int32_t r = 0;
                OpenBook(1, r);
                std::string name;
                int32_t count = PlantCount();
                FirstPlant(r, name);
                for (int32_t i = 0; i <= count; ++i) StepPlant(kStepForward, r, name);
                CloseBook(1);
            });
            return true;
        } catch (const plat::ProgramExited&) {
            db::ResetEngine();
            db::InitEngine();
            ResetBookState();
            BookSlot[1].Path = "C:\\";
            return false;
        }
    }
};

TEST_F(BookProbeTest, ASoundBookPassesAndDamageThatEndsTheOpenIsFound) {
    for (int i = 0; i < 60; ++i) Add("Plant " + std::to_string(i), {"A line of text for it."});
    CloseBook(1);
    EXPECT_TRUE(BookOpenFaults("C:\\").empty());
    std::string pristine[4];
    for (int f = 0; f < 4; ++f) pristine[f] = Bytes(kFiles[f]);
    struct Case {
        int file;
        size_t at;       // offset of the patch, or the new length when cut
        std::string with;
        bool cut;
    } cases[] = {
        {0, 12, std::string("\x07\x00", 2), false},  // primary record size
        {3, 12, std::string("\x10\x00", 2), false},  // name index page size
        {0, 0, std::string("\x05\x00\x00\x00", 4), false},  // free chain into a plant
        {1, 4, std::string("\x09\x00\x00\x00", 4), false},  // free count without a chain
        {3, 8, std::string("\x40\x00\x00\x00", 4), false},  // name index root outside the file
        {2, 0, "", true},                                   // empty category list
        {3, 300, "", true},                                 // name index cut
        {0, 300, "", true},                                 // primary database without its header record
    };
    for (const Case& c : cases) {
        std::string bytes = pristine[c.file];
        if (c.cut) bytes.resize(c.at);
        else bytes.replace(c.at, c.with.size(), c.with);
        Put(kFiles[c.file], bytes);
        EXPECT_FALSE(BookOpenFaults("C:\\").empty()) << kFiles[c.file] << " at " << c.at;
        Put(kFiles[c.file], pristine[c.file]);
    }
    EXPECT_TRUE(BookOpenFaults("C:\\").empty());
    EXPECT_TRUE(OpensAndWalks());
}

TEST_F(BookProbeTest, ABookThatPassesNeverEndsTheProgramAtOpen) {
    int32_t some = 0;
    for (int i = 0; i < 60; ++i) some = Add("Plant " + std::to_string(i), {"A line of text for it."});
    RemovePlant(some);  // a free chain to damage too
    CloseBook(1);
    std::string pristine[4];
    for (int f = 0; f < 4; ++f) pristine[f] = Bytes(kFiles[f]);
    std::mt19937 rng(1220);
    int passed = 0, refused = 0;
    const char* env = std::getenv("TENDRIL_PROBE_ROUNDS");
    int rounds = env && std::atoi(env) > 0 ? std::atoi(env) : 400;
    for (int round = 0; round < rounds; ++round) {
        int f = static_cast<int>(rng() % 4);
        std::string bytes = pristine[f];
        int patches = 1 + static_cast<int>(rng() % 3);
        for (int p = 0; p < patches; ++p) {
            size_t at = rng() % bytes.size();
            bytes[at] = static_cast<char>(rng() % 4 == 0 ? 0 : rng() % 256);
        }
        if (rng() % 8 == 0) bytes.resize(rng() % bytes.size());
        Put(kFiles[f], bytes);
        bool clean = false;
        try {
            testing_support::AsInTheScreenLoop([&] { clean = BookOpenFaults("C:\\").empty(); });
        } catch (const plat::ProgramExited&) {
            FAIL() << "round " << round << ": the look ended the program\n" << term->Console();
        }
        if (clean) {
            ++passed;
            ASSERT_TRUE(OpensAndWalks()) << "round " << round << ": " << kFiles[f] << " passed but the open ended:\n"
                                         << term->Console();
        } else {
            ++refused;
        }
        Put(kFiles[f], pristine[f]);
    }
    std::printf("%d patched books passed, %d refused\n", passed, refused);
    EXPECT_GT(passed, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace

// A last record whose write was cut short (a full disk during a transfer, a
// kill) is what the open trims: the look before Change Book and Transfer
// takes the same view and lets the book through, and the open cuts it off.
TEST_F(BookProbeTest, ALastRecordCutShortPassesTheLookAndTheOpenTrimsIt) {
    for (int i = 0; i < 20; ++i) Add("Plant " + std::to_string(i), {"A line of text for it."});
    CloseBook(1);
    std::string whole[4];
    for (int f = 0; f < 4; ++f) {
        whole[f] = Bytes(kFiles[f]);
        Put(kFiles[f], whole[f] + std::string(40 + 7 * f, 'Z'));
    }
    EXPECT_EQ(BookOpenFaults("C:\\"), std::vector<std::string>{});
    EXPECT_TRUE(OpensAndWalks());
    for (int f = 0; f < 4; ++f) EXPECT_TRUE(Bytes(kFiles[f]) == whole[f]) << kFiles[f] << " was not trimmed";
}
