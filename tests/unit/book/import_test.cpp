// The importer: the tagged layout read as a stream through a small buffer,
// CR LF and LF files, and bulk adding in batches, with kills at a batch
// boundary, inside a batch and at random moments.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "book/book_check.h"
#include "book/import.h"
#include "book/text_chain.h"
#include "db/check.h"
#include "support/book_fixture.h"
#include "support/kill_harness.h"
#include "support/screen_loop.h"

using testing_support::BookTest;

namespace {

std::string NameOf(int id) { return "Import " + std::to_string(id); }

// The tagged lines of plant id: a few Work Task lines, 0 to 30 Reference
// lines (long texts cross many reads of a small buffer).
std::vector<std::string> PlantLines(int id) {
    std::vector<std::string> l = {"<1>", NameOf(id), "Description of " + std::to_string(id),
                                  std::to_string(id % 9) + "-9", id % 2 ? "roses:shrub:" : "herbs:", "<2>"};
    for (int k = 0; k < id % 4; ++k) l.push_back("Mar: task " + std::to_string(k) + " of " + std::to_string(id));
    l.push_back("<3>");
    for (int k = 0; k < (id * 7) % 31; ++k) l.push_back("Reference " + std::to_string(k) + " of plant " + std::to_string(id));
    l.push_back("");
    return l;
}

std::string TaggedFile(int from, int count, const std::string& eol) {
    std::string text;
    for (int id = from; id < from + count; ++id)
        for (const std::string& line : PlantLines(id)) text += line + eol;
    return text;
}

std::vector<TaggedPlant> ReadAll(const std::string& text, size_t bufferSize, std::vector<std::string>& problems,
                                 uint64_t& bytes) {
    std::istringstream in(text);
    std::unique_ptr<PlantSource> source = TaggedPlantSource(in, bufferSize);
    std::vector<TaggedPlant> plants;
    TaggedPlant p;
    while (source->Next(p, problems)) plants.push_back(p);
    bytes = source->BytesRead();
    return plants;
}

}  // namespace

TEST(TaggedSource, ReadsTheSamePlantsWhateverTheBufferAndLineEnds) {
    const std::string lf = TaggedFile(1, 40, "\n");
    std::vector<std::string> problems;
    uint64_t bytes = 0;
    const std::vector<TaggedPlant> expected = ReadAll(lf, kDefaultReadBuffer, problems, bytes);
    ASSERT_EQ(expected.size(), 40u);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(expected[5].Plant.PlantName, "Import 6");
    EXPECT_EQ(expected[5].Reference.size(), 11u);
    EXPECT_EQ(expected[2].WorkTask.back(), "Mar: task 2 of 3");

    std::string mixed;  // CR LF and LF lines in one file, and no line end at its very end
    {
        std::istringstream in(lf);
        std::string line;
        for (int n = 0; std::getline(in, line); ++n) mixed += line + (n % 3 ? "\r\n" : "\n");
        mixed.resize(mixed.size() - 2);
    }
    struct Case {
        const char* what;
        std::string text;
    } files[] = {{"LF", lf}, {"CR LF", TaggedFile(1, 40, "\r\n")}, {"mixed", mixed}};
    for (const Case& file : files) {
        // A buffer smaller than a line, than a plant, and larger than the file.
        for (size_t buffer : {size_t{1}, size_t{2}, size_t{7}, size_t{100}, size_t{4096}, size_t{1} << 20}) {
            SCOPED_TRACE(std::string(file.what) + ", buffer " + std::to_string(buffer));
            problems.clear();
            std::vector<TaggedPlant> got = ReadAll(file.text, buffer, problems, bytes);
            EXPECT_TRUE(problems.empty());
            EXPECT_EQ(bytes, file.text.size());
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].Plant.PlantName, expected[i].Plant.PlantName);
                EXPECT_EQ(got[i].Plant.Categories, expected[i].Plant.Categories);
                EXPECT_EQ(got[i].WorkTask, expected[i].WorkTask);
                EXPECT_EQ(got[i].Reference, expected[i].Reference);
                EXPECT_EQ(got[i].FirstLine, expected[i].FirstLine);
            }
        }
    }
}

TEST(TaggedSource, LongTextsAndLongLinesStayBounded) {
    // 255 text lines are kept; a 256th line that is not blank refuses the
    // plant even when blank lines lie between, and trailing blanks do not.
    std::string file = "<1>\nFull\nd\nz\n\n<2>\n<3>\n";
    for (int i = 0; i < 255; ++i) file += "line\n";
    for (int i = 0; i < 10; ++i) file += "\n";
    file += "<1>\nOver\nd\nz\n\n<2>\n<3>\n";
    for (int i = 0; i < 255; ++i) file += "line\n";
    file += "\n\nlate line\n";
    file += "<1>\nWide\nd\nz\n\n<2>\n" + std::string(200000, 'x') + "\n<3>\n";
    std::vector<std::string> problems;
    uint64_t bytes = 0;
    std::vector<TaggedPlant> got = ReadAll(file, 64, problems, bytes);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Plant.PlantName, "Full");
    EXPECT_EQ(got[0].Reference.size(), 255u);
    EXPECT_EQ(got[1].Plant.PlantName, "Wide");
    EXPECT_EQ(got[1].WorkTask, std::vector<std::string>{std::string(47, 'x')});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"Over\" refused: its Reference text has more than 255 lines"), std::string::npos)
        << problems[0];
}

namespace {

class ImportTest : public BookTest {
protected:
    // Every plant of the book named "Import N", as N to record number.
    std::map<int, int32_t> ImportedPlants() {
        std::map<int, int32_t> all;
        db::IndexFile& names = BookSlot[1].Names;
        db::ResetPosition(names);
        int32_t ref = 0;
        std::string key;
        for (db::NextEntry(names, ref, key); db::DbOk; db::NextEntry(names, ref, key))
            if (key.rfind("Import ", 0) == 0) {
                int id = std::atoi(key.c_str() + 7);
                EXPECT_EQ(all.count(id), 0u) << NameOf(id) << " twice";
                all[id] = ref;
            }
        return all;
    }

    void ExpectIntact(int id, int32_t r) {
        PlantRecord p;
        const PlantTexts texts = ReadPlant(p, r);
        std::vector<std::string> lines = PlantLines(id);
        ASSERT_EQ(TrimTrailingBlanks(p.PlantName), lines[1]);
        ASSERT_EQ(TrimTrailingBlanks(p.Description), lines[2]);
        const auto workTaskAt = lines.begin() + 6;
        const auto referenceAt = std::find(workTaskAt, lines.end(), "<3>") + 1;
        ASSERT_EQ(texts.WorkTask, MakeText(std::vector<std::string>(workTaskAt, referenceAt - 1), true))
            << "the Work Task as imported, nothing after it";
        ASSERT_EQ(texts.Reference, MakeText(std::vector<std::string>(referenceAt, lines.end() - 1), false));
    }

    // The checker program on the book: its exit code and what it said.
    std::pair<int, std::string> RunCheck() { return testing_support::CheckToolSays(dir); }

    // Imports text in a child process with batches of batch plants; the
    // child kills itself when killAfter plants have been read (0: never).
    // Reports each commit's count through the pipe fd when given.
    pid_t ImportInChild(const std::string& text, int batch, int killAfter, int fd = -1) {
        pid_t child = fork();
        if (child != 0) return child;
        int32_t ignored = 0;
        OpenBook(1, ignored);
        std::istringstream in(text);
        std::unique_ptr<PlantSource> tagged = TaggedPlantSource(in, 512);
        struct Killing : PlantSource {
            PlantSource& inner;
            int left;
            Killing(PlantSource& s, int n) : inner(s), left(n) {}
            bool Next(TaggedPlant& p, std::vector<std::string>& problems) override {
                if (left-- == 0) raise(SIGKILL);
                return inner.Next(p, problems);
            }
            uint64_t BytesRead() const override { return inner.BytesRead(); }
            bool SawText() const override { return inner.SawText(); }
        } source(*tagged, killAfter > 0 ? killAfter : -1);
        ImportOptions options;
        options.BatchPlants = batch;
        options.Committed = [fd](int added) {
            if (fd < 0) return;
            std::string line = std::to_string(added) + "\n";
            ssize_t done = write(fd, line.data(), line.size());
            (void)done;
        };
        ImportPlants(source, options);
        CloseBook(1);
        _exit(0);
    }

    static int Wait(pid_t child) { return testing_support::KillAfter(child, -1); }

    void ReopenWithoutCriticalError(const std::string& when) {
        try {
            testing_support::AsInTheScreenLoop([&] { OpenBook(1, first); });
        } catch (const plat::ProgramExited&) {
            FAIL() << when << ": the book did not open:\n" << term->Console();
        }
    }
};

}  // namespace

TEST_F(ImportTest, BatchesCommitTogetherAndReportProgress) {
    std::istringstream in(TaggedFile(1, 23, "\r\n"));
    std::unique_ptr<PlantSource> source = TaggedPlantSource(in);
    ImportOptions options;
    options.BatchPlants = 5;
    std::vector<int> committed;
    int progress = 0;
    uint64_t lastBytes = 0;
    options.Committed = [&](int added) { committed.push_back(added); };
    options.Progress = [&](int added, uint64_t bytes) {
        EXPECT_EQ(added, ++progress);
        EXPECT_GE(bytes, lastBytes);
        lastBytes = bytes;
    };
    ImportResult r = ImportPlants(*source, options);
    EXPECT_EQ(r.Added, 23);
    EXPECT_EQ(progress, 23);
    EXPECT_EQ(committed, (std::vector<int>{5, 10, 15, 20, 23}));
    EXPECT_FALSE(BookSlot[1].Batch) << "the batch ends with the import";
    for (db::RecordFile* f : {&BookSlot[1].Primary, &BookSlot[1].Text, static_cast<db::RecordFile*>(&BookSlot[1].Names),
                              static_cast<db::RecordFile*>(&BookSlot[1].Categories)})
        EXPECT_EQ(db::HeldRecords(*f), 0u) << "everything committed";
    std::map<int, int32_t> plants = ImportedPlants();
    ASSERT_EQ(plants.size(), 23u);
    for (auto [id, rec] : plants) ExpectIntact(id, rec);
}

// Killed right after its second commit, or in the middle of its third batch,
// the import keeps the first two batches whole and loses the rest; the
// checker finds no fault and the book opens.
TEST_F(ImportTest, AKillKeepsTheCommittedBatchesWhole) {
    CloseBook(1);
    PlantBatchSpillBytes = 4096;  // the batch's plants and texts reach the disk ahead of its commit
    const int batch = 40;
    const std::string text = TaggedFile(1, 200, "\n");
    for (int killAfter : {2 * batch, 2 * batch + batch / 2}) {
        SCOPED_TRACE("killed when " + std::to_string(killAfter) + " plants were read");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = ImportInChild(text, batch, killAfter + 1, pipeFds[1]);
        close(pipeFds[1]);
        ASSERT_EQ(Wait(child), -SIGKILL);
        std::string log;
        char buf[256];
        for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<size_t>(n));
        close(pipeFds[0]);
        EXPECT_EQ(log, "40\n80\n");

        auto [rc, said] = RunCheck();
        EXPECT_EQ(rc, 0) << said;
        // Of the batch in progress, plants and texts went to the disk ahead
        // of its commit, past the lengths the log committed: the open cuts
        // them off.
        if (killAfter > 2 * batch) {
            EXPECT_NE(said.find(" records past the length the log last committed"), std::string::npos) << said;
        }
        EXPECT_EQ(said.find("neither in use nor free"), std::string::npos) << said;
        ReopenWithoutCriticalError("after the kill");
        std::map<int, int32_t> plants = ImportedPlants();
        ASSERT_EQ(plants.size(), static_cast<size_t>(2 * batch));
        EXPECT_EQ(plants.begin()->first, 1);
        EXPECT_EQ(plants.rbegin()->first, 2 * batch);
        for (auto [id, rec] : plants) ExpectIntact(id, rec);
        CloseBook(1);
        std::tie(rc, said) = RunCheck();
        EXPECT_EQ(rc, 0) << said;
        EXPECT_EQ(said.find("neither in use nor free"), std::string::npos) << "given back at the open:\n" << said;

        // The next round starts from an empty book again.
        for (const char* f : {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"}) std::filesystem::remove(HostFile(f));
        BookInfo info;
        info.BookTitle = "Test Book";
        CreateBookAt("C:\\", info);
    }
}

// The kill-at-random harness for the importer: a child imports in batches
// and is killed at a random moment; the book then opens without a critical
// error, holds exactly the first plants of the file up to a batch boundary
// at or past the last commit the child reported, each of them intact, and
// the checker finds no fault. Each round imports on top of the last.
TEST_F(ImportTest, ImportSurvivesKillsAtRandomMoments) {
    CloseBook(1);
    PlantBatchSpillBytes = 16384;  // plants and texts go to the disk ahead of their batch's commit
    const char* env = std::getenv("TENDRIL_CRASH_ROUNDS");
    int rounds = env && std::atoi(env) > 0 ? std::atoi(env) : 8;
    std::mt19937 rng(20261221);
    const int batch = 60, perRound = 1500;
    int kept = 0;  // plants Import 1 .. kept are in the book
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = ImportInChild(TaggedFile(kept + 1, perRound, round % 2 ? "\r\n" : "\n"), batch, 0, pipeFds[1]);
        close(pipeFds[1]);
        usleep(1000 + rng() % 300000);
        kill(child, SIGKILL);
        Wait(child);
        std::string log;
        char buf[4096];
        for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<size_t>(n));
        close(pipeFds[0]);
        int reported = 0;
        std::istringstream lines(log.substr(0, log.rfind('\n') + 1));
        for (std::string line; std::getline(lines, line);) reported = std::atoi(line.c_str());

        auto [rc, said] = RunCheck();
        EXPECT_EQ(rc, 0) << "round " << round << ":\n" << said;
        ReopenWithoutCriticalError("round " + std::to_string(round));
        if (HasFatalFailure()) return;
        std::map<int, int32_t> plants = ImportedPlants();
        int added = static_cast<int>(plants.size()) - kept;
        EXPECT_GE(added, reported) << "round " << round << ": a committed batch was lost";
        EXPECT_TRUE(added % batch == 0 || added == perRound) << "round " << round << ": " << added << " plants";
        ASSERT_FALSE(plants.empty());
        EXPECT_EQ(plants.begin()->first, 1);
        EXPECT_EQ(plants.rbegin()->first, kept + added) << "round " << round << ": not the first plants of the file";
        for (auto [id, rec] : plants) ExpectIntact(id, rec);
        if (HasFailure()) return;
        kept += added;
        CloseBook(1);
    }
    std::printf("%d rounds, %d plants kept\n", rounds, kept);
}
