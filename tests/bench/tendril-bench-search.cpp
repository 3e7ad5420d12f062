// The search over one large book beside SQLite scanning the same plants in
// the same run. For each search field a text that finds fewer than 300 plants
// is searched with the program's own search (the Create Search List screen's
// walk, counts and key check included, on a headless screen) and with SQLite
// over one table holding the same plants, by LIKE and by instr(upper(...)).
// Prints `ratio FIELD VALUE` (Tendril time over the faster SQLite time, each
// the best of several runs) and the absolute times and counts.
//
// Usage: tendril-bench-search [PLANTS] [DIRECTORY]   (100000 plants by default)
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "db/record_file.h"
#include "lists/search.h"
#include "platform/headless.h"
#include "search/search_screen.h"
#include "shell/wiring.h"
#include "support/scratch_book.h"
#include "ui/hooks.h"
#include "ui/screen.h"

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int kRounds = 5;  // TENDRIL_BENCH_ROUNDS sets another number (for profiling)
// Of each 400 plants, number 7 is the rare one (7, 407, 807 and so on). The counts in main must
// stay under 300, and plant 119,607 would be the 300th, so PLANTS can go no higher than 119,607
// unless this number grows as well.
constexpr int kRare = 400;  // every 400th plant carries the rare words: 250 of 100,000

// Word takes its index modulo 24, so the length of this list and that number must change together.
// Each word starts with a lower-case ASCII letter, which MakePlant relies on to make a capital,
// and none contains a text searched for in main.
const char* const kWords[] = {"amber", "bright", "cool",  "dense",  "early",  "fine",  "glossy", "hardy",
                              "ivory", "jade",   "kind",  "lacy",   "mild",   "noble", "open",   "pale",
                              "quick", "ruddy",  "soft",  "tall",   "upright", "vivid", "wide",  "young"};
const char* const kNouns[] = {"leaves", "flowers", "stems", "roots", "buds", "shoots", "seeds", "canes"};
// The 12 entries match the modulus in MakePlant. "succulents" has to stay out of the list, or the
// category search would find far more than the rare plants.
const char* const kCategories[] = {"annuals", "perennials", "shrubs", "trees", "bulbs", "herbs",
                                   "vegetables", "roses", "ground cover", "climbers", "ferns", "grasses"};
const char* const kTasks[] = {"Water well in dry spells", "Feed with compost", "Cut back old growth",
                              "Check for aphids", "Mulch the bed", "Divide large clumps", "Sow seed indoors",
                              "Tie in new shoots"};

struct Plant {
    std::string name, description, zone;
    std::array<std::string, 6> categories;
    std::vector<std::string> reference, workTask;
};

std::string Word(uint64_t n) { return kWords[n % 24]; }

// The plant depends on its number alone. main calls this twice for each number, once for the book
// and once for the SQLite table, so anything random here would make the two sides hold different
// plants. The shifts of h take different bits for the different fields.
Plant MakePlant(int i) {
    uint64_t h = static_cast<uint64_t>(i) * 2654435761u;
    bool rare = i % kRare == 7;
    Plant p;
    std::string genus = Word(h >> 3);
    // Subtracting 32 turns a lower-case ASCII letter into its capital.
    genus[0] = static_cast<char>(genus[0] - 32);
    // The number at the end keeps names distinct. Plant 7 has h = 18581050327; h >> 3 gives word
    // 18 and h >> 9 gives word 17, so it is named "Soft ruddy Zebrina 7".
    p.name = genus + " " + Word(h >> 9) + (rare ? " Zebrina " : " ") + std::to_string(i);
    p.description = "With " + Word(h >> 5) + " " + kNouns[(h >> 11) % 8] + " and " +
                    (rare ? "silvery " : "") + Word(h >> 13) + " " + kNouns[(h >> 17) % 8];
    p.description[0] = 'W';
    // Common zones run from "3-7" to "7-9", so none of them can contain "11b".
    p.zone = rare ? "11b" : std::to_string(3 + (h >> 7) % 5) + "-" + std::to_string(7 + (h >> 19) % 3);
    // The three picks are independent, so a plant may carry the same category twice. Slots 3 to 5
    // stay empty, but for slot 3 of a rare plant.
    for (int c = 0; c < 3; ++c) p.categories[c] = kCategories[(h >> (c * 4 + 2)) % 12];
    if (rare) p.categories[3] = "succulents";
    int lines = 6 + static_cast<int>((h >> 21) % 6);
    for (int l = 0; l < lines; ++l)
        p.reference.push_back("The " + Word(h >> (l + 1)) + " " + kNouns[(h >> (l + 4)) % 8] + " are " +
                              Word(h >> (l + 7)) + " and " + Word(h >> (l + 10)));
    // The rare word sits in the last line, after 6 to 11 common ones, so a scan from the start has
    // to pass the whole text before it matches.
    p.reference.push_back(rare ? "Grows best in mycorrhizal soil" : "Grows best in any good soil");
    static const char* const months[] = {"Jan:", "Feb:", "Mar:", "Apr:", "May:", "Jun:",
                                         "Jul:", "Aug:", "Sep:", "Oct:", "Nov:", "Dec:"};
    for (int m = 0; m < 12; ++m) {
        bool task = (h >> m) % 3 == 0;
        p.workTask.push_back(std::string(months[m]) + (task ? std::string(" ") + kTasks[(h >> (m + 3)) % 8] : ""));
        // The second line for May appears only when May has a task, so only some rare plants hold
        // "Topdress" and the worktask count is lower than the others. Plant 7 is one of them: h >>
        // 4 is 1161315645, which divides by 3.
        if (task && m == 4) p.workTask.push_back(rare ? "     Topdress with grit" : "     and again later");
    }
    return p;
}

// One plant added in a batch of the book layer (committed with the batch).
void AddInBatch(const Plant& p) {
    PlantRecord r;
    r.PlantName = p.name;
    r.Description = p.description;
    r.Zone = p.zone;
    for (int c = 0; c < 6; ++c) r.Categories[c] = p.categories[c];
    AddPlant(1, r, MakeTexts(p.reference, p.workTask));
}

// SQLITE_ROW and SQLITE_DONE are what a successful step returns, so they pass as well as
// SQLITE_OK. Anything else ends the program with the connection's own message.
void Check(int rc, sqlite3* sql, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(sql));
        std::exit(1);
    }
}

// The line breaks stay in the joined text, so a search word cannot match across the end of one
// line and the start of the next.
std::string Joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

// The statement is prepared once, outside the timing. A count(*) query gives a single row, so the
// first step does the whole scan, and the count is read before the reset, which discards the row.
int SqliteCount(sqlite3* sql, const std::string& query, double& bestMs) {
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(sql, query.c_str(), -1, &st, nullptr), sql, query.c_str());
    int count = 0;
    bestMs = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        auto t = Clock::now();
        Check(sqlite3_step(st), sql, "step");
        count = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        bestMs = std::min(bestMs, MsSince(t));
    }
    sqlite3_finalize(st);
    return count;
}

// The screen's search on the field's text: "Start Searching Plants ?" answered
// Yes, the walk with its counts and key check, the result window closed.
int TendrilCount(plat::HeadlessBackend& term, int field, const std::string& first, const std::string& second,
                 double& bestMs) {
    // Brings a text to the form the search fields hold: filled up to kSearchTextWidth, with
    // character 250 for every blank, those between words included. "11b" becomes those three
    // characters followed by 250 up to the full width.
    auto display = [](std::string t) {
        t.resize(kSearchTextWidth, ' ');
        for (char& c : t)
            if (c == ' ') c = static_cast<char>(250);
        return t;
    };
    SearchText(field, 0) = display(first);
    if (field >= kSearchBothCategories) SearchText(field, 1) = display(second);
    bestMs = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        // Both keys are queued before the clock starts, because StartSearching takes them itself
        // and returns once the result window is closed. Each round asks again and so needs its own
        // pair.
        term.Char('Y', 10);
        term.Char(' ', 1000);
        auto t = Clock::now();
        StartSearching(field);
        bestMs = std::min(bestMs, MsSince(t));
    }
    return SearchList.Count;
}

}  // namespace

int main(int argc, char** argv) {
    int plants = argc > 1 ? std::atoi(argv[1]) : 100000;
    // At least one round must run, or the best time would stay at its starting value of 1e30.
    if (const char* r = std::getenv("TENDRIL_BENCH_ROUNDS")) kRounds = std::max(1, std::atoi(r));
    std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string() + "/tendril-bench-search";
    // With TENDRIL_BENCH_KEEP the files stay, and a later run on the same
    // directory searches them again instead of making them anew.
    const bool keep = std::getenv("TENDRIL_BENCH_KEEP") != nullptr;
    const bool reuse = keep && std::filesystem::exists(std::filesystem::path(dir) / "bench.sqlite");
    // The whole directory is emptied here, and removed at the end unless TENDRIL_BENCH_KEEP is
    // set, so a DIRECTORY argument should name one that holds nothing else.
    if (!reuse) std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plat::HeadlessBackend& term = plat::InstallHeadless();
    term.SetIdleLimitMs(1u << 30);
    int32_t first = 0;
    double buildMs = 0;
    sqlite3* sql = nullptr;
    if (reuse) {
        // No scratch book is made on this path, so the drive, the home path, the buffers and the
        // path of slot 1 are set directly, before OpenBook(1) below. The number of plants is
        // whatever the earlier run made; PLANTS is then only printed, and the build time stays 0.
        plat::SetDriveC(dir);
        HomePath = "C:\\";
        FillInEditorBuffers(0x1F);
        for (EditorBuffer* b : {&ReferenceViewBuffer, &WorkTaskViewBuffer, &NewReferenceBuffer, &NewWorkTaskBuffer})
            AllocateBuffer(*b);
        BookSlot[1].Path = "C:\\";
        Check(sqlite3_open((std::filesystem::path(dir) / "bench.sqlite").c_str(), &sql), sql, "open");
    } else {
    testing_support::MakeScratchBook(dir, "Search Benchmark");
    auto t = Clock::now();
    OpenBook(1, first);
    BeginPlantBatch(1);
    for (int i = 0; i < plants; ++i) {
        AddInBatch(MakePlant(i));
        // Commits after plants 4999, 9999 and so on, which makes 20 commits for 100,000 plants.
        if (i % 5000 == 4999) CommitPlantBatch(1);
    }
    EndPlantBatch(1);
    CloseBook(1);
    buildMs = MsSince(t);

    Check(sqlite3_open((std::filesystem::path(dir) / "bench.sqlite").c_str(), &sql), sql, "open");
    // The BEGIN leaves one transaction open over all the inserts, up to the COMMIT below. Without
    // it each insert would be a transaction of its own.
    Check(sqlite3_exec(sql,
                       "CREATE TABLE plants(name TEXT, description TEXT, zone TEXT, c1 TEXT, c2 TEXT, c3 TEXT,"
                       " c4 TEXT, c5 TEXT, c6 TEXT, reference TEXT, worktask TEXT);"
                       "BEGIN",
                       nullptr, nullptr, nullptr),
          sql, "create");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(sql, "INSERT INTO plants VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr), sql,
          "prepare");
    for (int i = 0; i < plants; ++i) {
        Plant p = MakePlant(i);
        std::string values[11] = {p.name, p.description, p.zone, p.categories[0], p.categories[1],
                                  p.categories[2], p.categories[3], p.categories[4], p.categories[5],
                                  Joined(p.reference), Joined(p.workTask)};
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, as the values
        // array is gone after each pass while the statement lives on.
        for (int v = 0; v < 11; ++v) sqlite3_bind_text(insert, v + 1, values[v].c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), sql, "insert");
        // A statement must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr), sql, "commit");
    }

    // Both paths meet here: the engine is set up anew before the book is opened for the searches,
    // so they do not run on the engine as the build left it.
    db::ResetEngine();
    db::InitEngine();
    OpenBook(1, first);
    InitVideo();
    InstallBookHooks();
    Config.BeeperTone = 0;
    ResetPlantLists();
    ResetSearch();

    // The text in first goes to the program's own search and to LIKE, which ignores ASCII case;
    // needle is the same word in capitals, for comparison with upper(). Both must change together.
    // The category row leaves column and needle empty because its queries are written out below.
    struct Field {
        const char* name;
        int field;
        const char* first;
        const char* second;
        const char* column;
        const char* needle;
    } fields[] = {
        {"name", kSearchName, "zebrina", "", "name", "ZEBRINA"},
        {"description", kSearchDescription, "silvery", "", "description", "SILVERY"},
        {"zone", kSearchZone, "11b", "", "zone", "11B"},
        {"category", kSearchCategory, "succulents", "", "", ""},
        {"reference", kSearchReference, "mycorrhizal", "", "reference", "MYCORRHIZAL"},
        {"worktask", kSearchWorkTask, "topdress", "", "worktask", "TOPDRESS"},
    };
    bool ok = true;
    double worst = 0;
    const char* only = std::getenv("TENDRIL_BENCH_FIELD");  // one field only (for profiling)
    for (const Field& f : fields) {
        if (only && std::string(only) != f.name) continue;
        double tendrilMs = 0, likeMs = 0, instrMs = 0;
        int tendril = TendrilCount(term, f.field, f.first, f.second, tendrilMs);
        int like = 0, instr = 0;
        // A category is compared as a whole value in each of the six columns, not looked for
        // inside a text as in the other fields.
        if (f.field == kSearchCategory) {
            std::string where;
            for (int c = 1; c <= 6; ++c)
                where += std::string(c > 1 ? " OR " : "") + "c" + std::to_string(c) + " = 'succulents' COLLATE NOCASE";
            like = SqliteCount(sql, "SELECT count(*) FROM plants WHERE " + where, likeMs);
            std::string upper;
            for (int c = 1; c <= 6; ++c)
                upper += std::string(c > 1 ? " OR " : "") + "upper(c" + std::to_string(c) + ") = 'SUCCULENTS'";
            instr = SqliteCount(sql, "SELECT count(*) FROM plants WHERE " + upper, instrMs);
        } else {
            like = SqliteCount(sql, std::string("SELECT count(*) FROM plants WHERE ") + f.column + " LIKE '%" +
                                        f.first + "%'",
                               likeMs);
            instr = SqliteCount(sql, std::string("SELECT count(*) FROM plants WHERE instr(upper(") + f.column +
                                         "), '" + f.needle + "') > 0",
                                instrMs);
        }
        // The faster of the two queries is the yardstick: 30 ms against 20 ms by LIKE and 25 ms by
        // instr gives a ratio of 1.5, and above 1 means SQLite was quicker.
        double sqliteMs = std::min(likeMs, instrMs);
        double ratio = tendrilMs / sqliteMs;
        worst = std::max(worst, ratio);
        // All three counts must agree and lie between 1 and 299; three equal zeros would prove
        // nothing. Only this decides the exit status, the ratio does not.
        bool same = tendril == like && like == instr && tendril > 0 && tendril < 300;
        ok = ok && same;
        std::printf("ratio %s %.3f\n", f.name, ratio);
        std::printf("time %s tendril %.2f ms sqlite like %.2f ms instr %.2f ms; found %d / %d / %d%s\n", f.name,
                    tendrilMs, likeMs, instrMs, tendril, like, instr, same ? "" : "  [counts differ]");
    }
    CloseBook(1);
    sqlite3_close(sql);
    // The peak covers the whole process, so in a run that builds the book and the table it
    // includes that work too.
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("plants %d, book built in %.0f ms, worst ratio %.3f, peak memory %ld kB\n", plants, buildMs, worst,
                usage.ru_maxrss);
    if (!keep) std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
