// The wake-up count of an idle program: what a timer left running costs shows
// as timer events, a program at rest reports nothing, and the count's own
// period is not counted.
#include "platform/WakeUpCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Line {
    int timerEvents, repaints, ms;
};

// Runs the event loop for `ms` without a timer of its own.
void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

TEST(WakeUpCount, ARunningTimerIsCountedAndReportedEveryPeriod)
{
    std::vector<Line> lines;
    TWakeUpCount count([&](int t, int r, int ms) { lines.push_back({t, r, ms}); }, 100);
    QTimer busy;
    busy.start(10);
    runFor(450);
    busy.stop();
    ASSERT_GE(lines.size(), 3u);
    int events = 0;
    for (const Line &l : lines) {
        events += l.timerEvents;
        EXPECT_GE(l.ms, 90);
        EXPECT_EQ(l.repaints, 0);
    }
    EXPECT_GE(events, 20);
    EXPECT_LE(events, 50);
}

TEST(WakeUpCount, AProgramAtRestReportsNothingNotEvenItsOwnPeriod)
{
    std::vector<Line> lines;
    TWakeUpCount count([&](int t, int r, int ms) { lines.push_back({t, r, ms}); }, 50);
    runFor(300);
    EXPECT_TRUE(lines.empty()) << lines.size() << " lines, the first with " << lines[0].timerEvents;
}

} // namespace
