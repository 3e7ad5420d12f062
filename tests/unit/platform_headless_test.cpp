/*
 * Queues keys and a mouse click on a scripted terminal and moves its virtual clock with DelayMs,
 * then checks what the input calls report; program exit and the memory account are checked through
 * plat calls alone.
 */
#include <gtest/gtest.h>

#include "platform/exit.h"
#include "support/headless_fixture.h"

using testing_support::HeadlessTest;

TEST_F(HeadlessTest, KeysArriveOneAtATimeAndTimeAdvances) {
    term->Type("ab");
    ASSERT_TRUE(term->KeyAvailable());
    EXPECT_EQ(term->ReadBiosKey(), 'a');
    ASSERT_TRUE(term->KeyAvailable());
    EXPECT_EQ(term->ReadBiosKey(), 'b');
    EXPECT_FALSE(term->KeyAvailable());
    uint32_t before = term->TickCount();
    term->DelayMs(1000);
    // At about 18.2 timer ticks a second, 1000 ms is 18 whole ticks.
    EXPECT_EQ(term->TickCount() - before, 18u);
}

TEST_F(HeadlessTest, DelayedKeyWaitsForVirtualTime) {
    term->Char('x', 500);
    EXPECT_FALSE(term->KeyAvailable());
    term->DelayMs(499);
    EXPECT_FALSE(term->KeyAvailable());
    term->DelayMs(1);
    EXPECT_TRUE(term->KeyAvailable());
}

TEST_F(HeadlessTest, MouseClickIsSeenAsDownThenUp) {
    term->Click(10, 5, 100);
    auto s = term->MouseState();
    EXPECT_TRUE(s.down);
    // Cells count from 1 and are 8 units wide and high: (10 - 1) * 8 = 72 and (5 - 1) * 8 = 32.
    EXPECT_EQ(s.x, 72);
    EXPECT_EQ(s.y, 32);
    term->DelayMs(99);
    EXPECT_TRUE(term->MouseState().down);
    term->DelayMs(1);
    EXPECT_FALSE(term->MouseState().down);
}

TEST_F(HeadlessTest, WaitingPastTheScriptThrows) {
    term->SetIdleLimitMs(1000);
    EXPECT_THROW(
        for (;;) term->Idle(), plat::ScriptExhausted);
}

TEST_F(HeadlessTest, ExitIsObservable) {
    try {
        plat::ExitProgram(0);
        FAIL() << "ExitProgram returned";
    } catch (const plat::ProgramExited& e) {
        EXPECT_EQ(e.code, 0);
    }
}

TEST_F(HeadlessTest, MemoryAccountRefusesPastTheBudget) {
    plat::SetMemoryBudget(10000);
    EXPECT_TRUE(plat::Reserve(6000));
    EXPECT_EQ(plat::LargestFreeBlock(), 4000u);
    // One byte more than the 4000 left is refused, and the refusal takes nothing, so releasing
    // 6000 restores the full 10000.
    EXPECT_FALSE(plat::Reserve(4001));
    plat::Release(6000);
    EXPECT_EQ(plat::LargestFreeBlock(), 10000u);
}
