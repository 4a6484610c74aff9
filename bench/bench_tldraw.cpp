// The timeline pane of a 1920 x 1080 raster frame in the stacked layout: the
// current moment, both scale rows and 1,000 occurrences (event bars with and
// without end, tasks with their check boxes, persons' life lines), every one
// with its caption. Goal: <= 2 ms per pane. Arguments: the parts drawn (1 the
// current moment, 2 the scale rows, 4 the occurrences), bar shadows on or off,
// and how many of the occurrences are persons' life lines across the pane.
// Runs against the generated Data/ folder beside the built program when it is
// there, else against plain art of the same layout written to a temporary folder.
#include "foundation/DayCount.h"
#include "foundation/SettingsSchema.h"
#include "platform/kit/RasterCanvas.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "bench/bench_support.h"
#include "bench/bench_timeline_support.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"
#include "view/drawing/TimelinePainter.h"
#include "view/timeline/Timeline.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using BenchSupport::FixedClock;
using BenchSupport::kNow;
using BenchSupport::kTarget;
using BenchSupport::PaneHost;

void BM_TimelinePaneWith1000Occurrences(benchmark::State &state)
{
    TSettingValues settings;
    BenchSupport::Renderer renderer(kTarget);
    TFormGraph &graph = renderer.Make(settings);
    if (!graph.Start()) {
        state.SkipWithError("the art did not load");
        return;
    }
    TSceneLayout layout(TSceneLayout::ModeStacked, 0.6);
    layout.SetDisplaySize(kTarget);
    layout.Recalculate();
    TSceneLayoutPanes panes(layout);
    graph.SetLayout(&panes);

    FixedClock clock;
    SceneHooks hooks;
    hooks.clock = &clock;
    TScene scene(hooks);
    PaneHost host;
    host.width = layout.TimelineWidth();
    TTimeline timeline(clock, host);
    TMouseVars mouse;
    TTimelinePainter painter(timeline, clock, &mouse);
    painter.GridXTimeLine = 25;
    timeline.ReferenceDate = TimelineDays::ToLinear(kNow);

    // Ten days at 192 pixels a day.
    const double start = std::floor(TimelineDays::ToLinear(kNow)) - 3;
    timeline.VisStartTime = timeline.VisStartTimeTarget = start;
    timeline.VisEndTime = timeline.VisEndTimeTarget = start + 10;
    timeline.ChooseScale();

    // Groups of 18 occurrences sharing a start, one per row, 34 pixels apart:
    // every occurrence gets a row on screen.
    constexpr int kRows = 18, kCount = 1000;
    const int kPersons = int(state.range(2));
    const int groups = (kCount - kPersons + kRows - 1) / kRows;
    const double groupDays = 10.0 / groups;
    std::mt19937 rng(7);
    TEventsArr &list = timeline.Events().WindowList();
    auto entry = [&](TSceneObject *obj, double linear, double length, bool done) {
        TEvent e;
        e.Obj = obj;
        e.Linear = linear;
        e.Date = TimelineDays::FromLinear(linear);
        e.Date2 = length;
        e.Duration = 1;
        e.Done = done;
        list.push_back(e);
    };
    TCreateArgs a;
    a.parent = scene.RootContainer();
    a.mode = TPlaceMode::NotPlaced;
    {
        SceneFlagGuard quiet(scene.SuppressChanges, true);
        for (int i = 0; i < kPersons; ++i) { // life lines from 30 years back, a day apart
            auto *p = scene.Make<TContact>(a);
            p->firstname = QStringLiteral("Person %1").arg(i);
            p->birthdate = kNow - 30 * 365.25 - kPersons + i;
            p->timelineY = i % kRows;
            entry(p, TimelineDays::ToLinear(p->birthdate), p->GetAgeDays(), false);
        }
        for (int i = 0; i < kCount - kPersons; ++i) {
            const double at = start + (i / kRows) * groupDays + 0.01;
            TEventObject *ev;
            bool done = false;
            if (i % 4 == 1) {
                auto *t = scene.Make<TEventTask>(a);
                done = i % 3 == 0;
                ev = t;
            } else {
                ev = scene.Make<TEventHoliday>(a);
            }
            ev->name = QStringLiteral("Occurrence number %1").arg(i);
            ev->StartDate = TimelineDays::FromLinear(at);
            ev->EndDate = i % 2 ? ev->StartDate + double(rng() % 12) / 96 : 0;
            ev->timelineY = i % kRows;
            entry(ev, at, ev->Duration(), done);
        }
    }
    // The list stays as built: the window lies well inside its cut.
    TTimelineEvents &events = timeline.Events();
    events.WindowStart = start;
    events.WindowEnd = start + 10;
    events.CutStartTime = start - 10;
    events.CutEndTime = start + 20;

    kit::RasterCanvas canvas(kTarget);
    TFrame frame{graph, canvas, 1.0, 60};
    const int part = int(state.range(0));
    settings.ShowBorderShadow = state.range(1) != 0;
    for (auto _ : state) {
        if (part & 1)
            painter.DrawCurrentMoment(frame);
        if (part & 2)
            painter.DrawScaleRows(frame);
        if (part & 4)
            painter.DrawOccurrences(frame);
        canvas.Flush();
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    int onScreen = 0;
    for (const TEvent &e : list)
        onScreen += e.BarTop != 0 && e.BarTop < layout.TimelineBottom - 37;
    state.counters["occurrences"] = double(list.size());
    state.counters["rows_on_screen"] = onScreen;
    state.counters["generated_art"] = renderer.realArt;
    mouse.Reset();
    scene.NewProject();
}
BENCHMARK(BM_TimelinePaneWith1000Occurrences)->Unit(benchmark::kMillisecond)
    ->ArgNames({"parts", "shadows", "persons"})
    ->Args({7, 1, 20})->Args({7, 0, 20})->Args({7, 1, 0})->Args({7, 0, 0})
    ->Args({1, 1, 20})->Args({2, 1, 20})->Args({4, 1, 20});

} // namespace

int main(int argc, char **argv) { return BenchSupport::Main(argc, argv); }
