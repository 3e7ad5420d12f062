// Kills a child process that alters plants (and adds some) at random moments,
// then checks the book: it opens, its files hold no fault, and every plant is
// there. A plant whose alteration was cut may be there twice, old and new,
// each whole; it is never missing. The rounds share one book.
//
// TENDRIL_CRASH_ROUNDS sets the number of rounds; the suite runs a few.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "book/replace_plant.h"
#include "support/kill_harness.h"

using testing_support::KillTest;
using testing_support::LogLine;

namespace {

std::string NameOf(int id) { return "Plant " + std::to_string(id); }
std::string DescriptionOf(int version) { return "Version " + std::to_string(version); }

std::vector<std::string> ReferenceOf(int id, int version) {
    std::vector<std::string> lines;
    for (int k = 0; k < (id * 7 + version * 3) % 19; ++k)
        lines.push_back("Reference " + std::to_string(k) + " of " + std::to_string(id) + " v" + std::to_string(version));
    return lines;
}

// Twelve month lines and a few more, so that the text read back holds no
// month label of its own.
std::vector<std::string> WorkTaskOf(int id, int version) {
    std::vector<std::string> lines;
    for (int k = 0; k < 12 + (id * 5 + version) % 7; ++k)
        lines.push_back((k < 12 ? MonthLabels[static_cast<size_t>(k)] + " " : std::string("     ")) + "Task for " +
                        std::to_string(id) + " v" + std::to_string(version));
    return lines;
}

struct Version {
    int32_t Record = 0;
    int Number = 0;
};

class AlterCrashTest : public KillTest {
protected:
    // The plant of an id in a version, as the entry form hands it over.
    PlantRecord Load(int id, int version) {
        PlantRecord p;
        p.PlantName = NameOf(id);
        p.Description = DescriptionOf(version);
        p.Zone = "6";
        return p;
    }

    [[noreturn]] void ChildLoop(int fd, unsigned seed) {
        int32_t ignored = 0;
        OpenBook(1, ignored);
        std::mt19937 rng(seed);
        std::map<int, Version> alive = expected;
        while (true) {
            if (alive.size() < 6 || rng() % 4 == 0) {
                int id = nextId++;
                LogLine(fd, "a " + std::to_string(id));
                PlantRecord p = Load(id, 0);
                int32_t r = AddPlant(1, p, MakeTexts(ReferenceOf(id, 0), WorkTaskOf(id, 0)));
                LogLine(fd, "A " + std::to_string(id) + " " + std::to_string(r));
                alive[id] = Version{r, 0};
            } else {
                auto it = alive.begin();
                std::advance(it, static_cast<long>(rng() % alive.size()));
                auto& [id, v] = *it;
                LogLine(fd, "x " + std::to_string(id));
                PlantRecord p = Load(id, v.Number + 1);
                int32_t r = ReplacePlant(v.Record, p, MakeTexts(ReferenceOf(id, v.Number + 1), WorkTaskOf(id, v.Number + 1)));
                LogLine(fd, "X " + std::to_string(id) + " " + std::to_string(r));
                v = Version{r, v.Number + 1};
            }
        }
    }

    // The version the plant at r holds, after checking that it is whole; -1
    // when it is not a whole plant of that id.
    int VersionAt(int id, int32_t r) {
        PlantRecord p;
        const PlantTexts texts = ReadPlant(p, r);
        if (p.PlantName != FitLine(NameOf(id), 50)) return -1;
        const int version = std::atoi(p.Description.c_str() + 8);
        if (p.Description != FitLine(DescriptionOf(version), 50)) return -1;
        if (texts.Reference != MakeText(ReferenceOf(id, version), false)) return -1;
        if (texts.WorkTask != MakeText(WorkTaskOf(id, version), true)) return -1;
        return version;
    }

    // Replays the child's log; a change in flight is settled by what the
    // book holds. An alteration cut after its add leaves the old plant too,
    // which the user would remove; the test removes it the same way.
    void Settle(int round, const std::string& log) {
        std::istringstream in(testing_support::WholeLines(log));
        std::string line, kind;
        int pendingAdd = -1, pendingAlter = -1;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            int id = 0;
            int32_t r = 0;
            l >> kind >> id;
            nextId = std::max(nextId, id + 1);
            if (kind == "a") pendingAdd = id;
            if (kind == "x") pendingAlter = id;
            if (kind == "A" || kind == "X") {
                l >> r;
                expected[id] = Version{r, kind == "A" ? 0 : expected[id].Number + 1};
                pendingAdd = pendingAlter = -1;
            }
        }
        std::multimap<int, int32_t> entries = NameEntries();
        if (pendingAdd >= 0) {
            auto it = entries.find(pendingAdd);
            if (it != entries.end()) expected[pendingAdd] = Version{it->second, 0};
        }
        if (pendingAlter >= 0) {
            const Version old = expected[pendingAlter];
            auto range = entries.equal_range(pendingAlter);
            int found = 0;
            Version altered;
            bool oldThere = false;
            for (auto it = range.first; it != range.second; ++it) {
                ++found;
                const int v = VersionAt(pendingAlter, it->second);
                if (it->second == old.Record && v == old.Number) {
                    oldThere = true;
                } else {
                    ASSERT_EQ(v, old.Number + 1) << "round " << round << ": a cut alteration left a damaged plant";
                    altered = Version{it->second, v};
                }
            }
            ASSERT_GE(found, 1) << "round " << round << ": " << NameOf(pendingAlter) << " lost while altered";
            ASSERT_LE(found, 2);
            if (altered.Record != 0) {
                if (oldThere) {
                    ++roundsWithBoth;
                    RemovePlant(old.Record);
                }
                expected[pendingAlter] = altered;
            }
        }
    }

    std::map<int, Version> expected;
    int nextId = 1;
    int roundsWithBoth = 0;
};

}  // namespace

TEST_F(AlterCrashTest, AnAlteredPlantSurvivesAKillAtAnyMoment) {
    CloseBook(1);
    std::mt19937 rng(20261221);
    const int rounds = testing_support::KillRounds();
    for (int round = 0; round < rounds; ++round) {
        std::string log;
        ASSERT_NO_FATAL_FAILURE(
            testing_support::RunUntilKilled(rng, [this](int fd, unsigned seed) { ChildLoop(fd, seed); }, log));
        BookCheckReport files;
        ASSERT_NO_FATAL_FAILURE(ReopenAfterKill(round, files));
        Settle(round, log);
        if (HasFatalFailure()) return;
        std::multimap<int, int32_t> entries = NameEntries();
        for (auto [id, v] : expected) {
            auto range = entries.equal_range(id);
            ASSERT_EQ(std::distance(range.first, range.second), 1) << "round " << round << ": " << NameOf(id);
            ASSERT_EQ(range.first->second, v.Record) << "round " << round << ": " << NameOf(id);
            ASSERT_EQ(VersionAt(id, v.Record), v.Number) << "round " << round << ": " << NameOf(id);
        }
        EXPECT_EQ(entries.size(), expected.size()) << "round " << round;
        CloseBook(1);
        EXPECT_TRUE(CheckBook("C:\\").Faults.empty());
        if (HasFailure()) return;
    }
    // Through the book's log an alteration is one commit.
    EXPECT_EQ(roundsWithBoth, 0) << "kills left an alteration's old and new plant";
    std::printf("%d rounds, %zu plants, %d kills left an alteration's old and new plant\n", rounds, expected.size(),
                roundsWithBoth);
}
