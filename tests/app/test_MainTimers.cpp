// The main window's timed jobs on a clock moved by hand.
#include "view/window/MainTimers.h"
#include "view/fake_clock.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Each job appends its letter to ran, so the string records which jobs ran and in what order.
struct TimersTest : ::testing::Test {
    FakeClock clock;
    TMainTimers timers{&clock};
    std::string ran;

    TMainTimers::Id add(char name, int interval, bool singleShot)
    {
        return timers.Add(interval, singleShot, [this, name] { ran += name; });
    }
    // One Poll after the whole move, so a long advance acts as a single late wake-up.
    void advance(qint64 ms)
    {
        clock.advance(ms);
        timers.Poll();
    }
};

TEST_F(TimersTest, PeriodicJobsRunOnceAnIntervalEarliestFirst)
{
    const auto a = add('a', 5000, false);
    const auto b = add('b', 3000, false);
    timers.Start(a);
    timers.Start(b);
    advance(2999);
    EXPECT_EQ(ran, "");
    advance(1);
    EXPECT_EQ(ran, "b");
    // At 6000 ms a (due 5000) and b (due 6000) both run in one Poll, a first because it was due
    // earlier; a is next due at 10000, which is now plus 4000.
    advance(3000); // 6 s: a was due at 5 s, b at 6 s
    EXPECT_EQ(ran, "bab");
    EXPECT_EQ(timers.DueAt(a), clock.t + 4000);
}

TEST_F(TimersTest, ALateWakeUpRunsAJobOnceAndKeepsItsPhase)
{
    const auto a = add('a', 5000, false);
    timers.Start(a);
    const qint64 start = clock.t;
    // Due at 5000 and polled at 27000, a runs once and its next time stays on its 5000 ms grid at
    // 30000, not 27000 plus 5000.
    advance(27000); // five runs missed: one run, no burst
    EXPECT_EQ(ran, "a");
    EXPECT_EQ(timers.DueAt(a), start + 30000);
}

TEST_F(TimersTest, OneShotJobsRunOnceUntilStartedAgain)
{
    const auto once = add('o', 500, true);
    timers.Start(once);
    advance(10000);
    EXPECT_EQ(ran, "o");
    EXPECT_FALSE(timers.IsActive(once));
    // A one-shot job that has run is inactive and reports -1 as its due time.
    EXPECT_EQ(timers.DueAt(once), -1);
    timers.Start(once);
    advance(499);
    EXPECT_EQ(ran, "o");
    advance(1);
    EXPECT_EQ(ran, "oo");
}

TEST_F(TimersTest, AJobCanStopAndStartOthersWhileItRuns)
{
    TMainTimers::Id other = 0;
    // The lambda captures other by reference, so it stops the id assigned after this Add.
    const auto first = timers.Add(1000, true, [&] {
        ran += 'f';
        timers.Stop(other);
    });
    other = add('o', 1000, false);
    timers.Start(first);
    timers.Start(other);
    advance(1000);
    EXPECT_EQ(ran, "f") << "stopped before its turn in the same pass";
    timers.Start(other); // a restart counts from now
    advance(999);
    EXPECT_EQ(ran, "f");
    advance(1);
    EXPECT_EQ(ran, "fo");
}

} // namespace
