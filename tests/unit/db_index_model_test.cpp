// Long random sequences of index operations checked against an ordered model
// after every step, with the tree invariants, and with the file closed and
// reopened along the way.
#include <iterator>
#include <optional>
#include <random>
#include <set>

#include "db/check.h"
#include "db/engine.h"
#include "db/index_file.h"
#include "support/db_fixture.h"

using namespace db;
using testing_support::EngineTest;

namespace {

// Applies the same random operations to an index file and to a sorted multiset, and compares what
// each gives. RunOperation draws an operation, works out from the model what the index should
// answer, calls the index, compares the results, and has CheckTree check the open file. The field
// position follows the index cursor: it holds the entry the cursor should stand on, or nothing
// when the next step should start from an end. Code that moves or drops the cursor must update
// position too, or later steps are compared with the wrong entry.
struct Entry {
    std::string key;
    int32_t ref;
};

// Orders entries as the index does: by key, and by data reference only when
// duplicates are allowed.
struct EntryOrder {
    bool duplicates;
    bool operator()(const Entry& a, const Entry& b) const {
        // Without duplicates the references drop out, so two entries with one key are equivalent
        // and the model finds an entry whatever reference the probe carries.
        return CompareKeys(a.key, b.key, a.ref, b.ref, duplicates) < 0;
    }
};

struct Config {
    const char* name;
    int keyLength;
    bool duplicates;
    int operations;
    unsigned seed;
};

void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

class IndexModelTest : public EngineTest, public ::testing::WithParamInterface<Config> {
protected:
    using Model = std::multiset<Entry, EntryOrder>;

    std::string RandomKey() {
        const Config& c = GetParam();
        static const char letters[] = "ABCDEFGHabc 019";
        if (c.duplicates) {
            // Few names, so that many entries share a key.
            std::string k = "Plant " + std::to_string(rng() % 400);
            // Cut to 50 characters, "Plant 7" keeps 43 of the x, so names with different numbers
            // stay different keys.
            if (rng() % 8 == 0) k += std::string(60, 'x');  // longer than the key length
            return k;
        }
        // Lengths run from 1 to the key length plus 4, that is 1 to 20 for a key length of 16, so
        // some keys have to be cut.
        int length = 1 + static_cast<int>(rng() % (c.keyLength + 4));
        std::string k;
        for (int i = 0; i < length; ++i) k += letters[rng() % (sizeof letters - 1)];
        return k;
    }
    // Zero must be in the range: a search carries reference 0, so with duplicates an exact find
    // succeeds only on an entry stored with it.
    int32_t RandomRef() { return GetParam().duplicates ? static_cast<int32_t>(rng() % 40) : 1; }

    // The index shortens long keys in the caller's string. The model has to store and look up the
    // same shortened form.
    std::string Cut(std::string k) const {
        if (k.size() > static_cast<size_t>(GetParam().keyLength)) k.resize(GetParam().keyLength);
        return k;
    }

    // The entry a search for (key, 0) stops on: found, or the greatest below.
    std::optional<Entry> ModelFind(const std::string& key, bool& found) {
        Entry probe{key, 0};
        auto it = model.lower_bound(probe);
        // lower_bound gives the first entry not below the probe; it is a match only if the probe
        // is not below it either.
        found = it != model.end() && !model.key_comp()(probe, *it);
        if (found) return *it;
        if (it == model.begin()) return std::nullopt;
        return *std::prev(it);
    }

    void ExpectEntry(bool ok, int32_t d, const std::string& key, const std::optional<Entry>& expected,
                     const std::string& what) {
        // A failed ASSERT leaves this function only, so callers that carry on have to ask
        // HasFatalFailure.
        ASSERT_EQ(ok, expected.has_value()) << what;
        if (expected) {
            ASSERT_EQ(key, expected->key) << what;
            ASSERT_EQ(d, expected->ref) << what;
        }
    }

    void Step(bool forward) {
        // RandomRef never returns -7, so a reference the index did not set cannot pass for a right
        // one.
        int32_t d = -7;
        std::string key;
        std::optional<Entry> expected;
        if (!position) {
            if (!model.empty()) expected = forward ? *model.begin() : *model.rbegin();
        } else if (forward) {
            auto it = model.upper_bound(*position);
            if (it != model.end()) expected = *it;
        } else {
            auto it = model.lower_bound(*position);
            if (it != model.begin()) expected = *std::prev(it);
        }
        if (forward)
            NextEntry(x, d, key);
        else
            PreviousEntry(x, d, key);
        ExpectEntry(DbOk, d, key, expected, forward ? "next" : "previous");
        // A step past either end leaves position empty, so the next step wraps: forward to the
        // first entry, backward to the last.
        position = expected;
    }

    void CheckTree() {
        FileReport report;
        CheckOpenIndex(x, report);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(report.faults.empty()) << report.faults.front();
        ASSERT_EQ(report.entries, static_cast<int64_t>(model.size()));
        maxPages = std::max(maxPages, report.treePages);
        maxDepth = std::max(maxDepth, report.depth);
    }

    void RunOperation(int i, int total) {
        const Config& c = GetParam();
        // With 9000 operations the phases change at 3000 and 6000.
        int phase = i * 3 / total;  // grow, churn, shrink
        int insertShare = phase == 0 ? 75 : phase == 1 ? 45 : 15;
        int removeShare = phase == 0 ? 10 : phase == 1 ? 35 : 70;
        // The shares cut 0 to 99 into bands. In the first phase 0-74 inserts, 75-84 removes, 85-89
        // finds, 90-93 searches at least, 94-96 steps, 97 resets, and 98-99 commits or reopens.
        // The two shares plus 9 must stay below 97, or no stepping is left.
        int roll = static_cast<int>(rng() % 100);
        int32_t d = RandomRef();
        std::string key;
        if (roll < insertShare) {
            key = RandomKey();
            Entry e{Cut(key), d};
            bool present = model.count(e) > 0;
            InsertKey(x, d, key);
            ASSERT_EQ(key, e.key);
            ASSERT_EQ(DbOk, !present) << "insert " << e.key;
            if (!present) model.insert(e);
            // A refused insertion loses the cursor as well, so this does not depend on present.
            position.reset();
        } else if (roll < insertShare + removeShare) {
            if (!model.empty() && rng() % 10 != 0) {
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                key = it->key;
                // Without duplicates the reference is ignored on removal; 12345 matches no entry,
                // and RemoveKey must replace it with the stored one.
                d = c.duplicates ? it->ref : 12345;
            } else {
                key = RandomKey();
            }
            Entry e{Cut(key), d};
            auto it = model.find(e);
            RemoveKey(x, d, key);
            ASSERT_EQ(DbOk, it != model.end()) << "remove " << e.key;
            if (it != model.end()) {
                ASSERT_EQ(d, it->ref);
                model.erase(it);
            }
            position.reset();
        } else if (roll < insertShare + removeShare + 5) {
            // The test for an empty model comes first because the other branch takes a remainder
            // by its size.
            key = model.empty() || rng() % 2 ? RandomKey() : std::next(model.begin(), rng() % model.size())->key;
            bool found = false;
            auto expected = ModelFind(Cut(key), found);
            FindExactKey(x, d, key);
            ASSERT_EQ(DbOk, found) << "find " << key;
            if (found) {
                ASSERT_EQ(d, expected->ref);
            }
            // After a miss the cursor stands on the greatest entry below: with A and C stored, a
            // search for B followed by a step forward gives C.
            position = expected;
        } else if (roll < insertShare + removeShare + 9) {
            key = RandomKey();
            std::string cut = Cut(key);
            auto it = model.lower_bound(Entry{cut, 0});
            std::optional<Entry> expected;
            if (it != model.end()) expected = *it;
            FindKeyAtLeast(x, d, key);
            ExpectEntry(DbOk, d, key, expected, "at least " + cut);
            position = expected;
        } else if (roll < 97) {
            // Makes 1 to 30 steps, all in one direction.
            for (int n = static_cast<int>(rng() % 30); n >= 0; --n) {
                Step(roll % 2 == 0);
                if (HasFatalFailure()) return;
            }
        } else if (roll < 98) {
            ResetPosition(x);
            position.reset();
        } else {
            if (rng() % 2) {
                // position is kept here: a commit must not move the cursor, while a reopen starts
                // without one.
                CommitIndexFile(x);
            } else {
                CloseIndexFile(x);
                OpenIndexFile(x, "C:\\MODEL.DX", c.keyLength, c.duplicates);
                ASSERT_TRUE(DbOk);
                position.reset();
            }
        }
        CheckTree();
    }

    IndexFile x;
    Model model{EntryOrder{GetParam().duplicates}};
    std::optional<Entry> position;
    std::mt19937 rng{GetParam().seed};
    int32_t maxPages = 0;
    int maxDepth = 0;
};

TEST_P(IndexModelTest, RandomOperationsMatchTheModel) {
    const Config& c = GetParam();
    CreateIndexFile(x, "C:\\MODEL.DX", c.keyLength, c.duplicates);
    ASSERT_TRUE(DbOk);
    for (int i = 0; i < c.operations; ++i) {
        RunOperation(i, c.operations);
        if (HasFatalFailure()) FAIL() << "at operation " << i;
    }
    // Both ways through the survivors, after a reopen.
    CloseIndexFile(x);
    OpenIndexFile(x, "C:\\MODEL.DX", c.keyLength, c.duplicates);
    position.reset();
    // One step more than there are entries: the last must fail, which leaves the cursor at no
    // entry, so the backward run starts at the last one.
    for (size_t i = 0; i <= model.size(); ++i) Step(true);
    for (size_t i = 0; i <= model.size(); ++i) Step(false);
    CloseIndexFile(x);
    // These two limits test the run itself: a tree that stayed small would not have exercised page
    // eviction or inner splits.
    EXPECT_GT(maxPages, 24) << "the tree must outgrow the page stack";
    EXPECT_GE(maxDepth, 3);
}

INSTANTIATE_TEST_SUITE_P(Engine, IndexModelTest,
                         ::testing::Values(Config{"Unique16", 16, false, 9000, 11},
                                           Config{"Duplicates50", 50, true, 9000, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
