// The one walk over a set of plants: All Plants as the plant screens step
// (the Search List while it is ON) or the whole book, the Tag List by its
// entry numbers, the Search List in its order, and a visit that stops it.
#include "book/plant_set.h"

#include <gtest/gtest.h>

#include "support/book_fixture.h"

namespace {

using testing_support::BookTest;

class PlantSetTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        ResetPlantLists();
        tulip = Add("Tulip");
        aster = Add("Aster");
        moss = Add("Moss");
        ClearSearchList();
        AddToSearchList(moss, "Moss");
        AddToSearchList(tulip, "Tulip");
    }
    // The numbers and record numbers visited.
    std::vector<std::pair<int, int32_t>> Walk(int set, AllPlants allPlants = AllPlants::AsStepped, int stopAt = 0) {
        std::vector<std::pair<int, int32_t>> seen;
        const bool complete = WalkPlantSet(
            set,
            [&](int number, int32_t record) {
                seen.emplace_back(number, record);
                return static_cast<int>(seen.size()) != stopAt;
            },
            allPlants);
        EXPECT_EQ(complete, stopAt == 0 || static_cast<int>(seen.size()) < stopAt);
        return seen;
    }
    int32_t tulip = 0, aster = 0, moss = 0;
};

using Seen = std::vector<std::pair<int, int32_t>>;

}  // namespace

TEST_F(PlantSetTest, AllPlantsInNameOrderAsSteppedOrAsTheWholeBook) {
    EXPECT_EQ(Walk(kSetAllPlants), (Seen{{1, aster}, {2, moss}, {3, tulip}}));
    EXPECT_EQ(Walk(kSetAllPlants, AllPlants::WholeBook), (Seen{{1, aster}, {2, moss}, {3, tulip}}));
    SearchList.On = true;
    EXPECT_EQ(Walk(kSetAllPlants), (Seen{{1, moss}, {2, tulip}})) << "the plant screens' walk follows the Search List";
    EXPECT_EQ(Walk(kSetAllPlants, AllPlants::WholeBook), (Seen{{1, aster}, {2, moss}, {3, tulip}}))
        << "the whole book whatever the Search List";
}

TEST_F(PlantSetTest, TheListsByTheirEntries) {
    TagList.Entries[1] = PlantListEntry{aster, "Aster"};
    TagList.Entries[4] = PlantListEntry{moss, "Moss"};
    EXPECT_EQ(Walk(kSetTagList), (Seen{{2, aster}, {5, moss}})) << "entry numbers, empty entries skipped";
    EXPECT_EQ(Walk(kSetSearchList), (Seen{{1, moss}, {2, tulip}}));
}

TEST_F(PlantSetTest, AVisitStopsTheWalk) {
    for (AllPlants all : {AllPlants::AsStepped, AllPlants::WholeBook})
        EXPECT_EQ(Walk(kSetAllPlants, all, 2), (Seen{{1, aster}, {2, moss}}));
    EXPECT_EQ(Walk(kSetSearchList, AllPlants::AsStepped, 1), (Seen{{1, moss}}));
}

TEST_F(PlantSetTest, AnEmptyBookIsNoPlant) {
    for (int32_t r : {tulip, aster, moss}) RemovePlant(r);
    ClearSearchList();
    EXPECT_TRUE(Walk(kSetAllPlants).empty());
    EXPECT_TRUE(Walk(kSetAllPlants, AllPlants::WholeBook).empty());
}
