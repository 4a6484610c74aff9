// One whole frame of the render window at 1920 x 1080 with the default
// settings (background, overlay image, border shadows, the stacked layout with
// the work field above the timeline): a project of the sample's size — a few
// expanded folders with notes and persons, loose notes, and a hundred events
// and tasks on the ten visible days — drawn by the painters put together as
// the main window does. Goal: <= 8 ms a frame. Runs on the generated art
// beside the built program when it is there, else on small stand-in art.
#include "bench_support.h"
#include "bench_timeline_support.h"
#include "foundation/DayCount.h"
#include "foundation/SettingsSchema.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"
#include "view/drawing/ViewPainters.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineEvents.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using BenchSupport::FixedClock;
using BenchSupport::kNow;
using BenchSupport::kTarget;
using BenchSupport::PaneHost;

struct WholeFrame {
    TSettingValues settings; // the defaults
    BenchSupport::Renderer renderer{kTarget};
    FixedClock clock;
    PaneHost host;
    TFormGraph *graph = nullptr;
    std::unique_ptr<TSceneLayout> layout;
    std::unique_ptr<TSceneLayoutPanes> panes;
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TTimeline> timeline;
    std::unique_ptr<TViewPainters> painters;
    int objects = 0;

    bool Start()
    {
        graph = &renderer.Make(settings, 0x00C0C0C0);
        SceneHooks hooks;
        hooks.clock = &clock;
        scene = std::make_unique<TScene>(hooks);
        graph->AttachScene(scene.get());
        if (!graph->Start())
            return false;
        layout = std::make_unique<TSceneLayout>(settings);
        layout->SetDisplaySize(kTarget);
        layout->Recalculate();
        panes = std::make_unique<TSceneLayoutPanes>(*layout);
        graph->SetLayout(panes.get());
        host.width = layout->TimelineWidth();
        timeline = std::make_unique<TTimeline>(clock, host);
        painters = std::make_unique<TViewPainters>(*graph, *layout, *timeline, clock);
        painters->AttachScene(scene.get());
        build();
        const double start = std::floor(TimelineDays::ToLinear(kNow)) - 3;
        timeline->VisStartTime = timeline->VisStartTimeTarget = start;
        timeline->VisEndTime = timeline->VisEndTimeTarget = start + 10;
        timeline->ChooseScale();
        TTimelineEvents &events = timeline->Events();
        events.SetScene(scene.get());
        events.SetWindow(timeline->VisStartTime, timeline->VisEndTime);
        events.Rebuild();
        return true;
    }

    template <class T> T *make(TContainerObject *parent, int x, int y, const QString &name)
    {
        TCreateArgs a;
        a.parent = parent;
        a.x = x;
        a.y = y;
        a.name = name;
        T *o = scene->Make<T>(a);
        objects += o != nullptr;
        return o;
    }

    void build()
    {
        BatchUpdate batch(*scene);
        TContainerObject *root = scene->RootContainer();
        for (int k = 0; k < 8; ++k) { // folders of a few items each
            TCreateArgs a;
            a.parent = root;
            a.x = 1 + (k % 4) * 5;
            a.y = 1 + (k / 4) * 5;
            a.name = QStringLiteral("Folder %1").arg(k + 1);
            a.expanded = true;
            a.sizeX = 4;
            a.sizeY = 4;
            auto *box = scene->Make<TArea>(a);
            if (!box)
                continue;
            ++objects;
            make<TNote>(box, 0, 1, QStringLiteral("Shopping list %1").arg(k));
            make<TNote>(box, 1, 1, QStringLiteral("Ideas for the weekend"));
            make<TContact>(box, 2, 1, QStringLiteral("Anna Petrova"));
        }
        for (int k = 0; k < 12; ++k)
            make<TNote>(root, 21 + k % 3, 1 + k / 3, QStringLiteral("Note %1").arg(k + 1));
        const double start = std::floor(TimelineDays::ToLinear(kNow)) - 3;
        for (int i = 0; i < 100; ++i) {
            TEventObject *ev = i % 4 == 1 ? static_cast<TEventObject *>(make<TEventTask>(root, 0, 0, {}))
                                          : make<TEventHoliday>(root, 0, 0, {});
            if (!ev)
                continue;
            ev->name = QStringLiteral("Appointment %1").arg(i);
            ev->StartDate = TimelineDays::FromLinear(start + (i / 10) + 0.05 * (i % 10));
            ev->EndDate = i % 2 ? ev->StartDate + 0.1 : 0;
            ev->timelineY = i % 10;
        }
    }
};

void BM_DefaultFrameSampleProject(benchmark::State &state)
{
    WholeFrame w;
    if (!w.Start()) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    for (auto _ : state) {
        w.graph->RenderScene(60, 1.0);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = w.objects;
    state.counters["occurrences"] = double(w.timeline->Events().WindowList().size());
    state.counters["realArt"] = w.renderer.realArt;
    w.painters->Mouse().Reset();
}

} // namespace

BENCHMARK(BM_DefaultFrameSampleProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv) { return BenchSupport::Main(argc, argv); }
