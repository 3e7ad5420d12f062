// Kills a child process that alters plants (and adds some) at random moments,
// then checks the book: it opens, its files hold no fault, and every plant is
// there. A plant whose alteration was cut may be there twice, old and new,
// each whole; it is never missing. The rounds share one book.
//
// TENDRIL_CRASH_ROUNDS sets the number of rounds; the suite runs a few.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include "book/book_check.h"
#include "book/replace_plant.h"
#include "db/check.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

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

struct Version {
    int32_t Record = 0;
    int Number = 0;
};

class AlterCrashTest : public BookTest {
protected:
    // The plant of an id in a version, as the entry form hands it over.
    PlantRecord Load(int id, int version) {
        PlantRecord p;
        p.PlantName = NameOf(id);
        p.Description = DescriptionOf(version);
        p.Zone = "6";
        SetLines(ReferenceViewBuffer, ReferenceOf(id, version));
        SetLines(WorkTaskViewBuffer, WorkTaskOf(id, version));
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
                Report(fd, "a " + std::to_string(id));
                PlantRecord p = Load(id, 0);
                int32_t r = AddPlant(1, p, ReferenceViewBuffer, WorkTaskViewBuffer);
                Report(fd, "A " + std::to_string(id) + " " + std::to_string(r));
                alive[id] = Version{r, 0};
            } else {
                auto it = alive.begin();
                std::advance(it, static_cast<long>(rng() % alive.size()));
                auto& [id, v] = *it;
                Report(fd, "x " + std::to_string(id));
                PlantRecord p = Load(id, v.Number + 1);
                int32_t r = ReplacePlant(v.Record, p, ReferenceViewBuffer, WorkTaskViewBuffer);
                Report(fd, "X " + std::to_string(id) + " " + std::to_string(r));
                v = Version{r, v.Number + 1};
            }
        }
    }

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

    // The version the plant at r holds, after checking that it is whole; -1
    // when it is not a whole plant of that id.
    int VersionAt(int id, int32_t r) {
        PlantRecord p;
        ReadPlant(p, r, true);
        if (p.PlantName != FitLine(NameOf(id), 50)) return -1;
        const int version = std::atoi(p.Description.c_str() + 8);
        if (p.Description != FitLine(DescriptionOf(version), 50)) return -1;
        std::vector<std::string> ref = ReferenceOf(id, version), wt = WorkTaskOf(id, version);
        if (LastUsedLine(ReferenceViewBuffer) != ref.size() || LastUsedLine(WorkTaskViewBuffer) != wt.size()) return -1;
        for (size_t k = 0; k < ref.size(); ++k)
            if (LineOf(ReferenceViewBuffer, static_cast<int>(k + 1)) != FitLine(ref[k])) return -1;
        for (size_t k = 0; k < wt.size(); ++k)
            if (LineOf(WorkTaskViewBuffer, static_cast<int>(k + 1)) != FitLine(wt[k])) return -1;
        return version;
    }

    // Replays the child's log; a change in flight is settled by what the
    // book holds. An alteration cut after its add leaves the old plant too,
    // which the user would remove; the test removes it the same way.
    void Settle(int round, const std::string& log) {
        std::istringstream in(log.substr(0, log.rfind('\n') + 1));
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
    const int rounds = Rounds();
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

        BookCheckReport files = CheckBook("C:\\");
        for (const std::string& f : files.Faults) ADD_FAILURE() << "round " << round << ": " << f;
        try {
            OpenBook(1, first);
        } catch (const plat::ProgramExited&) {
            FAIL() << "round " << round << ": the book did not open:\n" << term->Console();
        }
        for (db::IndexFile* x : {&BookSlot[1].Names, &BookSlot[1].Categories}) {
            db::FileReport report;
            db::CheckOpenIndex(*x, report);
            for (const std::string& f : report.faults) ADD_FAILURE() << "round " << round << ": index fault: " << f;
        }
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
    std::printf("%d rounds, %zu plants, %d kills left an alteration's old and new plant\n", rounds, expected.size(),
                roundsWithBoth);
}
