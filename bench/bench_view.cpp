// Start-up cost of the renderer's art: the four generated asset archives with
// their fonts, and every icon folder with its picker sheets, as the program
// loads them when the renderer starts. Runs against the generated Data/ folder
// beside the built program; without it the benchmark reports that it skipped.
#include "bench_support.h"
#include "view/drawing/FormGraph.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using BenchSupport::NullPanel;

void BM_LoadArtAndIcons(benchmark::State &state)
{
    const QString data = BenchSupport::GeneratedData();
    if (data.isEmpty()) {
        state.SkipWithError("no generated art in bin/Data (build the art first)");
        return;
    }
    NullPanel panel;
    int icons = 0, sprites = 0;
    for (auto _ : state) {
        TFormGraphOptions o;
        o.dataFolder = data;
        o.sheetBackground = 0x00C0C0C0;
        TFormGraph graph(panel, o);
        const int rc = graph.DeviceInitDevice();
        if (rc != 0) {
            state.SkipWithError("the generated art does not load");
            return;
        }
        icons = graph.IconSets.SceneIcons.Count() + graph.IconSets.TimelineIcons.Count();
        sprites = graph.Sprites.Count();
        benchmark::DoNotOptimize(icons);
    }
    state.counters["icons"] = icons;
    state.counters["sprites"] = sprites;
}

} // namespace

BENCHMARK(BM_LoadArtAndIcons)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv) { return BenchSupport::Main(argc, argv); }
