// The help contexts the landed screens really set, gathered by pressing F1 on
// every bar entry, pane and window of the plant screens: each must be in the
// table of help contexts (which the shipped Help text covers topic by topic),
// and each of the table's plant-screen contexts must be reached.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/plants/plant_screen_fixture.h"
#include "texts/help_contexts.h"

namespace {

using namespace plant_testing;

std::set<std::string> asked;

class HelpContextCoverageTest : public PlantScreenTest {
protected:
    void SetUp() override {
        PlantScreenTest::SetUp();
        InstallSubsystemHooksStep();
        asked.clear();
        UiHooks.ShowHelp = [] { asked.insert(HelpContext); };
        Add("Aster", {"Reference"}, {"Jan: task"});
        Add("Basil");
    }
    void F1() { Scan(59); }
    void Esc() { Key(27); }
    // F1 on the selected entry, then on each following one.
    void EveryEntry(int entries) {
        F1();
        for (int k = 0; k < entries; ++k) {
            Key('\t');
            F1();
        }
    }
    void EveryPane() {
        Key('p');
        F1();
        for (int pane = 2; pane <= 4; ++pane) {
            Key('\t');
            F1();
        }
        Scan(46);  // Alt C: the Quick Pick
        F1();
        Esc();
        Esc();     // out of the panes
    }
    void Dispatch(int item) {
        Menu.CurrentItem[kEntryPlants] = static_cast<uint8_t>(item);
        Run([item] { DispatchMenuItem(kEntryPlants, item); });
    }
};

TEST_F(HelpContextCoverageTest, EveryContextOfThePlantScreensIsInTheTable) {
    // View Plants: the ten entries, then the Reference window.
    EveryEntry(10);
    Keys("\t\t\r");
    F1();
    Esc();
    Esc();
    Dispatch(1);
    // List Plants: the nine entries, the Expand window and its two texts.
    EveryEntry(9);
    Key('e');
    F1();
    Key('r');
    F1();
    Esc();
    Key('w');
    F1();
    Esc();
    Esc();
    Esc();
    Dispatch(2);
    // Remove Plant.
    EveryEntry(9);
    Esc();
    Dispatch(7);
    // Alter Plant, its form and panes.
    EveryEntry(9);
    Key('a');
    EveryEntry(8);
    EveryPane();
    Esc();
    Esc();
    Dispatch(8);
    // New Plant and its panes.
    EveryEntry(8);
    EveryPane();
    Esc();
    Dispatch(6);

    std::set<std::string> table;
    for (const HelpContextEntry& c : HelpContextTable()) table.insert(c.Key);
    for (const std::string& context : asked) EXPECT_TRUE(table.count(context)) << "not in the table: " << context;

    std::set<std::string> expected = {"Expand", "View_R", "View_T", "Alt_C"};
    auto range = [&](int from, int to) {
        for (int n = from; n <= to; ++n) expected.insert(std::to_string(n));
    };
    range(2101, 2110);
    range(2201, 2209);
    range(2741, 2749);
    range(2861, 2869);
    range(2851, 2858);
    range(2601, 2608);
    for (const char* letter : {"N", "D", "Z", "C"}) {
        expected.insert(std::string("2606") + letter);
        expected.insert(std::string("2856") + letter);
    }
    for (const std::string& context : expected) EXPECT_TRUE(asked.count(context)) << "never reached: " << context;
}

}  // namespace
