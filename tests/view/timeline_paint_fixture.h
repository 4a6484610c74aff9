/*
 * Sets up the timeline painting tests: a renderer on a fake monotonic clock, a day clock fixed at
 * kNow, a 1000-pixel pane host and a stacked layout, then the scene, the timeline and its painter.
 * SetUp creates the timeline before the painter because the painter is constructed from it.
 * TearDown releases them in reverse order and the graph last. The helpers set the visible window
 * in pixels per day, freeze the event window list, place events by panel x, push hand-made window
 * entries, and read back the recorded DrawText and DrawImage calls.
 */
#pragma once
// A renderer with the test art, a timeline over a 1000-pixel pane and the
// timeline painters, drawing into the recording device's canvas.
#include "fake_clock.h"
#include "foundation/DayCount.h"
#include "renderer_fixture.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/TimelinePainter.h"
#include "view/timeline/Timeline.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace TimelinePaint {

// 16 December 2026, noon.
constexpr double kNow = 46372.5;

struct FixedDayClock : IClock {
    // Tests move the day clock by assigning to now.
    double now = kNow;
    double Now() const override { return now; }
};

struct PaneHost : ITimelineHost {
    // The same width that Window divides by when it sets the end of the window.
    int width = 1000;
    int PaneWidth() const override { return width; }
};

struct StackedLayout : IPaneLayout {
    // In the 600-pixel-high panel the field runs from y 31 to 300 and the timeline from 300 to
    // 600, so they share the edge at 300.
    QRect field{0, 31, 1000, 269};
    QRect timeline{0, 300, 1000, 300};
    bool fieldShown = true;
    bool ShowsWorkField() const override { return fieldShown; }
    bool ShowsTimeline() const override { return true; }
    QRect WorkFieldRect() const override { return field; }
    QRect TimelineRect() const override { return timeline; }
};

class Fixture : public RendererFixture {
protected:
    FakeClock monotonic;
    StackedLayout layout;
    PaneHost host;
    FixedDayClock clock;
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TTimeline> timeline;
    TMouseVars mouse;
    std::unique_ptr<TTimelinePainter> painter;

    void SetUp() override
    {
        WriteArt();
        panel.size = QSize(1000, 600);
        MakeRenderer(&monotonic, std::nullopt);
        // A failed start ends SetUp here, before the layout, scene and painter are made.
        ASSERT_TRUE(graph->Start());
        graph->SetLayout(&layout);
        SceneHooks h;
        h.clock = &clock;
        scene = std::make_unique<TScene>(h);
        timeline = std::make_unique<TTimeline>(clock, host);
        painter = std::make_unique<TTimelinePainter>(*timeline, clock, &mouse);
        // Object rows take the timeline grid's row height.
        painter->Objects().RowHeight = painter->GridYTimeLine;
    }
    void TearDown() override
    {
        // The mouse state is reset first, then the painter, timeline and scene are released in the
        // reverse of the order they were made, so none is released after something made from it.
        mouse.Reset();
        painter.reset();
        timeline.reset();
        scene.reset();
        graph.reset();
    }

    TFrame Frame(kit::ICanvas *canvas = nullptr)
    {
        return TFrame{*graph, canvas ? *canvas : device.canvas, 1.0, 60};
    }
    kit::RecordingCanvas &Canvas() { return device.canvas; }

    // The visible window from start (a linear day) at pixelsPerDay.
    void Window(double start, double pixelsPerDay)
    {
        // Setting each target to the value itself leaves nothing to move toward. For example,
        // start s at 10 pixels per day gives an end of s + 1000 / 10 = s + 100 days.
        timeline->VisStartTime = timeline->VisStartTimeTarget = start;
        timeline->VisEndTime = timeline->VisEndTimeTarget = start + host.width / pixelsPerDay;
        timeline->ChooseScale();
    }
    // The window list kept as it is set by the test (no rebuild from the scene).
    void KeepList()
    {
        TTimelineEvents &ev = timeline->Events();
        // The cut range reaches one visible span beyond each side; a 100-day window from s is cut
        // at s - 100 and s + 200.
        const double span = timeline->VisibleSpan();
        ev.WindowStart = timeline->VisStartTime;
        ev.WindowEnd = timeline->VisEndTime;
        ev.CutStartTime = timeline->VisStartTime - span;
        ev.CutEndTime = timeline->VisEndTime + span;
    }

    template <class T> T *Make(const QString &name = QStringLiteral("Item"))
    {
        TCreateArgs a;
        a.parent = scene->RootContainer();
        a.name = name;
        T *o = scene->Make<T>(a);
        o->name = name;
        return o;
    }
    // An event starting at the panel x of the timeline pane, lasting `days`.
    TEventHoliday *EventAt(int x, double days = 0, int row = 0, const QString &name = QStringLiteral("Item"))
    {
        TEventHoliday *e = Make<TEventHoliday>(name);
        // x is a panel coordinate, so the timeline pane's left edge is subtracted before pixels
        // become days from the window start.
        const double start = timeline->VisStartTime + timeline->PixelsToDays(x - layout.timeline.x());
        e->StartDate = TimelineDays::FromLinear(start);
        // A length of 0 leaves EndDate at 0; otherwise the end is the start plus the given days.
        e->EndDate = days != 0 ? e->StartDate + days : 0;
        e->timelineY = row;
        return e;
    }
    // Its entry in the window list (fully shown, of the given kind); its index.
    int Entry(TSceneObject *o, double linear, double length, uint8_t kind = 0)
    {
        TEvent e;
        e.Obj = o;
        e.Kind = kind;
        e.Linear = linear;
        e.Date = TimelineDays::FromLinear(linear);
        e.Date2 = length;
        // Date2 carries the length; Duration is always 365 here.
        e.Duration = 365;
        timeline->Events().WindowList().push_back(e);
        // Returns the index of the new entry, its position in the list.
        return int(timeline->Events().WindowList().size()) - 1;
    }
    TEvent &At(int i) { return timeline->Events().WindowList()[size_t(i)]; }
    int EntryFor(TEventObject *e, uint8_t kind = 0)
    {
        return Entry(e, TimelineDays::ToLinear(e->StartDate), e->Duration(), kind);
    }

    // The recorded calls of one operation.
    std::vector<kit::RecordingCanvas::Call> CallsOf(const char *op) const
    {
        std::vector<kit::RecordingCanvas::Call> out;
        for (const auto &c : device.canvas.Calls())
            if (c.op == QLatin1String(op))
                out.push_back(c);
        return out;
    }
    // Texts drawn, in order.
    QStringList Texts() const
    {
        QStringList out;
        for (const auto &c : CallsOf("DrawText"))
            out << c.args.value(2).mid(1).chopped(1);
        return out;
    }
    // Where a text was drawn ("x,y"); empty when it was not.
    QString TextAt(const QString &text) const
    {
        for (const auto &c : CallsOf("DrawText"))
            if (c.args.value(2) == u'"' + text + u'"')
                return c.args.value(1);
        return {};
    }
    int ImageCount(int index) const
    {
        int n = 0;
        for (const auto &c : CallsOf("DrawImage"))
            n += c.args.value(0) == QStringLiteral("Sprites#%1").arg(index);
        return n;
    }
};

} // namespace TimelinePaint
