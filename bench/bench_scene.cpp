// Scene building speed: filling one folder with "anywhere" placements, and a
// scene with the largest number of objects a project can hold.
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include <benchmark/benchmark.h>

namespace {

// The real clock asks the time zone on every call; the bench measures the scene.
struct FixedClock : IClock {
    double Now() const override { return 46000.5; }
};

SceneHooks benchHooks()
{
    static FixedClock clock;
    SceneHooks h;
    h.clock = &clock;
    return h;
}

TArea *makeFolder(TScene &s, TContainerObject *parent, double x, double y)
{
    TCreateArgs a;
    a.x = x;
    a.y = y;
    a.mode = TPlaceMode::ExactCell;
    a.parent = parent;
    a.sizeX = 5;
    a.sizeY = 4;
    a.expanded = true;
    return s.Make<TArea>(a);
}

TNote *makeNote(TScene &s, TContainerObject *parent)
{
    TCreateArgs a; // (-1, -1): any free cell
    a.parent = parent;
    return s.Make<TNote>(a);
}

void BM_AnywherePlacementsIntoOneFolder(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TScene scene(benchHooks());
        SceneFlagGuard quiet(scene.SuppressChanges, true);
        TArea *f = makeFolder(scene, scene.RootContainer(), 1, 1);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(makeNote(scene, f));
        state.PauseTiming();
        if (f->ChildCount != n)
            state.SkipWithError("not every object was placed");
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_AnywherePlacementsIntoOneFolder)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_BuildFullScene(benchmark::State &state)
{
    for (auto _ : state) {
        TScene scene(benchHooks());
        SceneFlagGuard quiet(scene.SuppressChanges, true);
        TContainerObject *root = scene.RootContainer();
        TArea *box = nullptr;
        for (int i = 0; scene.ObjectCount() < SceneLimits::kMaxObjectNumber; ++i) {
            if (i % 1000 == 0)
                box = makeFolder(scene, root, -1, -1);
            makeNote(scene, box);
        }
        benchmark::DoNotOptimize(scene.ObjectCount());
        state.PauseTiming();
        // Tearing down is not what is measured.
        scene.NewProject();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFullScene)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
