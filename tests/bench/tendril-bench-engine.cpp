// The storage engine side by side with SQLite, in one process, doing the same
// work: (a) 100,000 keys of 50 characters with duplicates inserted and
// committed once, (b) 100,000 finds, (c) a full forward walk, (d) 1,000 durable
// additions of a record and an index entry (against SQLite's rollback journal
// and its WAL mode, both with synchronous=FULL). Prints `ratio NAME VALUE` (Tendril
// time over SQLite time) and the absolute times, and the cost of one fsync.
//
// Usage: tendril-bench-engine [--sqlite-cache] [DIRECTORY]
//   DIRECTORY: where the files go (default: a new one in the temporary directory)
//   --sqlite-cache: SQLite gets a 64 MB page cache instead of its default 2 MB,
//   so that it too holds the whole index in memory
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/book_log.h"
#include "common/critical_errors.h"
#include "db/engine.h"
#include "db/page_stack.h"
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

// Durable additions of a plant record and its name entry, each one commit
// through the log of a book's four files (two stay untouched).
struct TendrilAdds {
    db::RecordFile data, text;
    db::IndexFile categories, names;
    db::BookLog log;
    std::vector<uint8_t> record = std::vector<uint8_t>(242, 'r');
    double seconds = 0;

    TendrilAdds() {
        db::CreateRecordFile(data, "C:\\BENCH.DB1", 242);
        db::CreateRecordFile(text, "C:\\BENCH.DB2", 59);
        db::CreateIndexFile(categories, "C:\\BENCH.DX1", 16, false);
        db::CreateIndexFile(names, "C:\\BENCH2.DX2", 50, true);
        db::RecordFile* files[db::kLogFiles] = {&data, &text, &categories, &names};
        db::AttachBookLog(log, "C:\\BENCH.WAL", files);
    }
    void Add(const std::string& key) {
        auto start = Clock::now();
        int32_t n = 0;
        db::AddRecord(data, n, record.data());
        std::string name = key;
        db::InsertKey(names, n, name);
        db::FlushPages(names);
        if (!db::CommitBookLog(log)) {
            std::fprintf(stderr, "no log could be made\n");
            std::exit(1);
        }
        seconds += Seconds(start);
    }
    ~TendrilAdds() {
        db::CloseBookLog(log);
        db::CloseRecordFile(data);
        db::CloseRecordFile(text);
        db::CloseIndexFile(categories);
        db::CloseIndexFile(names);
    }
};

// The same additions to a table with an index on the name, one transaction each.
struct SqliteAdds {
    sqlite3* sql;
    sqlite3_stmt* add = nullptr;
    std::vector<uint8_t> record = std::vector<uint8_t>(242, 'r');
    double seconds = 0;

    explicit SqliteAdds(sqlite3* s) : sql(s) {
        Exec(sql, "CREATE TABLE plants(id INTEGER PRIMARY KEY, name TEXT, body BLOB)");
        Exec(sql, "CREATE INDEX plant_names ON plants(name, id)");
        add = Prepare(sql, "INSERT INTO plants(name, body) VALUES(?, ?)");
    }
    void Add(const std::string& key) {
        auto start = Clock::now();
        Exec(sql, "BEGIN");
        sqlite3_bind_text(add, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(add, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
        Check(sqlite3_step(add), sql, "add");
        sqlite3_reset(add);
        Exec(sql, "COMMIT");
        seconds += Seconds(start);
    }
    ~SqliteAdds() { sqlite3_finalize(add); }
};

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

        // (d) durable additions: a record and an index entry, committed to
        // disk each time: Tendril through the book's write-ahead log, SQLite
        // with its rollback journal and in WAL mode, both synchronous=FULL.
        // The three take turns, ten additions each, so that a disk whose
        // speed drifts (a shared machine) weighs on all of them alike.
        Figures durable, durableWal;
        sqlite3* wal = nullptr;
        fs::remove(dir / "bench-wal.sqlite");
        fs::remove(dir / "bench-wal.sqlite-wal");
        fs::remove(dir / "bench-wal.sqlite-shm");
        Check(sqlite3_open((dir / "bench-wal.sqlite").c_str(), &wal), wal, "open");
        Exec(wal, "PRAGMA journal_mode=WAL");
        Exec(wal, "PRAGMA synchronous=FULL");
        {
            TendrilAdds tendril;
            SqliteAdds rollback(sql), walMode(wal);
            for (int i = 0; i < kDurable; i += 10) {
                const int end = std::min(i + 10, kDurable);
                for (int k = i; k < end; ++k) tendril.Add(keys[k]);
                for (int k = i; k < end; ++k) rollback.Add(keys[k]);
                for (int k = i; k < end; ++k) walMode.Add(keys[k]);
            }
            durable.tendril = durableWal.tendril = tendril.seconds;
            durable.sqlite = rollback.seconds;
            durableWal.sqlite = walMode.seconds;
        }
        sqlite3_close(wal);
        Print("durable", durable);
        Print("durable-wal", durableWal);
    } catch (const CriticalError&) {
        std::fprintf(stderr, "engine error %d\n", db::DbError);
        return 1;
    }
    sqlite3_close(sql);

    std::printf("fsync %.3f ms\n", FsyncCost(dir) * 1000);
    if (ownDirectory) fs::remove_all(dir);
    return 0;
}
