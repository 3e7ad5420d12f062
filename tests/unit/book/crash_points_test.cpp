// Stops a child that changes the book at each point where it is about to
// change a file (a write, a truncation, a force to disk, a file created,
// renamed or deleted), one point per round, found by tracing its system
// calls: every place a kill can fall between two of its writes is tried, not
// only the ones a random kill happens to hit. After each stop the book must
// pass tendril-check without a fault, open without a critical error, and
// hold every change whole or not at all, in the order they were made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "book/book_check.h"
#include "book/replace_plant.h"
#include "db/journal.h"
#include "db/record_file.h"
#include "support/book_fixture.h"
#include "support/kill_harness.h"
#include "support/screen_loop.h"

using testing_support::BookTest;

namespace {

std::vector<std::string> ReferenceOf(const std::string& name) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < 3 + name.size() % 29; ++k) lines.push_back("Reference " + std::to_string(k) + " of " + name);
    return lines;
}

std::vector<std::string> WorkTaskOf(const std::string& name) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < name.size() % 7; ++k) lines.push_back("Task " + std::to_string(k) + " for " + name);
    return lines;
}

#if defined(__x86_64__)
// The system calls that change a file or a directory entry.
bool ChangesAFile(const user_regs_struct& regs) {
    switch (regs.orig_rax) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_ftruncate:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
        return true;
    case SYS_open:
        return (regs.rsi & (O_CREAT | O_TRUNC)) != 0;
    case SYS_openat:
        return (regs.rdx & (O_CREAT | O_TRUNC)) != 0;
    default:
        return false;
    }
}
#endif

#if defined(__x86_64__)
// Runs work in a traced child and kills it at the entry of its stopAt-th
// system call that changes a file, before that call runs. True when it was
// killed; false when the work ran to its end first.
bool RunStoppedAt(int stopAt, const std::function<void()>& work) {
    pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork";
        return false;
    }
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) {
        ADD_FAILURE() << "the child did not stop for its tracer";
        return false;
    }
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0, deliver = 0;
    bool entering = true;
    while (true) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, deliver) != 0 || waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "tracing failed";
            return false;
        }
        deliver = 0;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);  // the child's own signal, passed on
            continue;
        }
        if (entering) {
            user_regs_struct regs{};
            ptrace(PTRACE_GETREGS, child, nullptr, &regs);
            if (ChangesAFile(regs) && ++seen == stopAt) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return true;
            }
        }
        entering = !entering;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the work ran to its end";
    return false;
}
#endif

class CrashPointTest : public BookTest {
protected:
    int32_t AddNamed(const std::string& name, const std::string& category = "") {
        return Add(name, ReferenceOf(name), WorkTaskOf(name), category.empty() ? std::vector<std::string>{}
                                                                               : std::vector<std::string>{category});
    }

    // The changes, in order; the child runs them after opening the book.
    void Changes() {
        AddNamed("Crash Aster", "asters");
        RemovePlant(removed);
        PlantRecord p;
        p.PlantName = "Crash Begonia Altered";
        p.Description = "Altered";
        p.Zone = "9";
        ReplacePlant(altered, p, MakeTexts(ReferenceOf(p.PlantName), WorkTaskOf(p.PlantName)));
        BeginPlantBatch(1);
        for (const char* name : {"Crash Batch One", "Crash Batch Two", "Crash Batch Three"}) AddNamed(name, "batched");
        EndPlantBatch(1);
        // A checkpoint brings the book files up to date from the log and
        // empties it; the clean close forces them and deletes the log.
        CheckpointBook(1);
        CloseBook(1);
    }

    std::map<std::string, int32_t> NameEntries() {
        db::IndexFile& names = BookSlot[1].Names;
        std::map<std::string, int32_t> all;
        db::ResetPosition(names);
        int32_t ref = 0;
        std::string key;
        for (db::NextEntry(names, ref, key); db::DbOk; db::NextEntry(names, ref, key)) {
            if (key == LowSentinel || key == HighSentinel) continue;
            std::string name = key.substr(0, key.find_last_not_of(' ') + 1);
            EXPECT_EQ(all.count(name), 0u) << name << " named twice";
            all[name] = ref;
        }
        return all;
    }

    void ExpectIntact(const std::string& name, int32_t r) {
        PlantRecord p;
        const PlantTexts texts = ReadPlant(p, r);
        std::string stored = name;
        stored.resize(50, ' ');
        ASSERT_EQ(p.PlantName, stored) << "record " << r;
        ASSERT_EQ(texts.Reference, MakeText(ReferenceOf(name), false)) << name;
        ASSERT_EQ(texts.WorkTask, MakeText(WorkTaskOf(name), true)) << name;
    }

    std::pair<int, std::string> RunCheck() { return testing_support::CheckToolSays(dir); }

    int32_t removed = 0, altered = 0;
    std::vector<std::string> kept;  // plants of the book that no change touches
};

}  // namespace

TEST_F(CrashPointTest, AKillBetweenAnyTwoWritesLeavesEachChangeWholeOrNotAtAll) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the system calls are read from x86-64 registers";
#else
    // A book of several index pages, with records and blocks on its free
    // chains, so that the changes take records from the chains as well as
    // from the ends of the files.
    for (int i = 0; i < 70; ++i) {
        std::string name = "Base Plant " + std::to_string(1000 + i * 37 % 70);
        int32_t r = AddNamed(name);
        if (i % 9 == 4) {
            RemovePlant(r);
        } else if (i == 20) {
            removed = r;
        } else if (i == 33) {
            altered = AddNamed("Crash Begonia");
            kept.push_back(name);
        } else {
            kept.push_back(name);
        }
    }
    CloseBook(1);
    const std::vector<std::string> files = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2", "TENDRIL.TAG"};
    namespace fs = std::filesystem;
    const std::string base = dir + ".base";
    fs::create_directories(base);
    struct RemoveBase {
        std::string path;
        ~RemoveBase() { std::filesystem::remove_all(path); }
    } removeBase{base};
    for (const std::string& f : files) fs::copy_file(HostFile(f), base + "/" + f, fs::copy_options::overwrite_existing);

    int points = 0, states[5] = {};
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stopped at the change point " + std::to_string(stopAt));
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        for (const std::string& f : files) fs::copy_file(base + "/" + f, HostFile(f));

        bool killed = RunStoppedAt(stopAt, [this] {
            int32_t ignored = 0;
            OpenBook(1, ignored);
            Changes();
        });
        if (HasFatalFailure()) return;
        if (!killed) points = stopAt - 1;

        auto [rc, said] = RunCheck();
        EXPECT_EQ(rc, 0) << said;
        try {
            testing_support::AsInTheScreenLoop([&] { OpenBook(1, first); });
        } catch (const plat::ProgramExited&) {
            FAIL() << "the book did not open:\n" << term->Console();
        }
        std::map<std::string, int32_t> entries = NameEntries();
        for (const std::string& name : kept) {
            ASSERT_EQ(entries.count(name), 1u) << name << " lost";
            ExpectIntact(name, entries[name]);
        }
        // The changes, each whole or not at all and in their order.
        const bool added = entries.count("Crash Aster") != 0;
        const bool removedGone = entries.count("Base Plant " + std::to_string(1000 + 20 * 37 % 70)) == 0;
        const bool alteredNew = entries.count("Crash Begonia Altered") != 0;
        const bool alteredOldGone = entries.count("Crash Begonia") == 0;
        const int batched = static_cast<int>(entries.count("Crash Batch One") + entries.count("Crash Batch Two") +
                                             entries.count("Crash Batch Three"));
        EXPECT_TRUE(batched == 0 || batched == 3) << batched << " of the batch's three plants";
        EXPECT_TRUE(!removedGone || added) << "removed before the add was done";
        EXPECT_TRUE(!alteredNew || removedGone) << "altered before the removal was done";
        EXPECT_EQ(alteredOldGone, alteredNew) << "the alteration is not whole (one commit)";
        EXPECT_TRUE(batched == 0 || alteredOldGone) << "the batch before the alteration was done";
        states[added + removedGone + alteredNew + (batched == 3)]++;
        for (const char* name : {"Crash Aster", "Crash Begonia", "Crash Begonia Altered", "Crash Batch One",
                                 "Crash Batch Two", "Crash Batch Three"})
            if (entries.count(name)) ExpectIntact(name, entries[name]);
        CloseBook(1);
        std::tie(rc, said) = RunCheck();
        EXPECT_EQ(rc, 0) << said;
        EXPECT_EQ(said.find("neither in use nor free"), std::string::npos) << "given back at the open:\n" << said;
        EXPECT_EQ(CheckBook("C:\\").UnreachedRecords, 0);
        if (HasFailure() || !killed) break;
    }
    EXPECT_GT(points, 50) << "the changes reach the disk through many writes";
    for (int s = 0; s <= 4; ++s) EXPECT_GT(states[s], 0) << s << " of the four changes done: never stopped there";
    std::printf("%d change points, each stopped at once\n", points);
#endif
}

// A journal left beside a file by a commit cut short belongs to that file as
// it was: a file created anew under its name must never receive it, wherever
// the creation is stopped. Each stop leaves either the old file with its
// journal (the next open completes the old commit) or a file already emptied
// without any journal.
TEST_F(CrashPointTest, AFileCreatedAnewNeverReceivesTheJournalOfTheOldOne) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the system calls are read from x86-64 registers";
#else
    CloseBook(1);
    namespace fs = std::filesystem;
    db::RecordFile f;
    db::CreateRecordFile(f, "C:\\DATA.DB2", 59);
    std::vector<uint8_t> record(59, 4);
    int32_t n = 0;
    for (int i = 0; i < 6; ++i) db::AddRecord(f, n, record.data());
    db::CloseRecordFile(f);
    const auto old = std::filesystem::file_size(HostFile("DATA.DB2"));
    std::vector<uint8_t> header(59, 0), changed(59, 8);
    header[0] = header[1] = header[2] = header[3] = 0xFF;
    header[12] = 59;
    bool stoppedWithTheFileEmptied = false;
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stopped at the change point " + std::to_string(stopAt));
        fs::remove(HostFile("DATA.DB2.JNL"));
        ASSERT_TRUE(db::WriteJournal("C:\\DATA.DB2", 59, {{0, header.data()}, {1, changed.data()}}));
        bool killed = RunStoppedAt(stopAt, [] {
            db::RecordFile g;
            db::CreateRecordFile(g, "C:\\DATA.DB2", 59);
        });
        const bool emptied = fs::file_size(HostFile("DATA.DB2")) != old;
        stoppedWithTheFileEmptied = stoppedWithTheFileEmptied || (killed && emptied);
        if (emptied) {
            EXPECT_FALSE(fs::exists(HostFile("DATA.DB2.JNL"))) << "the old file's journal beside the new one";
        }
        if (!killed || HasFailure()) break;
        // Put the old file back for the next stop.
        db::CreateRecordFile(f, "C:\\DATA.DB2", 59);
        for (int i = 0; i < 6; ++i) db::AddRecord(f, n, record.data());
        db::CloseRecordFile(f);
    }
    EXPECT_TRUE(stoppedWithTheFileEmptied) << "a stop fell after the file was emptied";
#endif
}
