// The Plants pulldown's View, List, Remove and Alter items reach the plant
// screens with the current plant, under the conditions of the menu.
#include <gtest/gtest.h>

#include "screen/plants/plant_screen_fixture.h"
#include "shell/menu.h"
#include "shell/wiring.h"

using testing_support::ScreenDump;

namespace {

using namespace plant_testing;

// Goes through DispatchMenuItem with the hooks of InstallSubsystemHooksStep in place instead of
// calling the screens, so an item wired to the wrong screen shows up as a wrong title, message or
// CurrentPlant.
class PlantMenuWiringTest : public PlantScreenTest {
protected:
    void SetUp() override {
        PlantScreenTest::SetUp();
        InstallSubsystemHooksStep();
    }
    // With no keys queued the expected result is false: the screen or message is still waiting, so
    // its rows can be read.
    bool Dispatch(int item) {
        return Run([item] { DispatchMenuItem(kEntryPlants, item); });
    }
};

TEST_F(PlantMenuWiringTest, EachItemOpensItsScreenOnTheCurrentPlant) {
    std::vector<int32_t> r = AddAll({"Aster", "Basil", "Crocus"});
    CurrentPlant = r[1];
    struct Case { int item; const char* title; };
    for (Case c : {Case{1, " View Complete Plant "}, Case{2, " List of Plants "},
                   Case{7, " Select Plant to Remove "}, Case{8, " Select Plant to Alter "}}) {
        Menu.CurrentItem[kEntryPlants] = static_cast<uint8_t>(c.item);
        EXPECT_FALSE(Dispatch(c.item));
        EXPECT_NE(Row(1).find(c.title), std::string::npos) << c.item << "\n" << ScreenDump();
        EXPECT_TRUE(OnScreen("Basil")) << c.item;
    }
    // The plant the screen returns becomes the current plant.
    Keys("f\x1b");
    // Starts on Basil, r[1]: Forward steps to Crocus, r[2], and Esc returns it. The List run below
    // starts from that Crocus, so its single Backward ends on Basil again; the two runs depend on
    // their order.
    EXPECT_TRUE(Dispatch(1));
    EXPECT_EQ(CurrentPlant, r[2]);
    Keys("b\x1b");
    EXPECT_TRUE(Dispatch(2));
    EXPECT_EQ(CurrentPlant, r[1]);
}

TEST_F(PlantMenuWiringTest, NoPlantsInViewGiveTheBookOrSearchListMessage) {
    for (int item : {1, 2, 7, 8}) {
        EXPECT_FALSE(Dispatch(item));
        EXPECT_NE(Row(9).find("This Tendril book is empty"), std::string::npos) << item << "\n" << ScreenDump();
    }
    // With one plant in the book, only the empty Search List can leave nothing in view.
    Add("Aster");
    ClearSearchList();
    SearchList.On = true;
    for (int item : {1, 2, 7, 8}) {
        EXPECT_FALSE(Dispatch(item));
        EXPECT_NE(Row(9).find("Search List is empty"), std::string::npos) << item << "\n" << ScreenDump();
    }
}

TEST_F(PlantMenuWiringTest, AlterWithNewAlterOffGivesItsMessageFirst) {
    // The book is still empty here, so seeing this message also shows that the switch is tested
    // before the empty book.
    StartOptions.NewAlterOn = false;
    EXPECT_FALSE(Dispatch(8));
    EXPECT_NE(Row(9).find("New/Alter feature has been turned OFF"), std::string::npos) << ScreenDump();
    // Without a plant, item 7 would give the empty book message instead of its screen.
    Add("Aster");
    EXPECT_FALSE(Dispatch(7));  // Remove Plant is not held back by the switch
    EXPECT_NE(Row(1).find(" Select Plant to Remove "), std::string::npos) << ScreenDump();
}

}  // namespace
