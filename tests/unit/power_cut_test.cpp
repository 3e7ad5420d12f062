// Power cuts: each workload runs once with its file changes recorded; then
// at every crash point of the record several disks a power cut could have
// left are built and read. On each the book opens (a book the open would
// refuse as damaged counts as a fault), tendril-check and the book check
// find nothing, every change reported done is there whole, the change in
// flight is there whole or not at all, and a saved file is the old or the
// new one. The tests of deliberate faults show the harness catching each.
//
// TENDRIL_POWERCUT_DISKS sets the disks per crash point (4 by default),
// TENDRIL_POWERCUT_SEED the seed of their random choices; with
// TENDRIL_POWERCUT_TRACE a run that finds faults prints its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "book/book_check.h"
#include "book/book_text.h"
#include "book/import.h"
#include "book/plant_lists.h"
#include "book/replace_plant.h"
#include "common/config.h"
#include "common/critical_errors.h"
#include "db/book_log.h"
#include "shelf/book_probe.h"
#include "shelf/transfer.h"
#include "support/book_fixture.h"
#include "support/kill_harness.h"
#include "support/power_cut.h"
#include "texts/editor_files.h"

using namespace testing_support;

namespace {

std::vector<std::string> ReferenceOf(const std::string& name) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < 2 + name.size() % 23; ++k) lines.push_back("Reference " + std::to_string(k) + " of " + name);
    return lines;
}

std::vector<std::string> WorkTaskOf(const std::string& name) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < name.size() % 5; ++k) lines.push_back("Task " + std::to_string(k) + " for " + name);
    return lines;
}

std::string Lines(const BookText& t) {
    std::string text;
    for (const std::string& line : t.Lines) text += line + "\n";
    return text;
}

// The entries of an index in key order, with their references.
std::string IndexEntries(db::IndexFile& index) {
    std::string text;
    db::ResetPosition(index);
    int32_t ref = 0;
    std::string key;
    for (db::NextEntry(index, ref, key); db::DbOk; db::NextEntry(index, ref, key)) text += key + "\n";
    return text;
}

// The end of what the program wrote before it stopped, on one line.
std::string LastWords(std::string said) {
    std::replace(said.begin(), said.end(), '\n', ' ');
    said.erase(said.find_last_not_of(' ') + 1);
    return said.substr(said.size() > 160 ? said.size() - 160 : 0);
}

// The slot's files let go after an open that ended the program.
void AbandonSlotOne() {
    BookSlotRecord& slot = BookSlot[1];
    for (db::RecordFile* f : {&slot.Primary, &slot.Text, static_cast<db::RecordFile*>(&slot.Categories),
                              static_cast<db::RecordFile*>(&slot.Names)})
        if (f->file >= 0) plat::DosClose(f->file);
    plat::DosUnlockDirectory(slot.LockHandle);
    ResetBookState();
    db::ResetEngine();
    db::InitEngine();
}

class PowerCutTest : public BookTest {
protected:
    std::string CrashDir() const { return dir + ".crash"; }
    void TearDown() override {
        db::LogFaults = db::LogFaultSwitches{};
        plat::DosFaults = plat::DosFaultSwitches{};
        db::LogCheckpointBytes = checkpointBytes;
        plat::SetDriveC(dir);
        std::filesystem::remove_all(CrashDir());
        BookTest::TearDown();
    }

    int32_t AddNamed(const std::string& name, const std::vector<std::string>& categories = {}) {
        return Add(name, ReferenceOf(name), WorkTaskOf(name), categories);
    }

    // A book of several index pages, with records on its free chains, and a
    // Tag List of five plants, closed.
    void MakeBaseBook() {
        for (int i = 0; i < 70; ++i) {
            std::string name = "Base Plant " + std::to_string(1000 + i * 37 % 70);
            int32_t r = AddNamed(name, {"base " + std::to_string(i % 6)});
            if (i % 9 == 4) RemovePlant(r);
            else records[name] = r;
            if (i % 13 == 2) TagPlant(r, name);
        }
        CloseBook(1);
    }

    // The book at the path read whole: title, every plant with its texts in
    // name order, the category list and the Tag List. Once it is open,
    // tendril-check and the book check must find no fault.
    std::string ReadBook(const std::string& path, const std::string& hostDir, std::vector<std::string>& faults) {
        std::vector<std::string> damage = BookOpenFaults(path);
        if (!damage.empty()) {
            faults.push_back(path + " refused as damaged: " + damage.front());
            return {};
        }
        BookSlot[1].Path = path;
        try {
            return ReadOpenedBook(path, hostDir, faults);
        } catch (const CriticalError& error) {
            faults.push_back(path + " met a critical error: " + error.what() + " " + error.text);
        } catch (const plat::ProgramExited&) {
            faults.push_back(path + " stopped the program: " + LastWords(term->Console()));
        }
        AbandonSlotOne();
        return {};
    }

    std::string ReadOpenedBook(const std::string& path, const std::string& hostDir, std::vector<std::string>& faults) {
        int32_t r = 0;
        OpenBook(1, r);
        std::ostringstream text;
        text << CurrentBookInfo.BookTitle << "\n" << PlantCount() << " plants\n";
        std::string name;
        FirstPlant(r, name);
        for (int32_t i = 0, n = PlantCount(); i < n; ++i) {
            PlantRecord p;
            const PlantTexts texts = ReadPlant(p, r);
            text << p.PlantName << "|" << p.Description << "|" << p.Zone;
            for (const std::string& c : p.Categories) text << "|" << c;
            text << "\n" << Lines(texts.Reference) << "--\n" << Lines(texts.WorkTask) << "==\n";
            StepPlant(kStepForward, r, name);
        }
        if (readCategories) text << "categories\n" << IndexEntries(BookSlot[1].Categories);
        text << "tags\n";
        for (const PlantListEntry& e : TagList.Entries) text << e.RecordNumber << " " << e.Name << "\n";
        CheckToolRun run;
        RunCheckTool(hostDir, run);
        if (run.status != 0) faults.push_back(path + ": tendril-check: " + run.said);
        for (const std::string& f : CheckBook(path).Faults) faults.push_back(path + ": " + f);
        CloseBook(1);
        return text.str();
    }

    // The parts of the workload: the books at these paths (below C:\).
    ReadParts BookParts(std::vector<std::string> subdirs) {
        return [this, subdirs] {
            PartsRead r;
            for (const std::string& sub : subdirs) {
                std::string path = sub.empty() ? "C:\\" : "C:\\" + sub + "\\";
                r.parts["book " + path] = ReadBook(path, sub.empty() ? CrashDir() : CrashDir() + "/" + sub, r.faults);
            }
            return r;
        };
    }

    // Records the workload's changes on the book in slot 1, which it opens
    // first and closes last (the close, which writes the Tag List, is a
    // change of its own).
    Trace Record(const std::function<void(TraceRecorder&)>& work, const std::string& root = "") {
        TraceRecorder recorder(root.empty() ? dir : root);
        BookSlot[1].Path = "C:\\";
        int32_t r = 0;
        OpenBook(1, r);
        work(recorder);
        recorder.Begin();
        CloseBook(1);
        recorder.Done();
        return std::move(recorder.trace);
    }

    // Runs the power cuts over the trace; the counts go to the output.
    PowerCutOutcome Cut(const char* workload, const PowerCutModel& base, const Trace& trace, const ReadParts& read,
                        const std::string& real = "") {
        for (const std::string& d : UnrecordedChanges(base, trace, real.empty() ? dir : real, CrashDir()))
            ADD_FAILURE() << workload << ": a change the record missed: " << d;
        PowerCutOutcome out = RunPowerCuts(base, trace, CrashDir(), read, PowerCutDisks());
        if (out.faultCount > 0 && std::getenv("TENDRIL_POWERCUT_TRACE")) std::printf("%s", TraceText(trace).c_str());
        plat::SetDriveC(dir);
        std::printf("power cuts, %s: %d crash points, %d disks, %d faults\n", workload, out.points, out.disks,
                    out.faultCount);
        return out;
    }

    void ExpectClean(const PowerCutOutcome& out) {
        EXPECT_GT(out.points, 5);
        for (const std::string& f : out.faults) ADD_FAILURE() << f;
        EXPECT_EQ(out.faultCount, 0);
    }

    // The book changes of one workload, on the base book.
    PowerCutOutcome CutBookWork(const char* workload, const std::function<void(TraceRecorder&)>& work) {
        MakeBaseBook();
        PowerCutModel base(dir);
        Trace trace = Record(work);
        return Cut(workload, base, trace, BookParts({""}));
    }

    void AddTwoWithNewCategories(TraceRecorder& rec) {
        for (const char* name : {"Power Aster", "Power Zinnia"}) {
            rec.Begin();
            AddNamed(name, {std::string("new ") + name, "base 1", std::string("also ") + name});
            rec.Done();
        }
    }

    void Alter(TraceRecorder& rec) {
        rec.Begin();
        PlantRecord p;
        p.PlantName = "Base Plant 1017 Altered";
        p.Description = "Altered by the power cut test";
        p.Zone = "3-4";
        p.Categories[0] = "altered";
        const std::string longer = p.PlantName + " with a longer text to span blocks";
        ReplacePlant(records.at("Base Plant 1017"), p, MakeTexts(ReferenceOf(longer), WorkTaskOf(p.PlantName)));
        rec.Done();
    }

    // Adds with new categories past a small log size, so that commits
    // checkpoint the log now and then; last a checkpoint of its own.
    void AddsWithCheckpoints(TraceRecorder& rec) {
        db::LogCheckpointBytes = 12 * 1024;
        for (const char* name : {"Check Aster", "Check Bellis", "Check Cosmos", "Check Dahlia", "Check Erica"}) {
            rec.Begin();
            AddNamed(name, {std::string("new ") + name, "base 2"});
            rec.Done();
        }
        rec.Begin();
        CheckpointBook(1);
        rec.Done();
    }

    std::map<std::string, int32_t> records;  // the base book's plants
    bool readCategories = true;             // the category index is part of a book as read
    const int64_t checkpointBytes = db::LogCheckpointBytes;
};

TEST_F(PowerCutTest, AddPlantWithNewCategories) {
    ExpectClean(
        CutBookWork("AddPlant with new categories", [this](TraceRecorder& rec) { AddTwoWithNewCategories(rec); }));
}

TEST_F(PowerCutTest, TheLogsCheckpoint) {
    ExpectClean(CutBookWork("the log's checkpoint", [this](TraceRecorder& rec) { AddsWithCheckpoints(rec); }));
}

// A second power cut while the open applies the log the first one left:
// the disks of a cut just after each commit was reported done (its log on
// disk, its writes in place perhaps not) are opened with the open's own
// changes recorded, and those are cut in turn. The open changes what the
// files hold, not what the book holds: every disk of the second cut must
// read as the first disk did.
TEST_F(PowerCutTest, APowerCutWhileTheOpenAppliesTheLog) {
    MakeBaseBook();
    PowerCutModel base(dir);
    Trace trace = Record([this](TraceRecorder& rec) { AddTwoWithNewCategories(rec); });
    const std::string first = dir + ".first";
    PowerCutOutcome all;
    std::mt19937 rng(PowerCutSeed());
    PowerCutModel model = base;
    int commits = 0;
    for (const TraceEntry& e : trace) {
        model.Apply(e);
        if (e.type != TraceEntry::Done || ++commits > 2) continue;
        for (int disk = 0; disk < std::max(2, PowerCutDisks() / 2); ++disk) {
            model.Build(first, disk == 0 ? PowerCutModel::NothingLater() : PowerCutModel::Choice{}, rng);
            PowerCutModel reopened(first);
            plat::SetDriveC(first);
            Trace recovery = Record([](TraceRecorder&) {}, first);
            for (const std::string& d : UnrecordedChanges(reopened, recovery, first, CrashDir()))
                ADD_FAILURE() << "the open after a power cut: a change the record missed: " << d;
            PowerCutOutcome out = RunPowerCuts(reopened, recovery, CrashDir(), BookParts({""}), PowerCutDisks());
            all.points += out.points;
            all.disks += out.disks;
            all.faultCount += out.faultCount;
            all.faults.insert(all.faults.end(), out.faults.begin(), out.faults.end());
        }
    }
    plat::SetDriveC(dir);
    std::filesystem::remove_all(first);
    std::printf("power cuts, the open after a power cut: %d crash points, %d disks, %d faults\n", all.points,
                all.disks, all.faultCount);
    ExpectClean(all);
}

TEST_F(PowerCutTest, AnAlteration) {
    ExpectClean(CutBookWork("an alteration", [this](TraceRecorder& rec) { Alter(rec); }));
}

TEST_F(PowerCutTest, ARemoval) {
    ExpectClean(CutBookWork("a removal", [this](TraceRecorder& rec) {
        for (const char* name : {"Base Plant 1030", "Base Plant 1001"}) {
            rec.Begin();
            RemovePlant(records.at(name));
            rec.Done();
        }
    }));
}

TEST_F(PowerCutTest, AThreePlantBatch) {
    ExpectClean(CutBookWork("a three-plant batch", [this](TraceRecorder& rec) {
        rec.Begin();
        BeginPlantBatch(1);
        for (const char* name : {"Power Batch One", "Power Batch Two", "Power Batch Three"})
            AddNamed(name, {"batched", std::string("batch ") + name});
        EndPlantBatch(1);
        rec.Done();
    }));
}

// A tagged file of n plants.
std::string TaggedPlants(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        std::string name = "Imported " + std::to_string(10000 + i * 7919 % n);
        text += "<1>\n" + name + "\nImported plant\n6-8\nimported:group " + std::to_string(i % 11) + ":\n<2>\n";
        for (const std::string& l : WorkTaskOf(name)) text += l + "\n";
        text += "<3>\n";
        for (const std::string& l : ReferenceOf(name)) text += l + "\n";
        text += "\n";
    }
    return text;
}

TEST_F(PowerCutTest, AnImportWithABatchBoundary) {
    const size_t spill = PlantBatchSpillBytes;
    PlantBatchSpillBytes = 16 * 1024;  // records go to the disk ahead of the commit too
    ExpectClean(CutBookWork("an import of 300 plants in two batches", [](TraceRecorder& rec) {
        std::istringstream in(TaggedPlants(300));
        auto source = TaggedPlantSource(in);
        ImportOptions options;
        options.BatchPlants = 160;
        options.Committed = [&](int) {
            rec.Done();
            rec.Begin();
        };
        rec.Begin();
        ImportResult result = ImportPlants(*source, options);
        rec.Done();
        EXPECT_EQ(result.Added, 300);
    }));
    PlantBatchSpillBytes = spill;
}

// Copy or Move of the Tag List into a second book in C:\OTHER\; each plant
// copied is a change, and so is the removal of a move.
class TransferPowerCutTest : public PowerCutTest {
protected:
    // The base book in C:\ and an empty "Other Book" in C:\OTHER\.
    void MakeBaseAndOtherBook() {
        MakeBaseBook();
        std::filesystem::create_directories(dir + "/OTHER");
        BookInfo info;
        info.BookTitle = "Other Book";
        info.DirectoryName = "OTHER";
        CreateBookAt("C:\\OTHER\\", info);
    }

    void Transfer(bool move) {
        MakeBaseAndOtherBook();
        PowerCutModel base(dir);
        Trace trace = Record([move](TraceRecorder& rec) {
            BookSlot[2].Path = "C:\\OTHER\\";
            int32_t r = 0;
            OpenBook(2, r);
            CopyOutcome out = CopyPlantSet(
                TransferSetRecords(kSetTagList), [&](int32_t, const PlantRecord&) { rec.Begin(); },
                [&] {
                    rec.Done();
                    return true;
                });
            EXPECT_EQ(out.Copied.size(), 5u);
            rec.Begin();
            CloseBook(2);
            rec.Done();
            if (!move) return;
            // Each plant leaves the book in a commit of its own.
            rec.Begin();
            rec.StepAtFlushesOf("TENDRIL.WAL");
            RemoveMovedPlants(kSetTagList, out.Copied);
            rec.StepAtFlushesOf("");
            rec.Done();
        });
        ExpectClean(Cut(move ? "a transfer Move of the Tag List" : "a transfer Copy of the Tag List", base, trace,
                        BookParts({"", "OTHER"})));
    }
};

TEST_F(TransferPowerCutTest, CopyOfTheTagList) { Transfer(false); }

TEST_F(TransferPowerCutTest, MoveOfTheTagList) { Transfer(true); }

// The move stage of a Move of all plants: once the copy is done the book is
// emptied, its files replaced by those of an empty book one by one. A power
// cut leaves the book with all its plants or with none.
TEST_F(TransferPowerCutTest, MoveOfAllPlantsEmptiesTheBook) {
    MakeBaseAndOtherBook();
    BookSlot[1].Path = "C:\\";
    int32_t r = 0;
    OpenBook(1, r);
    BookSlot[2].Path = "C:\\OTHER\\";
    OpenBook(2, r);
    CopyOutcome copied = CopyPlantSet(
        TransferSetRecords(kSetAllPlants), [](int32_t, const PlantRecord&) {}, [] { return true; });
    CloseBook(2);
    CloseBook(1);
    PowerCutModel base(dir);
    // Emptying cut short, the open gives back the old records but keeps the
    // category index of the old book when its file was not yet replaced.
    readCategories = false;
    Trace trace = Record([&copied](TraceRecorder& rec) {
        rec.Begin();
        RemoveMovedPlants(kSetAllPlants, copied.Copied);
        rec.Done();
    });
    ExpectClean(Cut("the move stage of a Move of all plants", base, trace, BookParts({""})));
}

// Save Files: the configuration, the four editor texts and the Tag List file,
// each the old or the new whole.
class SavePowerCutTest : public PowerCutTest {
protected:
    static constexpr const char* kSaved[] = {"TENDRIL.CFG", "TENDRIL.NPD", "TENDRIL.WLT",
                                             "TENDRIL.M01", "TENDRIL.M02", "TENDRIL.TAG"};
    void Fill(const std::string& word, int lines) {
        for (EditorBuffer* b : {&NotePadBuffer, &WorkListBuffer, &NewReferenceBuffer, &NewWorkTaskBuffer}) {
            std::vector<std::string> text;
            for (int k = 0; k < lines; ++k)
                text.push_back(word + " line " + std::to_string(k) + " of " + b->TextFileName);
            SetLines(*b, text);
        }
    }
    void SaveAll() {
        EXPECT_TRUE(SaveEditorTexts().empty());
        EXPECT_EQ(SaveConfiguration(), plat::kDosOk);
        EXPECT_EQ(SaveTagList(), plat::kDosOk);
        CheckpointBook(1);
    }
    // Save Files with a commit in the book's log, which its checkpoint
    // brings into the book files; then the close.
    PowerCutOutcome CutSave(const char* workload = "Save Files") {
        ResetConfig();
        HomePath = "C:\\";
        Fill("Old", 30);
        Config.WorkListMonth = 3;
        int32_t r = AddNamed("Saved Plant");
        TagPlant(r, "Saved Plant");
        SaveAll();
        AddNamed("Saved Later", {"new at the save"});
        PowerCutModel base(dir);
        TraceRecorder rec(dir);
        Fill("New and longer", 40);
        Config.WorkListMonth = 11;
        UntagPlant(r);
        rec.Begin();
        SaveAll();
        rec.Done();
        rec.Begin();
        CloseBook(1);
        rec.Done();
        Trace trace = std::move(rec.trace);
        // The saved files are read before the book, whose close writes the Tag List.
        return Cut(workload, base, trace, [book = BookParts({""})] {
            PartsRead read;
            for (const char* name : kSaved) {
                std::vector<uint8_t> bytes;
                if (plat::DosReadWholeFile(std::string("C:\\") + name, bytes) != plat::kDosOk)
                    read.faults.push_back(std::string(name) + " cannot be read");
                read.parts[name].assign(bytes.begin(), bytes.end());
            }
            PartsRead b = book();
            read.parts.insert(b.parts.begin(), b.parts.end());
            read.faults.insert(read.faults.end(), b.faults.begin(), b.faults.end());
            return read;
        });
    }
};

TEST_F(SavePowerCutTest, SaveFiles) { ExpectClean(CutSave()); }

// The harness fails where the program would: each fault, switched on in the
// engine or the file layer, leaves disks on which a change reported done is
// missing or a saved file is neither the old nor the new.
void ExpectCaught(const PowerCutOutcome& out, const std::string& what) {
    EXPECT_GT(out.faultCount, 0) << what << " went unnoticed";
    std::printf("caught: %s (%d faults, for example %s)\n", what.c_str(), out.faultCount,
                out.faults.empty() ? "" : out.faults.front().c_str());
}

TEST_F(PowerCutTest, CatchesACommitWithoutItsLogFlush) {
    db::LogFaults.commitWithoutFlush = true;
    ExpectCaught(CutBookWork("AddPlant, its commit not flushed",
                             [this](TraceRecorder& rec) { AddTwoWithNewCategories(rec); }),
                 "a commit that leaves out its log flush");
}

TEST_F(PowerCutTest, CatchesACheckpointThatEmptiesTheLogBeforeFlushingTheBook) {
    db::LogFaults.emptyLogBeforeBookFlush = true;
    ExpectCaught(CutBookWork("the checkpoint, its log emptied first",
                             [this](TraceRecorder& rec) { AddsWithCheckpoints(rec); }),
                 "a checkpoint that empties the log before flushing the book files");
}

TEST_F(SavePowerCutTest, CatchesARenameWithoutTheDirectoryFlushAfterIt) {
    plat::DosFaults.renameWithoutDirectoryFlush = true;
    ExpectCaught(CutSave("Save Files, no directory flush after a rename"),
                 "a rename without the directory flush after it");
}

TEST_F(SavePowerCutTest, CatchesASaveFilesThatWritesInPlace) {
    plat::DosFaults.replaceInPlace = true;
    ExpectCaught(CutSave("Save Files, written in place"), "a Save Files that writes in place");
}

}  // namespace
