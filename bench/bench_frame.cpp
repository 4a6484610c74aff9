// One whole frame of the render window at 1920 x 1080 with the default
// settings (background, overlay image, border shadows, the stacked layout with
// the work field above the timeline), drawn by the painters put together as
// the main window does and copied into the window as the program does it: the
// panel paints each band into the window's backing store as the frame's flush
// finishes it (or, when it cannot, blits the finished frame on its next paint),
// then the backing store's flush. Two projects: one of the sample's size (a few expanded folders with
// notes and persons, loose notes, a hundred events and tasks on the ten
// visible days) and the goal's, 1,000 objects on the field and 1,000
// occurrences on the timeline. Goal: <= 5 ms a frame for the goal's project.
// The counters say what the frame drew. Runs on the generated art beside the
// built program when it is there, else on small stand-in art; on the offscreen
// platform unless QT_QPA_PLATFORM names another (xcb flushes to an X server).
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
#include "view/window/PanelCanvas.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using BenchSupport::FixedClock;
using BenchSupport::kNow;
using BenchSupport::kTarget;
using BenchSupport::PaneHost;

// What a benchmark project holds: expanded folders of a few items each, so
// many across, loose notes in the columns beside them, and events and tasks
// spread evenly over the ten visible days in so many timeline rows.
struct ProjectSize {
    int folders, across, perFolder;
    int loose, looseColumns;
    int events, rows;
};
constexpr ProjectSize kSample{8, 4, 3, 12, 3, 100, 10};
constexpr ProjectSize kGoal{100, 7, 8, 100, 4, 1000, 20};

struct WholeFrame {
    explicit WholeFrame(const ProjectSize &s) : size(s) {}
    ProjectSize size;
    // The window the frames are copied into; it outlives the renderer.
    TPanelCanvas window;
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
    int objects = 0, events = 0;

    bool Start()
    {
        window.resize(kTarget);
        window.show();
        QCoreApplication::processEvents();
        renderer.target = &window;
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
        for (int k = 0; k < size.folders; ++k) {
            TCreateArgs a;
            a.parent = root;
            a.x = 1 + (k % size.across) * 5;
            a.y = 1 + (k / size.across) * 5;
            a.name = QStringLiteral("Folder %1").arg(k + 1);
            a.expanded = true;
            a.sizeX = 4;
            a.sizeY = 4;
            auto *box = scene->Make<TArea>(a);
            if (!box)
                continue;
            ++objects;
            for (int j = 0; j < size.perFolder; ++j) {
                const int x = j % 4, y = 1 + j / 4;
                if (j % 3 == 2)
                    make<TContact>(box, x, y, QStringLiteral("Anna Petrova"));
                else
                    make<TNote>(box, x, y, j % 3 ? QStringLiteral("Ideas for the weekend")
                                                 : QStringLiteral("Shopping list %1").arg(k));
            }
        }
        const int looseLeft = 1 + size.across * 5;
        for (int k = 0; k < size.loose; ++k)
            make<TNote>(root, looseLeft + k % size.looseColumns, 1 + k / size.looseColumns,
                        QStringLiteral("Note %1").arg(k + 1));
        const double start = std::floor(TimelineDays::ToLinear(kNow)) - 3;
        const int perDay = size.events / 10;
        for (int i = 0; i < size.events; ++i) {
            TEventObject *ev = i % 4 == 1 ? static_cast<TEventObject *>(make<TEventTask>(root, 0, 0, {}))
                                          : make<TEventHoliday>(root, 0, 0, {});
            if (!ev)
                continue;
            --objects; // counted as an event
            ++events;
            ev->name = QStringLiteral("Appointment %1").arg(i);
            ev->StartDate = TimelineDays::FromLinear(start + i / perDay + 0.5 / perDay * (i % perDay));
            ev->EndDate = i % 2 ? ev->StartDate + 0.1 : 0;
            ev->timelineY = i % size.rows;
        }
    }

    // The objects of the field one frame draws.
    int FieldDrawn()
    {
        TFrame frame{*graph, graph->Canvas(), 1.0, 60};
        painters->Field().DrawObjects(frame);
        return int(std::count(graph->DrawnThisFrame.begin(), graph->DrawnThisFrame.end(), 1));
    }
};

// Frames of the project, each drawn and copied into the window. The counters
// say what the frames drew (and the events, fieldDrawn counting those the
// field shows too) and how long the window took over the frame after it was
// drawn (a blit on its paint, where the bands could not be painted as flushed).
void frames(benchmark::State &state, const ProjectSize &size)
{
    WholeFrame w(size);
    if (!w.Start()) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    qint64 copyNs = 0;
    QElapsedTimer copy;
    for (auto _ : state) {
        w.graph->RenderScene(60, 1.0);
        copy.start();
        QCoreApplication::sendPostedEvents();
        copyNs += copy.nsecsElapsed();
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = w.objects;
    state.counters["events"] = w.events;
    state.counters["fieldDrawn"] = w.FieldDrawn();
    state.counters["occurrences"] = double(w.timeline->Events().WindowList().size());
    state.counters["occurrencesDrawn"] = w.painters->TimelinePane().OccurrencesDrawn();
    state.counters["copyMs"] = double(copyNs) / 1e6 / double(std::max<int64_t>(1, state.iterations()));
    state.counters["presented"] = double(w.window.FramesPresented());
    state.counters["realArt"] = w.renderer.realArt;
    state.SetLabel(QGuiApplication::platformName().toStdString());
    w.painters->Mouse().Reset();
}

// The goal's project while the user zooms the work field: a wheel notch every
// 200 ms (every twelfth frame at 60 frames a second), ten notches in, twenty
// out and ten in again, each frame one animation step and its drawing and
// copy, as the render timer does them. Goal: 30 frames a second or more
// (counter "fps", from the mean time of a frame).
void BM_ZoomAnimationGoalProject(benchmark::State &state)
{
    WholeFrame w(kGoal);
    if (!w.Start()) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    TScene &s = *w.scene;
    constexpr int kFramesPerNotch = 12;
    int frame = 0, notches = 0;
    for (auto _ : state) {
        if (frame++ % kFramesPerNotch == 0) {
            const int phase = notches++ % 40;
            const double step = phase < 10 || phase >= 30 ? s.ZoomStep : -s.ZoomStep;
            s.SetTargetScale(s.TargetScale + step);
        }
        s.AnimateView();
        w.graph->RenderScene(60, s.Scale);
        QCoreApplication::sendPostedEvents();
        benchmark::ClobberMemory();
    }
    state.counters["notches"] = notches;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["realArt"] = w.renderer.realArt;
    w.painters->Mouse().Reset();
}

void BM_DefaultFrameSampleProject(benchmark::State &state) { frames(state, kSample); }
void BM_DefaultFrameGoalProject(benchmark::State &state) { frames(state, kGoal); }

} // namespace

BENCHMARK(BM_DefaultFrameSampleProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DefaultFrameGoalProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ZoomAnimationGoalProject)->Unit(benchmark::kMillisecond)->Iterations(960);

int main(int argc, char **argv) { return BenchSupport::Main(argc, argv, true); }
