// The pointer's hit test over a full work field: 1,920 x 1,080 pixels, 1,000
// objects of which a third are expanded containers holding the rest, zoom 1
// and zoomed. One iteration is one pointer position, cycling over points
// spread across the pane (bodies, frames, strips, scrollers and background).
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include "view/canvas/HitTest.h"
#include "view/canvas/SceneLayout.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct Field {
    std::unique_ptr<TScene> scene = std::make_unique<TScene>();
    TSceneLayout layout{TSceneLayout::ModeField, 0.6};
    std::vector<QPoint> points;
    int objects = 0;

    Field()
    {
        layout.SetDisplaySize(QSize(1920, 1080));
        TContainerObject *root = scene->RootContainer();
        int containers = 0;
        for (int j = 0; j < 18 && containers < 333; ++j)
            for (int i = 0; i < 19 && containers < 333; ++i) {
                TCreateArgs a;
                a.parent = root;
                a.x = 1 + 5 * i;
                a.y = 1 + 4 * j;
                a.expanded = true;
                a.sizeX = 4;
                a.sizeY = 3;
                a.name = QStringLiteral("Folder %1").arg(containers);
                auto *f = scene->Make<TArea>(a);
                if (!f)
                    continue;
                ++containers;
                for (int k = 0; k < 2; ++k) {
                    TCreateArgs n;
                    n.parent = f;
                    n.x = 1 + k;
                    n.y = 1;
                    n.name = QStringLiteral("Note");
                    scene->Make<TNote>(n);
                }
                f->maxScrollX = 6; // both scroll bars
                f->maxScrollY = 5;
            }
        TCreateArgs a;
        a.parent = root;
        a.x = 0;
        a.y = 1;
        scene->Make<TNote>(a);
        objects = scene->ObjectCount() - 1; // the root is no object of the field
        for (int y = layout.FieldTop; y < layout.FieldBottom; y += 17)
            for (int x = layout.FieldLeft; x < layout.FieldRight; x += 23)
                points.emplace_back(x, y);
    }
};

void BM_HitTestField(benchmark::State &state)
{
    static Field field;
    field.scene->Scale = state.range(0) / 100.0;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const QPoint p = field.points[i++ % field.points.size()];
        const THitResult r = HitTestField(TFieldHitContext{*field.scene, field.layout, p.x(), p.y()}, nullptr);
        hits += r.object != nullptr;
        benchmark::DoNotOptimize(r);
    }
    state.counters["objects"] = field.objects;
    state.counters["onObject"] = benchmark::Counter(double(hits) / std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_HitTestField)->Arg(100)->Arg(50)->Arg(150);

// A band over a quarter of the field, toggled: the cost of a band drag step.
void BM_SelectInBandQuarter(benchmark::State &state)
{
    static Field field;
    field.scene->Scale = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectInBand(TFieldHitContext{*field.scene, field.layout, 0, 0}, 0.5,
                                              0.5, 960, 571, bmToggle));
}
BENCHMARK(BM_SelectInBandQuarter)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
