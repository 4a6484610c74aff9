#include "fake_clock.h"
#include "view/drawing/RenderTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Client : IRenderTimerClient {
    int frames = 0;
    int steps = 0;
    bool wants = false;
    int lastFps = -1;
    TRenderTimer *timer = nullptr;
    bool frameRunsSteps = true; // as the frame code does at its end
    void TimerRender(int fps) override
    {
        ++frames;
        lastFps = fps;
        if (frameRunsSteps && timer)
            timer->RunAccumulatedSteps();
    }
    void TimerProcess() override { ++steps; }
    bool WantsSteps() const override { return wants; }
};

class RenderTimerTest : public ::testing::Test {
protected:
    FakeClock clock;
    Client client;
    TRenderTimer timer{client, &clock};
    void SetUp() override
    {
        client.timer = &timer;
        timer.SetMayRender(true);
    }
};

TEST_F(RenderTimerTest, StepsFollowTheClockNotTheFrames)
{
    client.wants = true;
    timer.Tick(); // first pass after a sleep: one step owed, the pending frame drawn
    EXPECT_EQ(client.frames, 1);
    EXPECT_EQ(client.steps, 1);
    // 30 steps per second: 100 ms owe 3 steps, without any frame.
    clock.advance(100);
    timer.Tick();
    EXPECT_EQ(client.frames, 1);
    EXPECT_EQ(client.steps, 4);
    // The fraction is kept: 10 + 10 + 15 ms owe 1 step (35 ms x 30 / 1000 = 1.05).
    for (int ms : {10, 10, 15}) {
        clock.advance(ms);
        timer.Tick();
    }
    EXPECT_EQ(client.steps, 5);
    EXPECT_NEAR(timer.Accumulator(), 0.05, 1e-9);
}

TEST_F(RenderTimerTest, CatchUpIsCappedAtEightSteps)
{
    client.wants = true;
    timer.Tick();
    const int before = client.steps;
    clock.advance(5000); // 150 steps' worth
    timer.Tick();
    EXPECT_EQ(client.steps - before, 8);
    EXPECT_DOUBLE_EQ(timer.Accumulator(), 0.0);
}

TEST_F(RenderTimerTest, FramesOnlyOnRequestAndStepsRunOnceAFrame)
{
    client.wants = true;
    timer.Tick();
    EXPECT_EQ(client.frames, 1); // the first frame is always due
    for (int i = 0; i < 10; ++i) {
        clock.advance(33);
        timer.Tick();
    }
    EXPECT_EQ(client.frames, 1);
    const int steps = client.steps;
    timer.RequestRepaint();
    clock.advance(66);
    timer.Tick();
    EXPECT_EQ(client.frames, 2);
    // The frame ran the two owed steps itself; the timer ran none on top.
    EXPECT_EQ(client.steps - steps, 2);
}

TEST_F(RenderTimerTest, StepsRunEvenWhenTheFrameDrawsNothing)
{
    client.frameRunsSteps = false; // a minimised window: the frame returns at once
    client.wants = true;
    timer.Tick();
    clock.advance(100);
    timer.RequestRepaint();
    timer.Tick();
    EXPECT_EQ(client.frames, 2);
    EXPECT_EQ(client.steps, 4);
}

TEST_F(RenderTimerTest, PauseRules)
{
    struct Case {
        const char *name;
        bool mayRender, active;
        bool frameExpected, stepsExpected;
    };
    const Case cases[] = {
        {"rendering allowed", true, true, true, true},
        {"application inactive: steps only", true, false, false, true},
        {"rendering switched off: nothing", false, true, false, false},
        {"both", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clk;
        Client cl;
        TRenderTimer t(cl, &clk);
        cl.timer = &t;
        cl.wants = true;
        t.SetMayRender(c.mayRender);
        t.SetApplicationActive(c.active);
        t.Tick();
        clk.advance(200);
        t.RequestRepaint();
        t.Tick();
        EXPECT_EQ(cl.frames > 0, c.frameExpected);
        EXPECT_EQ(cl.steps > 0, c.stepsExpected);
        // A withheld frame stays requested and is drawn on activation.
        if (c.mayRender && !c.active) {
            EXPECT_TRUE(t.NeedRepaint());
            t.SetApplicationActive(true);
            t.Tick();
            EXPECT_EQ(cl.frames, 1);
        }
    }
}

TEST_F(RenderTimerTest, IdleProgramArmsNoTimer)
{
    timer.Tick(); // the first frame
    EXPECT_FALSE(timer.IsRunning());
    // A request arms an immediate pass; after it nothing is armed again.
    timer.RequestRepaint();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.NextIntervalMs(), 0);
    timer.Tick();
    EXPECT_FALSE(timer.IsRunning());
    // While steps are wanted the timer waits for the next whole step only.
    client.wants = true;
    timer.Wake();
    ASSERT_TRUE(timer.IsRunning());
    EXPECT_GT(timer.NextIntervalMs(), 0);
    EXPECT_LE(timer.NextIntervalMs(), 34);
    // Rendering off stops it, whatever is wanted.
    timer.SetMayRender(false);
    EXPECT_FALSE(timer.IsRunning());
    timer.RequestRepaint();
    EXPECT_FALSE(timer.IsRunning());
    timer.SetMayRender(true);
    EXPECT_TRUE(timer.IsRunning());
    // The time slept owes no steps: the first pass after a wake runs one.
    client.wants = false;
    timer.Tick();
    EXPECT_FALSE(timer.IsRunning());
    clock.advance(60000);
    const int steps = client.steps;
    timer.RequestRepaint();
    timer.Tick();
    EXPECT_EQ(client.steps - steps, 1);
}

TEST_F(RenderTimerTest, FrameRateCountsTheLastWholeSecond)
{
    client.wants = true;
    for (int i = 0; i < 12; ++i) {
        timer.RequestRepaint();
        timer.Tick();
        clock.advance(100);
    }
    EXPECT_EQ(client.lastFps, 10);
}

TEST_F(RenderTimerTest, EachCountReportsItsFramesAndItsLength)
{
    std::vector<std::pair<int, int>> counted;
    QObject::connect(&timer, &TRenderTimer::FramesCounted,
                     [&](int frames, int ms) { counted.emplace_back(frames, ms); });
    auto frame = [&](int afterMs) {
        clock.advance(afterMs);
        timer.RequestRepaint();
        timer.Tick();
    };
    // Frames 40 ms apart: the one at 1000 ms closes the first second's 25.
    for (int i = 0; i < 25; ++i)
        frame(i ? 40 : 0);
    EXPECT_TRUE(counted.empty());
    frame(40);
    EXPECT_EQ(counted, (std::vector<std::pair<int, int>>{{25, 1000}}));
    // A frame after a pause of three seconds closes the next count with
    // the pause in it.
    frame(3000);
    frame(40);
    EXPECT_EQ(counted, (std::vector<std::pair<int, int>>{{25, 1000}, {1, 3000}}));
}

} // namespace

namespace {

// On the real clock and event loop: a request is drawn promptly, and an idle
// timer stays unarmed however long the loop runs.
TEST(RenderTimerLoop, RequestDrawnByTheEventLoopThenAsleep)
{
    Client client;
    TRenderTimer timer(client);
    client.timer = &timer;
    timer.SetMayRender(true);
    QElapsedTimer t;
    t.start();
    while (client.frames == 0 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(client.frames, 1);
    EXPECT_FALSE(timer.IsRunning());
    t.restart();
    while (t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(client.frames, 1);
    EXPECT_EQ(client.steps, 1);

    // While steps are wanted they come at about 30 a second.
    client.wants = true;
    timer.Wake();
    t.restart();
    while (t.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    client.wants = false;
    EXPECT_GE(client.steps, 1 + 10);
    EXPECT_LE(client.steps, 1 + 17);
}

} // namespace
