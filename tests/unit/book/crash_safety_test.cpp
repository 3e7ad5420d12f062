// Kills a child process that adds and removes plants at random moments
// (SIGKILL), then checks the book: it opens without a critical error, both
// index trees are sound, and every plant whose add completed (and whose
// removal did not start) reads back intact with its texts. The rounds share
// one book, so later rounds reuse freed records and blocks.
//
// TENDRIL_CRASH_ROUNDS sets the number of rounds (scripts/soak-book-kills.sh runs
// many); the test suite runs a few.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "support/kill_harness.h"

using testing_support::KillTest;
using testing_support::LogLine;

namespace {

std::string NameOf(int id) { return "Plant " + std::to_string(id); }

std::vector<std::string> ReferenceOf(int id) {
    std::vector<std::string> lines;
    for (int k = 0; k < (id * 7) % 23; ++k) lines.push_back("Reference line " + std::to_string(k) + " of " + std::to_string(id));
    return lines;
}

std::vector<std::string> WorkTaskOf(int id) {
    std::vector<std::string> lines;
    for (int k = 0; k < (id * 5) % 13; ++k) lines.push_back("Task " + std::to_string(k) + " for plant " + std::to_string(id));
    return lines;
}

class CrashTest : public KillTest {
protected:
    // The child: opens the book and changes it until it is killed.
    [[noreturn]] void ChildLoop(int fd, unsigned seed) {
        int32_t ignored = 0;
        OpenBook(1, ignored);
        std::mt19937 rng(seed);
        std::vector<std::pair<int, int32_t>> alive(expected.begin(), expected.end());
        while (true) {
            if (alive.empty() || rng() % 10 < 6) {
                int id = nextId++;
                LogLine(fd, "a " + std::to_string(id));
                int32_t r = Add(NameOf(id), ReferenceOf(id), WorkTaskOf(id));
                LogLine(fd, "A " + std::to_string(id) + " " + std::to_string(r));
                alive.emplace_back(id, r);
            } else {
                size_t i = rng() % alive.size();
                auto [id, r] = alive[i];
                LogLine(fd, "r " + std::to_string(id));
                RemovePlant(r);
                LogLine(fd, "R " + std::to_string(id));
                alive.erase(alive.begin() + static_cast<long>(i));
            }
        }
    }

    void ExpectIntact(int id, int32_t r) {
        PlantRecord p;
        const PlantTexts texts = ReadPlant(p, r);
        std::string name = NameOf(id);
        name.resize(50, ' ');
        ASSERT_EQ(p.PlantName, name) << "record " << r;
        ASSERT_EQ(texts.Reference, MakeText(ReferenceOf(id), false)) << NameOf(id);
        ASSERT_EQ(texts.WorkTask, MakeText(WorkTaskOf(id), true)) << NameOf(id);
    }

    // Reads the child's log and settles the expected plants: completed adds
    // join, completed removals leave; a change in flight is settled by
    // whether its name entry is there.
    void Settle(const std::string& log, const std::multimap<int, int32_t>& entries) {
        std::istringstream in(testing_support::WholeLines(log));
        std::string kind;
        int pendingAdd = -1, pendingRemove = -1;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            int id = 0;
            int32_t r = 0;
            l >> kind >> id;
            if (kind == "a") pendingAdd = id;
            if (kind == "A") {
                l >> r;
                expected[id] = r;
                pendingAdd = -1;
            }
            if (kind == "r") pendingRemove = id;
            if (kind == "R") {
                removed.insert(id);
                expected.erase(id);
                pendingRemove = -1;
            }
            nextId = std::max(nextId, id + 1);
        }
        if (pendingAdd >= 0) {
            auto it = entries.find(pendingAdd);
            if (it != entries.end()) expected[pendingAdd] = it->second;
        }
        if (pendingRemove >= 0 && entries.find(pendingRemove) == entries.end()) {
            removed.insert(pendingRemove);
            expected.erase(pendingRemove);
        }
    }

    // The engine's checker program, as a user would run it on the book.
    void ExpectToolFindsNoFault(int round, bool indexFilesOnly) {
        testing_support::CheckToolRun run;
        testing_support::RunCheckTool(dir, run);
        if (HasFatalFailure()) return;
        const int rc = run.status;
        const std::string& said = run.said;
        if (indexFilesOnly) {
            // Right after a kill the data files may hold records that the cut
            // change left unreached; the next open gives them back.
            EXPECT_EQ(said.find("TENDRIL.DX1: FAULT"), std::string::npos) << "round " << round << ":\n" << said;
            EXPECT_EQ(said.find("TENDRIL.DX2: FAULT"), std::string::npos) << "round " << round << ":\n" << said;
        } else {
            EXPECT_EQ(rc, 0) << "round " << round << ": tendril-check found a fault:\n" << said;
        }
    }

    std::map<int, int32_t> expected;
    std::set<int> removed;
    int roundsWithUnreached = 0;
    int nextId = 1;
};

}  // namespace

TEST_F(CrashTest, BookSurvivesKillsDuringChanges) {
    CloseBook(1);
    std::mt19937 rng(20261220);
    int rounds = testing_support::KillRounds();
    for (int round = 0; round < rounds; ++round) {
        std::string log;
        ASSERT_NO_FATAL_FAILURE(
            testing_support::RunUntilKilled(rng, [this](int fd, unsigned seed) { ChildLoop(fd, seed); }, log));

        ExpectToolFindsNoFault(round, true);
        BookCheckReport files;
        ASSERT_NO_FATAL_FAILURE(ReopenAfterKill(round, files));
        if (files.UnreachedRecords > 0) ++roundsWithUnreached;
        std::multimap<int, int32_t> entries = NameEntries();
        Settle(log, entries);
        for (auto [id, r] : expected) {
            auto range = entries.equal_range(id);
            bool found = false;
            for (auto it = range.first; it != range.second; ++it) found = found || it->second == r;
            ASSERT_TRUE(found) << "round " << round << ": " << NameOf(id) << " lost";
            ExpectIntact(id, r);
        }
        for (int id : removed) EXPECT_EQ(entries.count(id), 0u) << NameOf(id) << " came back";
        EXPECT_EQ(entries.size(), expected.size()) << "round " << round << ": unexpected name entries";
        if (HasFatalFailure() || HasFailure()) return;
        CloseBook(1);
        ExpectToolFindsNoFault(round, false);
        EXPECT_EQ(CheckBook("C:\\").UnreachedRecords, 0) << "round " << round << ": not given back at open";
    }
    RecordProperty("plants_alive", static_cast<int>(expected.size()));
    RecordProperty("plants_removed", static_cast<int>(removed.size()));
    std::printf("%d rounds, %zu plants alive, %zu removed, %d kills left records to give back\n", rounds,
                expected.size(), removed.size(), roundsWithUnreached);
}
