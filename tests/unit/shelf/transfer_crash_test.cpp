// Kills a child process at random moments while it copies or moves plants
// between two books (SIGKILL), then checks both books: each opens without a
// critical error and holds no fault, every plant is in the source, the target
// or both (never in neither), each copy is whole with its texts, and a move
// has taken from the source only plants the target holds.
//
// TENDRIL_TRANSFER_KILL_ROUNDS sets the number of rounds (at least 50 by default).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "book/book_check.h"
#include "shelf/book_probe.h"
#include "shelf/transfer.h"
#include "support/book_fixture.h"
#include "support/kill_harness.h"
#include "support/screen_loop.h"

using testing_support::BookTest;

namespace {

constexpr int kPlants = 24;

std::string NameOf(int id) { return "Plant " + std::to_string(id); }

std::vector<std::string> ReferenceOf(int id) {
    std::vector<std::string> lines;
    for (int k = 0; k < (id * 7) % 19 + 1; ++k) lines.push_back("Reference " + std::to_string(k) + " of plant " + std::to_string(id));
    return lines;
}

int Rounds() {
    const char* env = std::getenv("TENDRIL_TRANSFER_KILL_ROUNDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 52;
}

// The ids of the plants each set takes.
bool InTagSet(int id) { return id % 5 == 2; }     // 2, 7, 12, 17, 22: five entries
bool InSearchSet(int id) { return id % 3 == 1; }  // 1, 4, 7, ...

const char* const kSetNames[4] = {"copy all", "move all", "move tag list", "move search list"};

class TransferCrashTest : public BookTest {
protected:
    std::string Host(const std::string& sub) const { return dir + "/" + sub; }

    void MakeTemplates() {
        CloseBook(1);
        for (const char* d : {"SRC0", "TGT0"}) {
            std::filesystem::create_directories(Host(d));
            BookInfo info;
            info.BookTitle = d;
            info.DirectoryName = d;
            CreateBookAt(std::string("C:\\") + d + "\\", info);
        }
        BookSlot[1].Path = "C:\\SRC0\\";
        int32_t ignored = 0;
        OpenBook(1, ignored);
        for (int id = 1; id <= kPlants; ++id) records[id] = Add(NameOf(id), ReferenceOf(id), {"Jan: task " + std::to_string(id)});
        CloseBook(1);
    }

    void Restore() {
        for (const char* d : {"SRC", "TGT"}) {
            std::filesystem::remove_all(Host(d));
            std::filesystem::copy(Host(std::string(d) + "0"), Host(d));
        }
    }

    // The child: the transfer of one kind, from start to end.
    [[noreturn]] void Child(int kind, int fd) {
        BookSlot[1].Path = "C:\\SRC\\";
        BookSlot[2].Path = "C:\\TGT\\";
        int32_t first = 0;
        OpenBook(1, first);
        OpenBook(2, first);
        int set = kind < 2 ? kSetAllPlants : kind == 2 ? kSetTagList : kSetSearchList;
        int n = 0;
        for (int id = 1; id <= kPlants; ++id) {
            if (InTagSet(id)) TagList.Entries[static_cast<size_t>(n++)] = PlantListEntry{records[id], NameOf(id)};
            if (InSearchSet(id)) {
                ASSERT_EQ(AddToSearchList(records[id], NameOf(id)), ListOutcome::Done);
            }
        }
        CopyOutcome out = CopyPlantSet(TransferSetRecords(set), nullptr, nullptr);
        CloseBook(2);
        (void)!write(fd, "c", 1);
        if (kind > 0) RemoveMovedPlants(set, out.Copied);
        (void)!write(fd, "done", 4);
        _exit(0);
    }

    // Name to reference-text check of every plant of a book; the book is
    // opened in slot 1 and closed again.
    std::multiset<int> PlantsOf(const std::string& path, int round) {
        BookSlot[1].Path = path;
        int32_t r = 0;
        std::multiset<int> ids;
        try {
            testing_support::AsInTheScreenLoop([&] { OpenBook(1, r); });
        } catch (const plat::ProgramExited&) {
            ADD_FAILURE() << "round " << round << ": " << path << " did not open:\n" << term->Console();
            return ids;
        }
        std::string name;
        int32_t count = PlantCount();
        FirstPlant(r, name);
        for (int32_t i = 0; i < count; ++i) {
            int id = std::atoi(name.c_str() + 6);
            ids.insert(id);
            PlantRecord p;
            const PlantTexts texts = ReadPlant(p, r);
            EXPECT_EQ(texts.Reference, MakeText(ReferenceOf(id), false)) << path << " " << name;
            EXPECT_EQ(texts.WorkTask.Lines.at(0), FitLine("Jan: task " + std::to_string(id))) << path << " " << name;
            StepPlant(kStepForward, r, name);
        }
        CloseBook(1);
        return ids;
    }

    // After an open and a close: no fault, no record left unreached.
    void ExpectSound(const std::string& path, int round) {
        BookCheckReport report = CheckBook(path);
        for (const std::string& f : report.Faults) ADD_FAILURE() << "round " << round << " " << path << ": " << f;
        EXPECT_EQ(report.UnreachedRecords, 0) << "round " << round << " " << path;
    }

    // Runs one transfer; kills it killAfterUs after its start, or after the
    // copying when afterCopy (none when negative); returns whether it ran to
    // its end. removalUs receives the time from the copying's end to the end.
    bool RunChild(int kind, long killAfterUs, bool afterCopy = false, long* removalUs = nullptr) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            Child(kind, fds[1]);
        }
        close(fds[1]);
        char c = 0;
        bool copied = false;
        if (afterCopy || removalUs) copied = read(fds[0], &c, 1) == 1;
        auto copyEnd = std::chrono::steady_clock::now();
        testing_support::KillAfter(child, killAfterUs);
        std::string said = testing_support::ReadToEnd(fds[0]);
        if (removalUs)
            *removalUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - copyEnd).count();
        if (copied) said = "c" + said;
        return said == "cdone";
    }

    std::map<int, int32_t> records;
};

TEST_F(TransferCrashTest, EveryPlantSurvivesAKillAtAnyMomentOfACopyOrMove) {
    MakeTemplates();
    // The length of an uninterrupted run of each kind sets the range of the kills.
    long runUs[4] = {}, removalUs[4] = {};
    for (int kind = 0; kind < 4; ++kind) {
        Restore();
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(RunChild(kind, -1, false, &removalUs[kind])) << kSetNames[kind];
        runUs[kind] = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
    std::mt19937 rng(20261220);
    int rounds = Rounds(), finished = 0, cut = 0, cutInRemoval = 0, journals = 0;
    for (int round = 0; round < rounds; ++round) {
        int kind = round % 4;
        Restore();
        // Every other round of a move is cut while the source is emptied,
        // a short time against the copying.
        bool inRemoval = kind > 0 && (round / 4) % 2 == 1;
        long& range = inRemoval ? removalUs[kind] : runUs[kind];
        long killAt = static_cast<long>(rng() % static_cast<unsigned long>(range * 12 / 10 + 1));
        bool done = RunChild(kind, killAt, inRemoval);
        done ? ++finished : ++cut;
        // The disk is shared: the range follows how long the runs take now.
        if (done) range = std::max(1000L, range * 8 / 10);
        else range = range * 11 / 10;
        if (inRemoval && !done) ++cutInRemoval;

        for (const char* book : {"C:\\SRC\\", "C:\\TGT\\"})
            for (const char* file : {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"})
                if (plat::DosFileExists(std::string(book) + file + ".JNL")) ++journals;
        // What the look before a Change Book or a transfer reads must let
        // both books through: a journal a kill left is applied, as the
        // open applies it.
        EXPECT_EQ(BookOpenFaults("C:\\SRC\\"), std::vector<std::string>{}) << "round " << round;
        EXPECT_EQ(BookOpenFaults("C:\\TGT\\"), std::vector<std::string>{}) << "round " << round;
        std::multiset<int> source = PlantsOf("C:\\SRC\\", round);
        std::multiset<int> target = PlantsOf("C:\\TGT\\", round);
        ExpectSound("C:\\SRC\\", round);
        ExpectSound("C:\\TGT\\", round);
        for (int id = 1; id <= kPlants; ++id) {
            bool inSet = kind < 2 || (kind == 2 ? InTagSet(id) : InSearchSet(id));
            EXPECT_TRUE(source.count(id) + target.count(id) > 0) << "round " << round << " (" << kSetNames[kind]
                                                                  << "): " << NameOf(id) << " lost";
            EXPECT_LE(target.count(id), inSet ? 1u : 0u) << "round " << round << ": " << NameOf(id) << " in the target";
            EXPECT_LE(source.count(id), 1u);
            if (!inSet || kind == 0) {
                EXPECT_EQ(source.count(id), 1u) << "round " << round << ": " << NameOf(id);
            }
            // A move took from the source only what the target holds.
            if (source.count(id) == 0) {
                EXPECT_EQ(target.count(id), 1u);
            }
        }
        if (done) {
            for (int id = 1; id <= kPlants; ++id) {
                bool inSet = kind < 2 || (kind == 2 ? InTagSet(id) : InSearchSet(id));
                EXPECT_EQ(target.count(id), inSet ? 1u : 0u);
                if (kind > 0 && inSet) {
                    EXPECT_EQ(source.count(id), 0u);
                }
            }
        }
        if (HasFailure()) return;
    }
    std::printf("%d rounds: %d cut by the kill (%d while the source was emptied), %d ran to their end; %d commit "
                "journals left by the kills\n",
                rounds, cut, cutInRemoval, finished, journals);
    EXPECT_GT(cut, rounds / 10) << "the kills must land inside transfers";
    EXPECT_GT(cutInRemoval, 0) << "no kill landed while a moved set left the source";
}

}  // namespace
