/*
 * Checks the notice box's stepped fade. While fading in, each Step raises Level by 2 up to 20, and
 * afterwards lowers it by 1. Lifetime counts down from seconds x 33 to 0, and -1 marks a notice
 * that stays. ShowGraphMessageBox resets both and comes before any stepping. Step(true) holds the
 * last tick while the pointer rests, and Dismiss ends the lifetime. The hit area, the three-line
 * wrap and the one log line per call are checked too.
 */
#include "foundation/ProgramLog.h"
#include "view/drawing/NoticeBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One table row: a notice shown with seconds and slide, stepped steps times with the pointer away,
// must end at level and lifetime.
struct StepCase {
    const char *name;
    int seconds;
    bool slide;
    int steps;         // steps taken
    int level;         // level after them
    int lifetime;      // lifetime after them
};

TEST(NoticeBox, StepsAsATable)
{
    // Traced: 1 second gives 33, so 3 steps leave 30 at level 6, and 33 steps reach level 20 and
    // lifetime 0. Five more steps give level 15, and 20 more give 0. A slide starts at level -30:
    // 15 steps reach 0 and the 16th reaches 2, while 2 x 33 = 66 has dropped to 51, then 50.
    const StepCase cases[] = {
        {"fades in by 2", 1, false, 3, 6, 30},
        {"full at 20 after 10 steps", 1, false, 10, 20, 23},
        {"stays full", 1, false, 20, 20, 13},
        {"lifetime is seconds x 33", 1, false, 33, 20, 0},
        {"then fades out by 1", 1, false, 38, 15, 0},
        {"gone after 20 more", 1, false, 53, 0, 0},
        {"and stays gone", 1, false, 60, 0, 0},
        {"slide: hidden for 15 steps", 2, true, 15, 0, 51},
        {"slide: then fades in", 2, true, 16, 2, 50},
        {"seconds 0 stays", 0, false, 500, 20, -1},
        {"negative seconds stay", -3, true, 500, 20, -1},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        TNoticeBox box;
        box.ShowGraphMessageBox(4, QStringLiteral("Saved."), c.seconds, false, c.slide);
        for (int i = 0; i < c.steps; ++i)
            box.Step(false);
        EXPECT_EQ(box.Level, c.level);
        EXPECT_EQ(box.Lifetime, c.lifetime);
    }
}

TEST(NoticeBox, InitialStateAndRepaintRequests)
{
    TNoticeBox box;
    EXPECT_EQ(box.Level, 0);
    EXPECT_TRUE(box.Text.isEmpty());
    EXPECT_EQ(box.Kind, 0);
    EXPECT_TRUE(box.Frame);
    EXPECT_EQ(box.Lifetime, 0);
    EXPECT_FALSE(box.Animating());

    int repaints = 0, shown = 0;
    box.onRepaint = [&] { ++repaints; };
    box.onShown = [&] { ++shown; };
    // Kind takes the number given, and a slide starts the level 30 below zero.
    box.ShowGraphMessageBox(7, QStringLiteral("Insufficient rights!"), 0, true, true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(box.Kind, 7);
    EXPECT_EQ(box.Level, -30);
    // No repaint while the sliding notice is still below the visible levels.
    for (int i = 0; i < 15; ++i)
        box.Step(false);
    EXPECT_EQ(repaints, 0);
    // The 16th step lifts the level from 0 to 2, the first visible level, and so asks for the
    // first repaint.
    box.Step(false);
    EXPECT_EQ(repaints, 1);
    for (int i = 0; i < 20; ++i)
        box.Step(false);
    EXPECT_FALSE(box.Animating()); // full and staying: nothing left to step
}

TEST(NoticeBox, PointerRestingKeepsItWithOneStepLeftAndAClickDismisses)
{
    TNoticeBox box;
    // With the pointer resting, the countdown halts at 1, not 0, so the notice stays full. The
    // next unrested step spends that tick and the one after begins the fade.
    box.ShowGraphMessageBox(6, QStringLiteral("Connected."), 1, true, false);
    for (int i = 0; i < 100; ++i)
        box.Step(true);
    EXPECT_EQ(box.Level, 20);
    EXPECT_EQ(box.Lifetime, 1);
    box.Step(false);
    EXPECT_EQ(box.Lifetime, 0);
    box.Step(false);
    EXPECT_EQ(box.Level, 19);

    box.ShowGraphMessageBox(5, QStringLiteral("Error: project not loaded."), 0, true, false);
    for (int i = 0; i < 10; ++i)
        box.Step(false);
    // Dismiss turns the staying lifetime of -1 into 0, so 20 fade-out steps of 1 bring level 20 to
    // 0.
    box.Dismiss();
    EXPECT_EQ(box.Lifetime, 0);
    for (int i = 0; i < 20; ++i)
        box.Step(false);
    EXPECT_EQ(box.Level, 0);
}

TEST(NoticeBox, ANewNoticeReplacesAndRestartsItsFadeIn)
{
    TNoticeBox box;
    box.ShowGraphMessageBox(4, QStringLiteral("one"), 1, false, false);
    for (int i = 0; i < 40; ++i)
        box.Step(false);
    ASSERT_EQ(box.Lifetime, 0);
    // A new notice restarts at level 0 with 4 x 33 = 132 steps of lifetime.
    box.ShowGraphMessageBox(6, QStringLiteral("two"), 4, true, false);
    EXPECT_EQ(box.Level, 0);
    EXPECT_EQ(box.Lifetime, 132);
    EXPECT_EQ(box.Text, QStringLiteral("two"));
}

TEST(NoticeBox, ScenesNoticesArriveThroughTheHook)
{
    TNoticeBox box;
    // Through the INoticeBox interface, Warning arrives as Kind 7 and 3 seconds as 99 steps. Half
    // a second ends at -1, like a staying notice.
    INoticeBox &hook = box;
    hook.ShowNotice(TNoticeKind::Warning, QStringLiteral("w"), 3, true, false);
    EXPECT_EQ(box.Kind, 7);
    EXPECT_EQ(box.Lifetime, 99);
    hook.ShowNotice(TNoticeKind::Information, QStringLiteral("i"), 0.5, true, false);
    EXPECT_EQ(box.Lifetime, -1);
}

TEST(NoticeBox, HitAreaFollowsTheFieldPane)
{
    TNoticeBox box;
    EXPECT_FALSE(box.HitTest(20, 540, 0, 600)); // invisible: never hit
    box.Level = 1;
    struct Case {
        double x, y, left, bottom;
        bool hit;
    };
    // The boundary pairs fix the area as left+11 <= x < left+310 and bottom-90.5 <= y < bottom-25.
    // With left 200, x 20 falls outside it.
    const Case cases[] = {
        {11, 510, 0, 600, true},    {10.9, 510, 0, 600, false}, {309.9, 510, 0, 600, true},
        {310, 510, 0, 600, false},  {100, 509, 0, 600, false},  {100, 509.5, 0, 600, true},
        {100, 574.9, 0, 600, true}, {100, 575, 0, 600, false},
        // A field pane right of the timeline: the area moves with it.
        {211, 510, 200, 600, true}, {20, 510, 200, 600, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(box.HitTest(c.x, c.y, c.left, c.bottom), c.hit)
            << c.x << "," << c.y << " left " << c.left;
}

TEST(NoticeBox, WrapsIntoAtMostThreeLines)
{
    // Ten pixels per character makes the widths easy to follow.
    auto width = [](const QString &s) { return 10.0 * s.size(); };
    struct Case {
        QString text;
        QStringList lines;
    };
    const QString w5 = QStringLiteral("aaaa ");
    const Case cases[] = {
        {QStringLiteral("short text"), {QStringLiteral("short text")}},
        {QString(22, QLatin1Char('x')), {QString(22, QLatin1Char('x'))}}, // exactly 220
        // 25 characters: line 1 takes words while it stays under 220.
        {w5.repeated(5).trimmed(),
         {QStringLiteral("aaaa aaaa aaaa aaaa"), QStringLiteral("aaaa")}},
        // The third line takes the whole rest, unshortened.
        {w5.repeated(20).trimmed(),
         {QStringLiteral("aaaa aaaa aaaa aaaa"), QStringLiteral("aaaa aaaa aaaa aaaa"),
          w5.repeated(12).trimmed()}},
        // A single word too wide stays one line.
        {QString(30, QLatin1Char('y')), {QString(30, QLatin1Char('y'))}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TNoticeBox::WrapNoticeText(c.text, width), c.lines) << c.text.toStdString();
}

TEST(NoticeBox, EveryCallWritesOneLogLine)
{
    QTemporaryDir dir;
    // The log goes to a fresh temporary folder, so only this box's lines are counted.
    ProgramLog().SetLogFolder(dir.path() + QLatin1Char('/'));
    TNoticeBox box;
    box.ShowGraphMessageBox(4, QStringLiteral("Saved."), 1, false, true);
    // This call replaces the first before any Step, yet each call logs its own Message line.
    box.ShowGraphMessageBox(5, QStringLiteral("Replaced before it showed"), 1, false, true);
    QFile f(ProgramLog().LogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("Message: \"Saved.\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("Message: \"Replaced before it showed\"")));
    EXPECT_EQ(log.count(QStringLiteral("Message: ")), 2);
}

} // namespace
