// One frame of the work field on the raster canvas at 1920 x 1080: the tiled
// background, the grid and a scene of 1,002 objects, a third of them expanded
// frames (each with a captioned note and a person whose face is composed, and
// a child beyond its size so both scroll bars show). Runs on the generated art
// beside the built program when it is there, else on small stand-in art.
//
// Beside it, one expanded container of N x N cells (100, 400, 1000) that
// fills the pane, with and without its column and row stripes and grid
// lines. Goal: the lines of a 1000 x 1000 container cost no more than the
// pane they show in, <= 1.5 ms a frame.
#include "bench_support.h"
#include "foundation/SettingsSchema.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/WorkFieldPainter.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// A caption of 10 to 40 characters, different for every object.
QString caption(int i)
{
    static const QString words[] = {QStringLiteral("Project"), QStringLiteral("notes"),
                                    QStringLiteral("for"),     QStringLiteral("the"),
                                    QStringLiteral("meeting"), QStringLiteral("Tuesday"),
                                    QStringLiteral("budget"),  QStringLiteral("draft")};
    const int length = 10 + (i * 7) % 31;
    QString s;
    for (int w = i; s.size() < length; ++w)
        s += words[w % 8] + u' ';
    return s.left(length).trimmed() + QString::number(i % 10);
}

struct FieldScene {
    TSettingValues settings;
    BenchSupport::Renderer renderer{QSize(1920, 1080)};
    TMouseVars mouse;
    TFormGraph *graph = nullptr;
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TWorkFieldPainter> field;
    int objects = 0;
    // Above 0: one expanded container of this many cells each way instead.
    int containerCells = 0;
    bool containerLines = false;

    bool Start()
    {
        settings.ShowGrid = true;
        settings.ShowOverlay = false;
        graph = &renderer.Make(settings, 0x00C0C0C0, [](const QString &data) {
            for (const char *icon : {"LargeFolders/01_FolderDefault", "LargeNotes/01_NoteDefault"})
                ArtFixture::WritePng(data + QStringLiteral("Icons/") + QLatin1String(icon) + QStringLiteral(".png"),
                                     QSize(128, 128));
        });
        scene = std::make_unique<TScene>();
        graph->AttachScene(scene.get());
        if (!graph->Start())
            return false;
        field = std::make_unique<TWorkFieldPainter>(*graph, &mouse, scene.get());
        scene->Hooks().painter = &field->ObjectPainter();
        graph->SetWorkFieldPainter(field.get());
        graph->SetPointerState(&mouse);
        build();
        return true;
    }

    void build()
    {
        if (containerCells > 0) {
            buildContainer();
            return;
        }
        BatchUpdate batch(*scene);
        TContainerObject *root = scene->RootContainer();
        const int across = 16;
        for (int k = 0; k < 334; ++k) {
            TCreateArgs a;
            a.x = (k % across) * 4;
            a.y = 1 + (k / across) * 4;
            a.name = caption(k);
            a.parent = root;
            a.expanded = true;
            a.sizeX = 3;
            a.sizeY = 3;
            auto *box = scene->Make<TArea>(a);
            if (!box)
                continue;
            ++objects;
            TCreateArgs n;
            n.x = 0;
            n.y = 1;
            n.name = caption(k + 1000);
            n.parent = box;
            objects += scene->Make<TNote>(n) != nullptr;
            TCreateArgs p;
            p.x = (k % 3 == 0) ? 1 : 4; // beyond the frame's size: both scroll bars
            p.y = (k % 3 == 0) ? 1 : 3;
            p.name = caption(k + 2000);
            p.parent = box;
            objects += scene->Make<TContact>(p) != nullptr;
        }
    }

    void buildContainer()
    {
        // A field large enough for the frame: frames never exceed the field.
        scene->MaxWindowSizeX = std::max(scene->MaxWindowSizeX, containerCells + 2);
        scene->MaxWindowSizeY = std::max(scene->MaxWindowSizeY, containerCells + 2);
        BatchUpdate batch(*scene);
        TCreateArgs a;
        a.x = 0;
        a.y = 1;
        a.name = caption(1);
        a.parent = scene->RootContainer();
        a.expanded = true;
        a.sizeX = a.sizeY = containerCells;
        auto *box = scene->Make<TArea>(a);
        if (!box || box->sizeX != containerCells || box->sizeY != containerCells)
            return;
        ++objects;
        box->showColumns = box->showRows = containerLines;
        box->scrollX = 3 * scene->GridX + 17; // scrolled a little, as a user leaves it
        box->scrollY = 2 * scene->GridY + 9;
    }
};

// The frame of one expanded container, state.range(0) cells each way, with
// (range(1) = 1) or without its stripes and grid lines.
void BM_ExpandedContainer(benchmark::State &state)
{
    FieldScene s;
    s.containerCells = int(state.range(0));
    s.containerLines = state.range(1) != 0;
    if (!s.Start() || s.objects != 1) {
        state.SkipWithError("the renderer did not start or the container was not made");
        return;
    }
    for (auto _ : state) {
        s.graph->RenderScene(30, 1.0);
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = double(s.containerCells) * s.containerCells;
    state.counters["realArt"] = s.renderer.realArt;
}

void frame(benchmark::State &state, double zoom)
{
    FieldScene s;
    if (!s.Start()) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    s.scene->SetScale(zoom);
    int drawn = 0;
    for (auto _ : state) {
        s.graph->RenderScene(30, zoom);
        benchmark::ClobberMemory();
    }
    for (uint8_t d : s.graph->DrawnThisFrame)
        drawn += d;
    state.counters["objects"] = s.objects;
    state.counters["drawn"] = drawn;
    state.counters["realArt"] = s.renderer.realArt;
}

void BM_WorkFieldFrame(benchmark::State &state) { frame(state, 1.0); }
void BM_WorkFieldFrameZoomedOut(benchmark::State &state) { frame(state, 0.6); }

} // namespace

BENCHMARK(BM_WorkFieldFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WorkFieldFrameZoomedOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExpandedContainer)
    ->ArgsProduct({{100, 400, 1000}, {0, 1}})
    ->ArgNames({"cells", "lines"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

int main(int argc, char **argv) { return BenchSupport::Main(argc, argv); }
