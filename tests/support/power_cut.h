// Power cuts for tests: the file layer's changes are recorded while a
// workload runs, and from the record the disks a power cut could have left
// at any moment are built. A flush of a file makes its earlier writes
// durable, a flush of a directory its earlier creates, renames and deletes.
// At a crash point a disk holds everything durable, plus any subset of the
// later writes, each whole or torn at a 512-byte sector (an extending write
// may also leave the file longer with zeros where its data did not land),
// and of the later entry changes of each directory those chosen and possible
// (a rename of a name that is not there is not).
//
// Only the test's own root directory is modelled, and disks are built in a
// directory of the test's choosing: the real disk is never touched beyond.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/dosfs.h"

namespace testing_support {

constexpr int64_t kSectorBytes = 512;

// One entry of a trace: a change of the file layer, or the harness's mark
// that a change of the workload begins or is reported done.
struct TraceEntry {
    enum Type { Change, Begin, Done } type = Change;
    plat::DosChangeKind kind = plat::DosChangeKind::Open;
    int handle = -1;
    std::string path, to;  // relative to the root, "/" between names
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
};
using Trace = std::vector<TraceEntry>;

inline bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

inline bool ChangesTheDisk(const TraceEntry& e) {
    return e.type == TraceEntry::Change && e.kind != plat::DosChangeKind::Open && e.kind != plat::DosChangeKind::Close;
}

// One line per entry of a trace, for a look at what a fault report names.
inline std::string TraceText(const Trace& trace) {
    static const char* const kKinds[] = {"open", "create", "write", "truncate", "close", "flush", "flush directory",
                                         "rename", "delete", "make directory", "remove directory"};
    std::string text;
    for (size_t i = 0; i < trace.size(); ++i) {
        const TraceEntry& e = trace[i];
        text += std::to_string(i + 1) + " ";
        if (e.type != TraceEntry::Change) {
            text += e.type == TraceEntry::Begin ? "-- begin\n" : "-- done\n";
            continue;
        }
        text += std::string(kKinds[static_cast<int>(e.kind)]) + " #" + std::to_string(e.handle) + " " + e.path;
        if (!e.to.empty()) text += " -> " + e.to;
        if (e.kind == plat::DosChangeKind::Write)
            text += " at " + std::to_string(e.offset) + ", " + std::to_string(e.bytes.size()) + " bytes";
        if (e.kind == plat::DosChangeKind::Truncate) text += " to " + std::to_string(e.offset);
        text += "\n";
    }
    return text;
}

// Records what the file layer changes below root while it is installed.
class TraceRecorder {
public:
    explicit TraceRecorder(const std::string& root) : root_(root) {
        plat::SetDosChangeRecorder([this](const plat::DosChange& c) { Take(c); });
    }
    ~TraceRecorder() { plat::SetDosChangeRecorder(nullptr); }
    void Begin() { Mark(TraceEntry::Begin); }
    void Done() { Mark(TraceEntry::Done); }
    // While a change is made of several commits, each one durable on its
    // own, every flush of a file whose name ends so reports a change done
    // and begins the next (empty: none).
    void StepAtFlushesOf(const std::string& nameEnd) { stepAt_ = nameEnd; }
    Trace trace;

private:
    void Mark(TraceEntry::Type type) {
        TraceEntry e;
        e.type = type;
        trace.push_back(std::move(e));
    }
    // A path below the root, relative to it; false for any other.
    bool Relative(const std::string& host, std::string& rel) const {
        if (host.compare(0, root_.size(), root_) != 0) return false;
        if (host.size() == root_.size()) {
            rel.clear();
            return true;
        }
        if (host[root_.size()] != '/') return false;
        rel = host.substr(root_.size() + 1);
        return true;
    }
    void Take(const plat::DosChange& c) {
        TraceEntry e;
        e.kind = c.kind;
        e.handle = c.handle;
        e.offset = c.offset;
        if (!c.path.empty() && !Relative(c.path, e.path)) return;
        if (!c.to.empty() && !Relative(c.to, e.to)) return;
        if (c.data) e.bytes.assign(c.data, c.data + c.size);
        if (e.kind == plat::DosChangeKind::Open || e.kind == plat::DosChangeKind::Create) paths_[e.handle] = e.path;
        const bool step = e.kind == plat::DosChangeKind::FlushFile && !stepAt_.empty() && paths_.count(e.handle) &&
                          EndsWith(paths_[e.handle], stepAt_);
        trace.push_back(std::move(e));
        if (!step) return;
        Done();
        Begin();
    }
    std::string root_;
    std::string stepAt_;
    std::map<int, std::string> paths_;  // the file each open handle names
};

// The disk as the trace leaves it: for each file what is durable and what
// is only in the cache, for each directory likewise.
class PowerCutModel {
public:
    // Every file and directory below root, as it is, durable.
    explicit PowerCutModel(const std::string& root) {
        namespace fs = std::filesystem;
        dirs_[""];
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            std::string rel = fs::relative(it->path(), root).generic_string();
            if (it->is_directory()) {
                dirs_[rel];
                AddEntry(rel, Entry{true, -1});
            } else if (it->is_regular_file()) {
                std::ifstream in(it->path(), std::ios::binary);
                File f;
                f.live.assign(std::istreambuf_iterator<char>(in), {});
                f.durable = f.live;
                files_.push_back(std::move(f));
                AddEntry(rel, Entry{false, static_cast<int>(files_.size() - 1)});
            }
        }
        for (auto& [path, d] : dirs_) d.durable = d.live;
    }

    // Takes one entry of the trace (marks change nothing).
    void Apply(const TraceEntry& e) {
        if (e.type != TraceEntry::Change) return;
        using K = plat::DosChangeKind;
        switch (e.kind) {
        case K::Open: handles_[e.handle] = FileAt(e.path); break;
        case K::Create: Create(e); break;
        case K::Close: handles_.erase(e.handle); break;
        case K::Write:
        case K::Truncate: Change(e); break;
        case K::FlushFile: Flush(e.handle); break;
        case K::FlushDirectory:
            if (dirs_.count(e.path)) {
                dirs_[e.path].durable = dirs_[e.path].live;
                dirs_[e.path].pending.clear();
            }
            break;
        case K::Rename:
        case K::Delete:
        case K::MakeDirectory:
        case K::RemoveDirectory: EntryChange(e); break;
        }
    }

    // How each later change comes through a power cut.
    struct Choice {
        double keepEntry = 0.5;  // an entry change of a directory not flushed since
        double keepWrite = 0.4;  // a write whole (torn and lost share the rest)
        double tear = 0.3;
    };
    static Choice NothingLater() { return Choice{0, 0, 0}; }
    static Choice EverythingLater() { return Choice{1, 1, 0}; }

    // Writes a disk the power cut could leave into dir (emptied first).
    void Build(const std::string& dir, const Choice& choice, std::mt19937& rng) const {
        namespace fs = std::filesystem;
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::map<int, std::vector<uint8_t>> contents;
        BuildDirectory("", dir, choice, rng, contents);
    }

    // Changes below the root since the last flush that a power cut now could lose.
    size_t PendingChanges() const {
        size_t n = 0;
        for (const File& f : files_) n += f.pending.size();
        for (const auto& [path, d] : dirs_) n += d.pending.size();
        return n;
    }

private:
    struct Entry {
        bool directory = false;
        int file = -1;
    };
    struct File {
        std::vector<uint8_t> durable, live;
        std::vector<TraceEntry> pending;  // writes and truncations since the last flush
    };
    struct Directory {
        std::map<std::string, Entry> durable, live;
        std::vector<TraceEntry> pending;  // entry changes since the last flush
    };

    static std::string ParentOf(const std::string& rel) {
        size_t slash = rel.rfind('/');
        return slash == std::string::npos ? std::string() : rel.substr(0, slash);
    }
    static std::string NameOf(const std::string& rel) { return rel.substr(rel.rfind('/') + 1); }

    void AddEntry(const std::string& rel, Entry entry) { dirs_[ParentOf(rel)].live[NameOf(rel)] = entry; }

    int FileAt(const std::string& rel) const {
        auto d = dirs_.find(ParentOf(rel));
        if (d == dirs_.end()) return -1;
        auto it = d->second.live.find(NameOf(rel));
        return it == d->second.live.end() || it->second.directory ? -1 : it->second.file;
    }

    void Create(const TraceEntry& e) {
        files_.push_back(File{});
        int id = static_cast<int>(files_.size() - 1);
        handles_[e.handle] = id;
        TraceEntry entry = e;
        entry.offset = id;  // the created file, for the crash
        AddEntry(e.path, Entry{false, id});
        dirs_[ParentOf(e.path)].pending.push_back(entry);
    }

    static void ApplyContent(std::vector<uint8_t>& bytes, const TraceEntry& e, int64_t from, int64_t to) {
        if (e.kind == plat::DosChangeKind::Truncate) {
            bytes.resize(static_cast<size_t>(e.offset));
            return;
        }
        if (bytes.size() < static_cast<size_t>(e.offset + to)) bytes.resize(static_cast<size_t>(e.offset + to));
        std::copy(e.bytes.begin() + from, e.bytes.begin() + to, bytes.begin() + e.offset + from);
    }

    void Change(const TraceEntry& e) {
        auto h = handles_.find(e.handle);
        if (h == handles_.end() || h->second < 0) return;
        File& f = files_[static_cast<size_t>(h->second)];
        ApplyContent(f.live, e, 0, static_cast<int64_t>(e.bytes.size()));
        f.pending.push_back(e);
    }

    void Flush(int handle) {
        auto h = handles_.find(handle);
        if (h == handles_.end() || h->second < 0) return;
        File& f = files_[static_cast<size_t>(h->second)];
        f.durable = f.live;
        f.pending.clear();
    }

    void EntryChange(const TraceEntry& e) {
        using K = plat::DosChangeKind;
        const std::string& target = e.kind == K::Rename ? e.to : e.path;
        if (!ApplyEntry(dirs_, e, true)) return;
        if (e.kind == K::MakeDirectory) dirs_[e.path] = Directory{};
        dirs_[ParentOf(target)].pending.push_back(e);
    }

    // Applies an entry change to the live (or the crash's) entries; false
    // when it is not possible there.
    static bool ApplyEntry(std::map<std::string, Directory>& dirs, const TraceEntry& e, bool live) {
        using K = plat::DosChangeKind;
        auto entries = [&](const std::string& rel) -> std::map<std::string, Entry>& {
            return live ? dirs[ParentOf(rel)].live : dirs[ParentOf(rel)].durable;
        };
        auto& from = entries(e.path);
        auto it = from.find(NameOf(e.path));
        switch (e.kind) {
        case K::Create:
            if (it != from.end()) return false;
            from[NameOf(e.path)] = Entry{false, static_cast<int>(e.offset)};
            return true;
        case K::MakeDirectory:
            if (it != from.end()) return false;
            from[NameOf(e.path)] = Entry{true, -1};
            return true;
        case K::Rename: {
            if (it == from.end()) return false;
            Entry moved = it->second;
            from.erase(it);
            entries(e.to)[NameOf(e.to)] = moved;
            return true;
        }
        default:  // Delete, RemoveDirectory
            if (it == from.end()) return false;
            from.erase(it);
            return true;
        }
    }

    bool Chance(double p, std::mt19937& rng) const { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    // The entries of a directory after a power cut: the durable ones, then
    // each later change if chosen and possible.
    std::map<std::string, Entry> CrashEntries(const std::string& rel, const Choice& choice, std::mt19937& rng) const {
        std::map<std::string, Directory> scratch;
        const Directory& d = dirs_.at(rel);
        scratch[rel].durable = d.durable;
        for (const TraceEntry& e : d.pending)
            if (Chance(choice.keepEntry, rng)) ApplyEntry(scratch, e, false);
        return scratch[rel].durable;
    }

    // A file's bytes after a power cut: durable, then each later write whole,
    // lost or torn (a random set of its sectors), each truncation kept or lost.
    std::vector<uint8_t> CrashContent(const File& f, const Choice& choice, std::mt19937& rng) const {
        std::vector<uint8_t> bytes = f.durable;
        for (const TraceEntry& e : f.pending) {
            const int64_t n = static_cast<int64_t>(e.bytes.size());
            if (Chance(choice.keepWrite, rng)) {
                ApplyContent(bytes, e, 0, n);
                continue;
            }
            if (e.kind != plat::DosChangeKind::Write || !Chance(choice.tear / (1 - choice.keepWrite), rng)) continue;
            int64_t from = 0;
            while (from < n) {
                int64_t to = std::min(n, (e.offset + from) / kSectorBytes * kSectorBytes + kSectorBytes - e.offset);
                if (Chance(0.5, rng)) ApplyContent(bytes, e, from, to);
                from = to;
            }
            // The new size may have reached the disk where the data did not.
            if (Chance(0.25, rng) && bytes.size() < static_cast<size_t>(e.offset + n))
                bytes.resize(static_cast<size_t>(e.offset + n));
        }
        return bytes;
    }

    void BuildDirectory(const std::string& rel, const std::string& host, const Choice& choice, std::mt19937& rng,
                        std::map<int, std::vector<uint8_t>>& contents) const {
        for (const auto& [name, entry] : CrashEntries(rel, choice, rng)) {
            std::string childRel = rel.empty() ? name : rel + "/" + name;
            std::string childHost = host + "/" + name;
            if (entry.directory) {
                std::filesystem::create_directories(childHost);
                if (dirs_.count(childRel)) BuildDirectory(childRel, childHost, choice, rng, contents);
                continue;
            }
            // A file under two names (a rename not yet durable in one place)
            // has one content for both.
            auto [it, fresh] = contents.try_emplace(entry.file);
            if (fresh) it->second = CrashContent(files_[static_cast<size_t>(entry.file)], choice, rng);
            std::ofstream out(childHost, std::ios::binary);
            out.write(reinterpret_cast<const char*>(it->second.data()),
                      static_cast<std::streamsize>(it->second.size()));
        }
    }

    std::vector<File> files_;
    std::map<std::string, Directory> dirs_;
    std::map<int, int> handles_;
};

// Where the trees below two directories differ (a file in one only, or
// with other bytes), the lock files left out: they hold nothing.
inline std::vector<std::string> TreeDifferences(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    auto files = [](const std::string& root) {
        std::map<std::string, std::string> all;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (!it->is_regular_file() || name == plat::kDosLockFileName || name == plat::kDosHomeLockFileName)
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            all[fs::relative(it->path(), root).generic_string()].assign(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    };
    const std::map<std::string, std::string> left = files(a), right = files(b);
    std::vector<std::string> out;
    for (const auto& [name, bytes] : left) {
        auto it = right.find(name);
        if (it == right.end()) out.push_back(name + " is missing");
        else if (it->second != bytes) out.push_back(name + " differs");
    }
    for (const auto& [name, bytes] : right)
        if (!left.count(name)) out.push_back(name + " should not be there");
    return out;
}

// What the trace misses of the changes that made the real directory: the
// disk that keeps everything, built after the whole trace, must be the
// directory as it is.
inline std::vector<std::string> UnrecordedChanges(const PowerCutModel& base, const Trace& trace,
                                                  const std::string& real, const std::string& scratch) {
    PowerCutModel model = base;
    for (const TraceEntry& e : trace) model.Apply(e);
    std::mt19937 rng(1);
    model.Build(scratch, PowerCutModel::EverythingLater(), rng);
    return TreeDifferences(real, scratch);
}

// The sampled disks per crash point: TENDRIL_POWERCUT_DISKS, or a few.
inline int PowerCutDisks() {
    const char* env = std::getenv("TENDRIL_POWERCUT_DISKS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 4;
}

// The seed of the disks' random choices: TENDRIL_POWERCUT_SEED, so that a
// longer run may try other disks than the suite's.
inline unsigned PowerCutSeed() {
    const char* env = std::getenv("TENDRIL_POWERCUT_SEED");
    return env && *env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 20261231u;
}

// What a workload's disks are checked for: its parts (a book, a saved
// file) read from the disk mounted as drive C:, each as a string; a
// part's reading may instead add a fault ("the book did not open").
struct PartsRead {
    std::map<std::string, std::string> parts;
    std::vector<std::string> faults;
};
using ReadParts = std::function<PartsRead()>;

struct PowerCutOutcome {
    int points = 0, disks = 0;
    std::vector<std::string> faults;  // the first few, each with its point and disk
    int faultCount = 0;
};

// Every crash point of the trace, disks sampled at each: disk 0 keeps
// nothing later than the flushes, disk 1 everything (what a kill leaves),
// the others a random choice. Each disk is built in crashDir, drive C: is
// mapped there and read is called. A part must read as it read in the
// state after the changes reported done, or, while a change is in flight,
// as after that change; the states after each change are read from disks
// keeping everything at the moment each was reported done.
inline PowerCutOutcome RunPowerCuts(const PowerCutModel& base, const Trace& trace, const std::string& crashDir,
                                    const ReadParts& read, int disks, unsigned seed = PowerCutSeed()) {
    PowerCutOutcome out;
    std::mt19937 rng(seed);
    auto fault = [&](const std::string& text) {
        if (out.faults.size() < 8) out.faults.push_back(text);
        ++out.faultCount;
    };
    // The expected states: before anything, then after each change done.
    std::vector<std::map<std::string, std::string>> states;
    {
        PowerCutModel model = base;
        auto take = [&] {
            model.Build(crashDir, PowerCutModel::EverythingLater(), rng);
            plat::SetDriveC(crashDir);
            PartsRead r = read();
            for (const std::string& f : r.faults)
                fault("the state after change " + std::to_string(states.size()) + ": " + f);
            states.push_back(r.parts);
        };
        take();
        for (const TraceEntry& e : trace) {
            model.Apply(e);
            if (e.type == TraceEntry::Done) take();
        }
    }
    PowerCutModel model = base;
    size_t done = 0;
    bool inFlight = false;
    for (size_t i = 0; i <= trace.size(); ++i) {
        if (i > 0) {
            const TraceEntry& e = trace[i - 1];
            model.Apply(e);
            if (e.type == TraceEntry::Begin) inFlight = true;
            if (e.type == TraceEntry::Done) {
                ++done;
                inFlight = false;
            }
            // A change reported done asks more of the disk at the same moment.
            if (!ChangesTheDisk(e) && e.type != TraceEntry::Done) continue;
        }
        ++out.points;
        for (int disk = 0; disk < disks; ++disk) {
            ++out.disks;
            PowerCutModel::Choice choice = disk == 0   ? PowerCutModel::NothingLater()
                                           : disk == 1 ? PowerCutModel::EverythingLater()
                                                       : PowerCutModel::Choice{};
            model.Build(crashDir, choice, rng);
            plat::SetDriveC(crashDir);
            PartsRead r = read();
            std::string where = "crash point " + std::to_string(out.points) + " (trace entry " + std::to_string(i) +
                                "), disk " + std::to_string(disk) + ": ";
            for (const std::string& f : r.faults) fault(where + f);
            for (const auto& [name, bytes] : r.parts) {
                bool old = states[done].count(name) && states[done].at(name) == bytes;
                bool next = inFlight && done + 1 < states.size() && states[done + 1].count(name) &&
                            states[done + 1].at(name) == bytes;
                if (old || next) continue;
                fault(where + name + " is neither as after change " + std::to_string(done) +
                      (inFlight ? " nor as after change " + std::to_string(done + 1) : std::string()) + " (" +
                      std::to_string(bytes.size()) + " bytes read, " +
                      std::to_string(states[done].count(name) ? states[done].at(name).size() : 0) + " expected)");
            }
        }
    }
    return out;
}

}  // namespace testing_support
