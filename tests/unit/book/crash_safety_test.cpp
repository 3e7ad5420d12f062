// Kills a child process that adds and removes plants at random moments
// (SIGKILL), then checks the book: it opens without a critical error, both
// index trees are sound, and every plant whose add completed (and whose
// removal did not start) reads back intact with its texts. The rounds share
// one book, so later rounds reuse freed records and blocks.
//
// TENDRIL_CRASH_ROUNDS sets the number of rounds (scripts/soak-book-kills.sh runs
// many); the test suite runs a few.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "book/book_check.h"
#include "db/check.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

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

int Rounds() {
    const char* env = std::getenv("TENDRIL_CRASH_ROUNDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 12;
}

void Report(int fd, const std::string& line) {
    std::string l = line + "\n";
    ssize_t done = write(fd, l.data(), l.size());
    (void)done;
}

class CrashTest : public BookTest {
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
                Report(fd, "a " + std::to_string(id));
                int32_t r = Add(NameOf(id), ReferenceOf(id), WorkTaskOf(id));
                Report(fd, "A " + std::to_string(id) + " " + std::to_string(r));
                alive.emplace_back(id, r);
            } else {
                size_t i = rng() % alive.size();
                auto [id, r] = alive[i];
                Report(fd, "r " + std::to_string(id));
                RemovePlant(r);
                Report(fd, "R " + std::to_string(id));
                alive.erase(alive.begin() + static_cast<long>(i));
            }
        }
    }

    // Every name entry, as id to record number.
    std::multimap<int, int32_t> NameEntries() {
        db::IndexFile& names = BookSlot[1].Names;
        std::multimap<int, int32_t> all;
        db::ResetPosition(names);
        int32_t ref = 0;
        std::string key;
        while (true) {
            db::NextEntry(names, ref, key);
            if (!db::DbOk) break;
            if (key.rfind("Plant ", 0) == 0) all.emplace(std::atoi(key.c_str() + 6), ref);
        }
        return all;
    }

    void ExpectIntact(int id, int32_t r) {
        PlantRecord p;
        ReadPlant(p, r, true);
        std::string name = NameOf(id);
        name.resize(50, ' ');
        ASSERT_EQ(p.PlantName, name) << "record " << r;
        std::vector<std::string> ref = ReferenceOf(id), wt = WorkTaskOf(id);
        ASSERT_EQ(LastUsedLine(ReferenceViewBuffer), ref.size()) << NameOf(id);
        for (size_t k = 0; k < ref.size(); ++k) ASSERT_EQ(LineOf(ReferenceViewBuffer, k + 1), FitLine(ref[k]));
        for (size_t k = 0; k < wt.size(); ++k) ASSERT_EQ(LineOf(WorkTaskViewBuffer, k + 1), FitLine(wt[k]));
    }

    void CheckIndexes() {
        for (db::IndexFile* x : {&BookSlot[1].Names, &BookSlot[1].Categories}) {
            db::FileReport report;
            db::CheckOpenIndex(*x, report);
            for (const std::string& f : report.faults) ADD_FAILURE() << "index fault: " << f;
        }
    }

    // Reads the child's log and settles the expected plants: completed adds
    // join, completed removals leave; a change in flight is settled by
    // whether its name entry is there.
    void Settle(const std::string& log, const std::multimap<int, int32_t>& entries) {
        // A line cut by the kill carries no event.
        std::istringstream in(log.substr(0, log.rfind('\n') + 1));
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
        // The programs are built next to the tests' own directory; a check
        // that cannot find the tool fails rather than passing unchecked.
        const char* bin = std::getenv("TENDRIL_BINARY_DIR");
        std::string tool = bin ? std::string(bin) + "/tendril-check"
                               : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                  "tendril-check")
                                     .string();
        ASSERT_EQ(access(tool.c_str(), X_OK), 0) << "tendril-check is not built: " << tool;
        std::string out = dir + "/../" + std::filesystem::path(dir).filename().string() + ".check";
        std::string command = tool + " '" + dir + "' >'" + out + "' 2>&1";
        int rc = std::system(command.c_str());
        std::ifstream in(out);
        std::string said((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(out);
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
    int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            ChildLoop(pipeFds[1], rng());
        }
        close(pipeFds[1]);
        usleep(2000 + rng() % 60000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::string log;
        char buf[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) log.append(buf, static_cast<size_t>(n));
        close(pipeFds[0]);

        ExpectToolFindsNoFault(round, true);
        BookCheckReport files = CheckBook("C:\\");
        for (const std::string& f : files.Faults) ADD_FAILURE() << "round " << round << ": " << f;
        if (files.UnreachedRecords > 0) ++roundsWithUnreached;
        try {
            OpenBook(1, first);
        } catch (const plat::ProgramExited&) {
            FAIL() << "round " << round << ": the book did not open:\n" << term->Console();
        }
        CheckIndexes();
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
