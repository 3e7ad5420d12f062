// The storage engine side by side with SQLite, in one process, doing the same
// work: (a) 100,000 keys of 50 characters with duplicates inserted and
// committed once, (b) 100,000 finds, (c) a full forward walk, (d) 1,000 durable
// additions of a record and an index entry. Prints `ratio NAME VALUE` (Tendril
// time over SQLite time) and the absolute times, and the cost of one fsync.
//
// Usage: tendril-bench-engine [--sqlite-cache] [DIRECTORY]
//   DIRECTORY: where the files go (default: a new one in the temporary directory)
//   --sqlite-cache: SQLite gets a 64 MB page cache instead of its default 2 MB,
//   so that it too holds the whole index in memory
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/critical_errors.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "db/record_file.h"
#include "platform/dosfs.h"
#include "platform/headless.h"

namespace {

constexpr int kKeys = 100000;
constexpr int kDistinct = 60000;  // so that names repeat
constexpr int kDurable = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Key i: a name of 50 characters; the order of insertion is a fixed shuffle.
std::string KeyOf(int i) {
    std::string k = "Plant variety " + std::to_string((static_cast<uint64_t>(i) * 7919u) % kDistinct);
    k.resize(50, ' ');
    return k;
}

void Check(int rc, sqlite3* sql, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(sql));
        std::exit(1);
    }
}

void Exec(sqlite3* sql, const char* text) { Check(sqlite3_exec(sql, text, nullptr, nullptr, nullptr), sql, text); }

sqlite3_stmt* Prepare(sqlite3* sql, const char* text) {
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(sql, text, -1, &st, nullptr), sql, text);
    return st;
}

struct Figures {
    double tendril = 0, sqlite = 0;
};

void Print(const char* name, const Figures& f) {
    std::printf("ratio %s %.3f\n", name, f.tendril / f.sqlite);
    std::printf("time %s tendril %.3f ms sqlite %.3f ms\n", name, f.tendril * 1000, f.sqlite * 1000);
}

double FsyncCost(const std::filesystem::path& dir) {
    std::string path = (dir / "fsync.tmp").string();
    int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    std::vector<char> block(4096, 'x');
    const int rounds = 100;
    auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        if (::pwrite(fd, block.data(), block.size(), static_cast<off_t>(i % 8) * 4096) < 0) break;
        ::fdatasync(fd);
    }
    double each = Seconds(start) / rounds;
    ::close(fd);
    ::unlink(path.c_str());
    return each;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool bigCache = false;
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--sqlite-cache")
            bigCache = true;
        else
            dir = argv[i];
    }
    bool ownDirectory = dir.empty();
    if (ownDirectory) dir = fs::temp_directory_path() / ("tendril-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    plat::InstallHeadless();
    plat::SetDriveC(dir.string());
    db::InitEngine();

    std::vector<std::string> keys(kKeys);
    for (int i = 0; i < kKeys; ++i) keys[i] = KeyOf(i);

    fs::remove(dir / "bench.sqlite");  // a run before left its tables
    fs::remove(dir / "bench.sqlite-journal");
    sqlite3* sql = nullptr;
    Check(sqlite3_open((dir / "bench.sqlite").c_str(), &sql), sql, "open");
    Exec(sql, "PRAGMA synchronous=FULL");
    if (bigCache) Exec(sql, "PRAGMA cache_size=-65536");

    try {
        // (a) insert and commit once.
        Figures insert;
        db::IndexFile index;
        auto start = Clock::now();
        db::CreateIndexFile(index, "C:\\BENCH.DX2", 50, true);
        for (int i = 0; i < kKeys; ++i) {
            std::string k = keys[i];
            int32_t d = i + 1;
            db::InsertKey(index, d, k);
        }
        db::CommitIndexFile(index);
        insert.tendril = Seconds(start);

        start = Clock::now();
        Exec(sql, "CREATE TABLE names(k TEXT, d INTEGER, PRIMARY KEY(k, d)) WITHOUT ROWID");
        Exec(sql, "BEGIN");
        sqlite3_stmt* ins = Prepare(sql, "INSERT INTO names VALUES(?, ?)");
        for (int i = 0; i < kKeys; ++i) {
            sqlite3_bind_text(ins, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
            sqlite3_bind_int(ins, 2, i + 1);
            Check(sqlite3_step(ins), sql, "insert");
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        Exec(sql, "COMMIT");
        insert.sqlite = Seconds(start);
        Print("insert", insert);

        // (b) finds: the first entry at or above each key.
        Figures find;
        int64_t sumT = 0, sumS = 0;
        start = Clock::now();
        for (int i = 0; i < kKeys; ++i) {
            std::string k = keys[(i * 31) % kKeys];
            int32_t d = 0;
            db::FindKeyAtLeast(index, d, k);
            if (db::DbOk) sumT += d;
        }
        find.tendril = Seconds(start);
        start = Clock::now();
        sqlite3_stmt* sel = Prepare(sql, "SELECT d FROM names WHERE k >= ? ORDER BY k, d LIMIT 1");
        for (int i = 0; i < kKeys; ++i) {
            const std::string& k = keys[(i * 31) % kKeys];
            sqlite3_bind_text(sel, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
            if (sqlite3_step(sel) == SQLITE_ROW) sumS += sqlite3_column_int(sel, 0);
            sqlite3_reset(sel);
        }
        sqlite3_finalize(sel);
        find.sqlite = Seconds(start);
        if (sumT != sumS) std::printf("MISMATCH finds: %lld against %lld\n", (long long)sumT, (long long)sumS);
        Print("find", find);

        // (c) a full forward walk.
        Figures walk;
        int64_t countT = 0, countS = 0;
        start = Clock::now();
        db::ResetPosition(index);
        int32_t d = 0;
        std::string k;
        for (db::NextEntry(index, d, k); db::DbOk; db::NextEntry(index, d, k)) ++countT;
        walk.tendril = Seconds(start);
        start = Clock::now();
        sqlite3_stmt* all = Prepare(sql, "SELECT k, d FROM names ORDER BY k, d");
        while (sqlite3_step(all) == SQLITE_ROW) {
            k.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)), sqlite3_column_bytes(all, 0));
            d = sqlite3_column_int(all, 1);
            ++countS;
        }
        sqlite3_finalize(all);
        walk.sqlite = Seconds(start);
        if (countT != countS) std::printf("MISMATCH walk: %lld against %lld\n", (long long)countT, (long long)countS);
        Print("walk", walk);
        db::CloseIndexFile(index);

        // (d) durable additions: a record and an index entry, committed to disk each time.
        Figures durable;
        db::RecordFile data;
        db::IndexFile names;
        db::CreateRecordFile(data, "C:\\BENCH.DB1", 242);
        db::CreateIndexFile(names, "C:\\BENCH2.DX2", 50, true);
        std::vector<uint8_t> record(242, 'r');
        start = Clock::now();
        for (int i = 0; i < kDurable; ++i) {
            int32_t n = 0;
            db::AddRecord(data, n, record.data());
            std::string name = keys[i];
            db::InsertKey(names, n, name);
            db::CommitRecordFile(data);
            db::CommitIndexFile(names);
        }
        durable.tendril = Seconds(start);
        db::CloseRecordFile(data);
        db::CloseIndexFile(names);

        Exec(sql, "CREATE TABLE plants(id INTEGER PRIMARY KEY, name TEXT, body BLOB)");
        Exec(sql, "CREATE INDEX plant_names ON plants(name, id)");
        sqlite3_stmt* add = Prepare(sql, "INSERT INTO plants(name, body) VALUES(?, ?)");
        start = Clock::now();
        for (int i = 0; i < kDurable; ++i) {
            Exec(sql, "BEGIN");
            sqlite3_bind_text(add, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
            sqlite3_bind_blob(add, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
            Check(sqlite3_step(add), sql, "add");
            sqlite3_reset(add);
            Exec(sql, "COMMIT");
        }
        durable.sqlite = Seconds(start);
        sqlite3_finalize(add);
        Print("durable", durable);
    } catch (const CriticalError&) {
        std::fprintf(stderr, "engine error %d\n", db::DbError);
        return 1;
    }
    sqlite3_close(sql);

    std::printf("fsync %.3f ms\n", FsyncCost(dir) * 1000);
    if (ownDirectory) fs::remove_all(dir);
    return 0;
}
