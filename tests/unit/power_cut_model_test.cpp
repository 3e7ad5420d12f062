// The power-cut model itself: what the file layer's changes leave on the
// disks it builds, for writes, flushes and directory changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "support/power_cut.h"
#include "support/scratch_book.h"
#include "support/temp_home.h"

using namespace testing_support;

namespace {

class PowerCutModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeTempDirectory("cutmodel");
        ASSERT_FALSE(root.empty());
        plat::ResetDosFs();
        plat::SetDriveC(root);
        WriteHostFile(root + "/OLD.TXT", std::string(1500, 'o'));
    }
    void TearDown() override {
        plat::ResetDosFs();
        std::filesystem::remove_all(root);
        std::filesystem::remove_all(root + ".disk");
    }
    void Write(plat::DosHandle h, const std::string& bytes) {
        uint32_t done = 0;
        ASSERT_EQ(plat::DosWrite(h, bytes.data(), static_cast<uint32_t>(bytes.size()), done), plat::kDosOk);
    }
    // The model after the whole trace, and a disk built from it.
    std::string Disk(const PowerCutModel::Choice& choice, const std::string& file, unsigned seed = 1) {
        PowerCutModel m = *model;
        for (const TraceEntry& e : trace) m.Apply(e);
        std::mt19937 rng(seed);
        m.Build(root + ".disk", choice, rng);
        std::string host = root + ".disk/" + file;
        return std::filesystem::exists(host) ? ReadHostFile(host) : "(none)";
    }
    std::string root;
    std::optional<PowerCutModel> model;  // the root before the trace
    Trace trace;
};

TEST_F(PowerCutModelTest, AFlushMakesWritesDurableAndOnlyThose) {
    model.emplace(root);
    {
        TraceRecorder rec(root);
        plat::DosHandle h = -1;
        ASSERT_EQ(plat::DosOpen("C:\\OLD.TXT", plat::DosOpenMode::ReadWrite, h), plat::kDosOk);
        Write(h, std::string(600, 'a'));
        ASSERT_EQ(plat::DosCommit(h), plat::kDosOk);
        Write(h, std::string(600, 'b'));
        plat::DosClose(h);
        trace = rec.trace;
    }
    EXPECT_EQ(Disk(PowerCutModel::NothingLater(), "OLD.TXT"), std::string(600, 'a') + std::string(900, 'o'));
    EXPECT_EQ(Disk(PowerCutModel::EverythingLater(), "OLD.TXT"),
              std::string(600, 'a') + std::string(600, 'b') + std::string(300, 'o'));
    // A write lost or torn: each 512-byte sector of it is old or new whole.
    std::set<std::string> seen;
    for (unsigned seed = 0; seed < 64; ++seed) {
        std::string disk = Disk(PowerCutModel::Choice{}, "OLD.TXT", seed);
        ASSERT_EQ(disk.size(), 1500u);
        for (size_t sector = 1; sector < 3; ++sector) {
            size_t from = std::max<size_t>(600, sector * 512), to = std::min<size_t>(1200, sector * 512 + 512);
            std::string piece = disk.substr(from, to - from);
            EXPECT_TRUE(piece == std::string(to - from, 'b') || piece == std::string(to - from, 'o')) << seed;
        }
        seen.insert(disk);
    }
    EXPECT_EQ(seen.size(), 4u) << "old, new and both torn forms";
}

TEST_F(PowerCutModelTest, ARenameLastsOnlyOnceItsDirectoryIsFlushed) {
    model.emplace(root);
    {
        TraceRecorder rec(root);
        plat::DosHandle h = -1;
        ASSERT_EQ(plat::DosCreate("C:\\NEW.TXT", h), plat::kDosOk);
        Write(h, "new");
        ASSERT_EQ(plat::DosCommit(h), plat::kDosOk);  // the file and its directory entry
        plat::DosClose(h);
        ASSERT_EQ(plat::DosRename("C:\\NEW.TXT", "C:\\OLD.TXT"), plat::kDosOk);
        trace = rec.trace;
    }
    EXPECT_EQ(Disk(PowerCutModel::NothingLater(), "OLD.TXT"), std::string(1500, 'o'));
    EXPECT_EQ(Disk(PowerCutModel::NothingLater(), "NEW.TXT"), "new");
    EXPECT_EQ(Disk(PowerCutModel::EverythingLater(), "OLD.TXT"), "new");
    EXPECT_EQ(Disk(PowerCutModel::EverythingLater(), "NEW.TXT"), "(none)");
    {
        TraceRecorder rec(root);
        ASSERT_EQ(plat::DosReplaceFile("C:\\OLD.TXT", "replaced", 8), plat::kDosOk);
        trace.insert(trace.end(), rec.trace.begin(), rec.trace.end());
    }
    EXPECT_EQ(Disk(PowerCutModel::NothingLater(), "OLD.TXT"), "replaced") << "the replace flushes its directory";
}

// A file made but never flushed, in a directory never flushed: nothing of
// it is on the disk that keeps nothing later.
TEST_F(PowerCutModelTest, AnUnflushedCreateIsLost) {
    model.emplace(root);
    {
        TraceRecorder rec(root);
        plat::DosHandle h = -1;
        ASSERT_EQ(plat::DosCreate("C:\\LOST.TXT", h), plat::kDosOk);
        Write(h, "lost");
        plat::DosClose(h);
        ASSERT_EQ(plat::DosDelete("C:\\OLD.TXT"), plat::kDosOk);
        trace = rec.trace;
    }
    EXPECT_EQ(Disk(PowerCutModel::NothingLater(), "LOST.TXT"), "(none)");
    EXPECT_EQ(Disk(PowerCutModel::NothingLater(), "OLD.TXT"), std::string(1500, 'o'));
    EXPECT_EQ(Disk(PowerCutModel::EverythingLater(), "LOST.TXT"), "lost");
    EXPECT_EQ(Disk(PowerCutModel::EverythingLater(), "OLD.TXT"), "(none)");
}

// A change made past the file layer is not in the record, and the record
// checked against the directory says so.
TEST_F(PowerCutModelTest, AChangeMadePastTheFileLayerIsNamed) {
    model.emplace(root);
    {
        TraceRecorder rec(root);
        ASSERT_EQ(plat::DosReplaceFile("C:\\OLD.TXT", "replaced", 8), plat::kDosOk);
        trace = rec.trace;
    }
    EXPECT_TRUE(UnrecordedChanges(*model, trace, root, root + ".disk").empty());
    WriteHostFile(root + "/OLD.TXT", "written past it");
    WriteHostFile(root + "/STRAY.TXT", "stray");
    EXPECT_EQ(UnrecordedChanges(*model, trace, root, root + ".disk"),
              (std::vector<std::string>{"OLD.TXT differs", "STRAY.TXT is missing"}));
}

}  // namespace
