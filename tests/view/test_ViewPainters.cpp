// The painters put together as the main window uses them: one frame of a
// small project draws the field's objects, the timeline's occurrences and the
// chrome, and the scene's painter hook follows the attached scene.
#include "timeline_paint_fixture.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"
#include "view/drawing/ViewPainters.h"

namespace {

using namespace TimelinePaint;

class ViewPaintersTest : public Fixture {
protected:
    std::unique_ptr<TSceneLayout> sceneLayout;
    std::unique_ptr<TSceneLayoutPanes> panes;
    std::unique_ptr<TViewPainters> painters;

    void SetUp() override
    {
        Fixture::SetUp();
        settings.SceneLayout = 3;
        sceneLayout = std::make_unique<TSceneLayout>(settings);
        sceneLayout->SetDisplaySize(QSize(1000, 600));
        panes = std::make_unique<TSceneLayoutPanes>(*sceneLayout);
        graph->SetLayout(panes.get());
        host.width = sceneLayout->TimelineWidth();
        painters = std::make_unique<TViewPainters>(*graph, *sceneLayout, *timeline, clock);
        painters->AttachScene(scene.get());
        timeline->Events().SetScene(scene.get());
    }
    void TearDown() override
    {
        painters.reset();
        graph->SetLayout(nullptr);
        panes.reset();
        Fixture::TearDown();
    }

    QStringList Frame()
    {
        Canvas().Clear();
        graph->RenderScene(60, 1.0);
        return Texts();
    }
};

TEST_F(ViewPaintersTest, OneFrameDrawsTheFieldTheTimelineAndTheChrome)
{
    TNote *note = Make<TNote>(QStringLiteral("Milk"));
    ASSERT_TRUE(note);
    Window(TimelineDays::ToLinear(DayCount::fromQDate(QDate(2026, 12, 14))), 100);
    TEventHoliday *e = EventAt(300, 1, 0, QStringLiteral("Winter fair"));
    timeline->Events().SetWindow(timeline->VisStartTime, timeline->VisEndTime);
    timeline->Events().Rebuild();
    ASSERT_FALSE(timeline->Events().WindowList().empty());

    const QStringList texts = Frame();
    EXPECT_TRUE(texts.contains(QStringLiteral("Milk"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Winter fair"))) << texts.join(u'|').toStdString();
    // The frame begins with the clear and draws the background tiles.
    ASSERT_FALSE(Canvas().Calls().empty());
    EXPECT_EQ(Canvas().Calls().front().op, QStringLiteral("Clear"));
    EXPECT_GT(Canvas().Count(QStringLiteral("StretchImage")), 4);
    // The timeline layout placed the event where the hit test will look.
    bool placed = false;
    for (const TEvent &ev : timeline->Events().WindowList())
        placed |= ev.Obj == e && ev.BarLeft > 0 && ev.BarRight > ev.BarLeft;
    EXPECT_TRUE(placed);
}

TEST_F(ViewPaintersTest, TheScenesPainterHookFollowsTheAttachedScene)
{
    IObjectPainter *ours = scene->Hooks().painter;
    EXPECT_EQ(ours, &painters->Field().ObjectPainter());
    painters->Mouse().SetHotObject(Make<TNote>());
    painters->AttachScene(nullptr);
    EXPECT_NE(scene->Hooks().painter, ours);
    EXPECT_EQ(painters->Mouse().HotObject(), nullptr) << "no reference into a detached project";
    // A frame without a scene draws without touching one.
    Frame();
    EXPECT_FALSE(Canvas().Calls().empty());
}

TEST_F(ViewPaintersTest, ATimelineMoveDrawsUntilItSettlesThenTheTimerSleeps)
{
    // The render timer and the timeline's own animation together, as the
    // window runs them: a wheel notch over the timeline, then nothing.
    auto runUntilIdle = [&](int passes) {
        for (int i = 0; i < passes; ++i) {
            if (!graph->Timer().IsRunning())
                return true;
            monotonic.advance(std::max(graph->Timer().NextIntervalMs(), 1));
            graph->Timer().Tick();
        }
        return false;
    };
    graph->Timer().SetMayRender(true);
    for (bool soft : {true, false}) {
        SCOPED_TRACE(soft ? "soft" : "direct");
        settings.SoftScroll = settings.SoftZoomTimeline = soft;
        ASSERT_TRUE(runUntilIdle(100));
        const int frames = panel.presented;
        timeline->ZoomToDaySize(timeline->TargetDaySize() * 1.2);
        graph->RequestRepaint(); // the wheel handler asks for a frame
        // 30 steps a second: a smooth move settles within a few seconds.
        EXPECT_TRUE(runUntilIdle(30 * 60)) << "still drawing after a minute";
        EXPECT_LE(std::fabs(timeline->VisStartTimeTarget - timeline->VisStartTime), 0.0005);
        EXPECT_LE(std::fabs(timeline->VisEndTimeTarget - timeline->VisEndTime), 0.0005);
        EXPECT_GT(panel.presented, frames + (soft ? 10 : 0));
        EXPECT_LT(panel.presented, frames + 300);
    }
}

} // namespace
