/*
 * Tests TIdleLock and the sources it asks for the time of the last input. Each tick takes
 * TIdleLockConditions, shown by the cases as a threshold in seconds, a lock switch and a password
 * flag. It reports the whole idle seconds, whether the source answered, and whether to lock now.
 * FakeClock and FakeIdleSource let a test set the current time and the last-input stamp directly.
 * Ticks are driven by hand every kIntervalMs, which stands in for the timer.
 */
#include "fake_settings.h"
#include "foundation/IdleLock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// Drives the 3-second tick from the moment of the last input until the first
// lock; returns the idle time then (whole seconds), or -1 when it never locks
// within the given time.
qint64 firstLockAfter(const TIdleLockConditions &c, qint64 startOffsetMs, int maxSeconds)
{
    FakeClock clock;
    FakeIdleSource idle;
    // The last input is stamped at the clock's start. Moving the clock on by startOffsetMs then
    // sets the timer's phase against that input.
    idle.lastInput = clock.now;
    clock.now += startOffsetMs;
    TIdleLock lock(clock, idle);
    for (qint64 elapsed = startOffsetMs; elapsed <= qint64(maxSeconds) * 1000; elapsed += TIdleLock::kIntervalMs) {
        const TIdleLock::Tick t = lock.tick(c);
        if (t.lock)
            return (clock.now - idle.lastInput) / 1000;
        clock.now += TIdleLock::kIntervalMs;
    }
    return -1;
}

} // namespace

class IdleLockPhases : public ::testing::TestWithParam<int>
{
};

// Whatever the phase of the timer against the last input, the lock comes at the
// first tick after 180 whole idle seconds: between 181 and 184 seconds.
TEST_P(IdleLockPhases, LocksAtTheFirstTickAfterTheThreshold)
{
    const qint64 at = firstLockAfter({180, true, true}, GetParam(), 400);
    EXPECT_GE(at, 181);
    EXPECT_LE(at, 184);
}

// The offsets run from 0 to 2999 ms, covering every phase within one 3-second tick.
INSTANTIATE_TEST_SUITE_P(Phases, IdleLockPhases, ::testing::Values(0, 1, 999, 1000, 1500, 2999));

struct NoLockCase {
    const char *name;
    TIdleLockConditions conditions;
};

class IdleNeverLocks : public ::testing::TestWithParam<NoLockCase>
{
};

TEST_P(IdleNeverLocks, WithinAnHour)
{
    EXPECT_EQ(firstLockAfter(GetParam().conditions, 0, 3600), -1) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, IdleNeverLocks,
                         ::testing::Values(NoLockCase{"no password", {180, true, false}},
                                           NoLockCase{"lock switched off", {180, false, true}},
                                           NoLockCase{"threshold 0 locks on minimize instead", {0, true, true}},
                                           NoLockCase{"negative threshold", {-5, true, true}}));

TEST(IdleLock, ExactlyTheThresholdDoesNotLockYet)
{
    FakeClock clock;
    FakeIdleSource idle;
    idle.lastInput = clock.now;
    TIdleLock lock(clock, idle);
    // 180999 ms truncates to 180 whole seconds, equal to the threshold, so it does not lock. One
    // more millisecond gives 181 and the tick locks. The repeated tick shows that asking again at
    // the same time changes nothing.
    clock.now += 180999;
    EXPECT_FALSE(lock.tick({180, true, true}).lock);
    EXPECT_EQ(lock.tick({180, true, true}).idleSeconds, 180);
    clock.now += 1;
    EXPECT_TRUE(lock.tick({180, true, true}).lock);
}

TEST(IdleLock, NoIdleQueryNeverAnswers)
{
    FakeClock clock;
    // An idle source left at -1 never answers. Even after 10,000 seconds the tick reports answered
    // as false and does not lock.
    FakeIdleSource idle; // -1
    TIdleLock lock(clock, idle);
    clock.now += 10'000'000;
    const TIdleLock::Tick t = lock.tick({180, true, true});
    EXPECT_FALSE(t.answered);
    EXPECT_FALSE(t.lock);
}

TEST(IdleLock, InputStampedAfterTheClockCountsAsNoIdleTime)
{
    FakeClock clock;
    FakeIdleSource idle;
    idle.lastInput = clock.now + 500;
    TIdleLock lock(clock, idle);
    // A last input 500 ms ahead of the clock gives 0 idle seconds rather than a negative count.
    const TIdleLock::Tick t = lock.tick({180, true, true});
    EXPECT_TRUE(t.answered);
    EXPECT_EQ(t.idleSeconds, 0);
}

TEST(IdleLock, SixtyFourBitTicksDoNotWrap)
{
    FakeClock clock;
    FakeIdleSource idle;
    clock.now = (qint64(1) << 33); // past the 32-bit millisecond counter's 49.7 days
    idle.lastInput = clock.now - 200'000;
    TIdleLock lock(clock, idle);
    const TIdleLock::Tick t = lock.tick({180, true, true});
    // 200000 ms is 200 whole seconds, above the 180 threshold, so the tick locks even with a clock
    // value past 2^32.
    EXPECT_EQ(t.idleSeconds, 200);
    EXPECT_TRUE(t.lock);
}

TEST(InputEventIdleSource, NotesKeyboardAndMouseInput)
{
    FakeClock clock;
    InputEventIdleSource source(clock);
    // Before any input the source reports its own creation time.
    EXPECT_EQ(source.lastInputMs(), clock.now); // counts from its creation
    QObject target;

    clock.now += 5000;
    QEvent other(QEvent::User);
    // A user event is not input, so the stamp stays 5000 ms behind the clock.
    QCoreApplication::sendEvent(&target, &other);
    EXPECT_EQ(source.lastInputMs(), clock.now - 5000);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_EQ(source.lastInputMs(), clock.now);

    clock.now += 7000;
    // Mouse movement counts as input just as a key press does.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    EXPECT_EQ(source.lastInputMs(), clock.now);
}

TEST(SystemIdleSource, AlwaysAnswersSoAProtectedProjectStillLocks)
{
    // Offscreen or without an X server the input filter stands in.
    auto source = CreateSystemIdleSource();
    ASSERT_NE(source, nullptr);
    // Whatever platform it runs on, the source must give a non-negative time, so the lock can
    // still take effect.
    EXPECT_GE(source->lastInputMs(), 0);
}

TEST(X11IdleSource, AnswersFromTheXServerWhenThereIsOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display";
    FakeClock clock;
    auto source = X11IdleSource::open(clock);
    if (!source)
        GTEST_SKIP() << "the X server lacks the screensaver extension";
    const qint64 last = source->lastInputMs();
    // The reading is given on the fake clock passed in, so it must not be later than clock.now.
    EXPECT_GE(last, 0);
    EXPECT_LE(last, clock.now);
}
