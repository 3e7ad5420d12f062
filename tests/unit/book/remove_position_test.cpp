// Where RemovePlant leaves the walk: one plant past the plant that followed
// the removed one in name order, so that one step back shows that follower,
// also among plants of one name (ordered by record number).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/plant_lists.h"
#include "support/book_fixture.h"

using testing_support::BookTest;

namespace {

struct RemoveCase {
    std::vector<std::string> names;  // added in this order
    size_t removed;                  // index into names (and the record numbers)
    const char* what;
};

// The plant after the removed one in name order, equal names by record
// number, the first after the last.
int32_t Follower(const std::vector<std::string>& names, const std::vector<int32_t>& records, size_t removed) {
    std::vector<std::pair<std::string, int32_t>> order;
    for (size_t i = 0; i < names.size(); ++i) order.emplace_back(names[i], records[i]);
    std::sort(order.begin(), order.end());
    auto at = std::find(order.begin(), order.end(), std::make_pair(names[removed], records[removed]));
    ++at;
    return at == order.end() ? order.front().second : at->second;
}

TEST_F(BookTest, OneStepBackAfterRemoveShowsTheFollower) {
    const RemoveCase cases[] = {
        {{"Alpha", "Beta", "Gamma"}, 1, "between two others"},
        {{"Gamma", "Alpha", "Beta"}, 0, "the last in name order: the first follows"},
        {{"Alpha", "Beta"}, 0, "one plant left"},
        {{"Rose", "Aster", "Rose", "Rose", "Tulip"}, 3, "a rose"},
        {{"Rose", "Aster", "Rose", "Rose", "Tulip"}, 2, "another rose"},
        {{"Rose", "Aster", "Rose", "Rose", "Tulip"}, 0, "a third rose"},
        {{"Rose", "Rose", "Rose"}, 2, "one name throughout"},
        {{"Rose", "Rose", "Rose"}, 1, "one name throughout, another"},
        {{"Rose", "Rose", "Rose"}, 0, "one name throughout, a third"},
    };
    for (const RemoveCase& c : cases) {
        ResetPlantLists();
        std::vector<int32_t> r;
        for (const std::string& n : c.names) r.push_back(Add(n));
        const int32_t follower = Follower(c.names, r, c.removed);
        RemovePlant(r[c.removed]);
        int32_t shown = 0;
        std::string name;
        StepPlant(kStepBackward, shown, name);
        EXPECT_EQ(shown, follower) << c.what;
        // Clean up for the next case.
        for (size_t i = 0; i < r.size(); ++i)
            if (i != c.removed) RemovePlant(r[i]);
        ASSERT_EQ(PlantCount(), 0) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(BookTest, PlantInBookOnlyForRecordsTheNameIndexLeadsTo) {
    std::vector<int32_t> r;
    for (const char* n : {"Rose", "Aster", "Rose", "Rose"}) r.push_back(Add(n));
    RemovePlant(r[2]);
    for (size_t i : {0u, 1u, 3u}) EXPECT_TRUE(PlantInBook(r[i])) << i;
    EXPECT_FALSE(PlantInBook(r[2])) << "a removed plant's freed record";
    for (int32_t stale : {0, 1, -5, r[3] + 1, 1 << 30}) EXPECT_FALSE(PlantInBook(stale)) << stale;
}

}  // namespace
