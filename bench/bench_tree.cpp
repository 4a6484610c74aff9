// The object tree over a full project: filling it in mode 0, and following one
// change of the scene.
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/tree/ObjectTrees.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A project of 65,500 objects: the root, 500 folders of about 130 notes and
// tasks each (some folders nested one level deeper), filled without
// notifications like a load.
struct Project {
    TTrees trees;
    std::unique_ptr<TScene> scene;
    std::vector<TNote *> notes;

    Project()
    {
        SceneHooks h;
        h.tree = &trees;
        scene = std::make_unique<TScene>(h);
        trees.SetScene(scene.get());
        trees.MainView()->resize(300, 600);
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        std::vector<TContainerObject *> folders;
        for (int i = 0; i < 500; ++i) {
            TCreateArgs a;
            a.name = QStringLiteral("Folder %1").arg(i);
            a.mode = TPlaceMode::NotPlaced;
            auto *f = scene->Make<TArea>(a);
            f->SetParent(i % 5 == 4 ? folders.back() : scene->RootContainer());
            f->expandedOnTree = i % 3 == 0;
            folders.push_back(f);
        }
        for (int i = 0; scene->ObjectCount() < 65500; ++i) {
            TCreateArgs a;
            a.name = QStringLiteral("Item %1").arg((i * 7919) % 100000);
            a.mode = TPlaceMode::NotPlaced;
            TSceneObject *o = nullptr;
            if (i % 4 == 0) {
                auto *t = scene->Make<TEventTask>(a);
                t->StartDate = 46000 + i % 400;
                o = t;
            } else {
                auto *n = scene->Make<TNote>(a);
                notes.push_back(n);
                o = n;
            }
            if (!o)
                break;
            o->SetParent(folders[size_t(i) % folders.size()]);
        }
    }
};

Project &project()
{
    static Project p;
    return p;
}

void BM_FillTreeMode0(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        p.trees.Refill();
        benchmark::DoNotOptimize(p.trees.MainModel().NodeCount());
    }
    state.counters["nodes"] = p.trees.MainModel().NodeCount();
}
BENCHMARK(BM_FillTreeMode0)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterOneChange(benchmark::State &state)
{
    Project &p = project();
    p.trees.Refill();
    size_t i = 0;
    for (auto _ : state) {
        // A rename that moves the node among its siblings.
        TNote *n = p.notes[(i * 104729) % p.notes.size()];
        n->name = QStringLiteral("Renamed %1").arg(i++ % 1000);
        n->Changed(TChangeKind::Modified);
    }
}
BENCHMARK(BM_UpdateAfterOneChange)->Unit(benchmark::kMicrosecond);

void BM_RemoveAndAddOneObject(benchmark::State &state)
{
    // The table is full: the same note leaves the tree and comes back, as a
    // deletion and a creation report it.
    Project &p = project();
    p.trees.Refill();
    size_t i = 0;
    for (auto _ : state) {
        TNote *n = p.notes[(i++ * 7907) % p.notes.size()];
        p.trees.RemoveNode(*n);
        p.trees.AddNode(*n);
    }
}
BENCHMARK(BM_RemoveAndAddOneObject)->Unit(benchmark::kMicrosecond);

void BM_FillTreeMode0WithViewLayout(benchmark::State &state)
{
    // The fill together with the tree view's own layout of the rows it then
    // shows (every expanded folder's rows), as the first paint after a load does.
    Project &p = project();
    for (auto _ : state) {
        p.trees.Refill();
        p.trees.MainView()->doItemsLayout();
    }
}
BENCHMARK(BM_FillTreeMode0WithViewLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
