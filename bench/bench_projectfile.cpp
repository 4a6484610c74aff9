// Saving and loading a project of 65,500 objects (the most a project holds):
// each must stay within 1.5 s, and loading within three times the bare unzip
// and parse of the same file ("LoadPerUnzipParse" below).
#include "platform/XmlDocument.h"
#include "platform/ZipArchive.h"
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <limits>
#include <memory>

namespace {

constexpr int kObjects = 65500;

// A big panel, so the root's grid takes the folders without growing often.
struct BigView : ISceneView {
    QSize RenderPanelSize() const override { return QSize(4000, 4000); }
};

SceneHooks hooks()
{
    static BigView view;
    SceneHooks h;
    h.view = &view;
    return h;
}

// Folders of 16 x 16 cells in the root, each filled with a mix of notes,
// tasks, reminders and contacts, up to kObjects objects in all.
std::unique_ptr<TScene> generateProject()
{
    auto scene = std::make_unique<TScene>(hooks());
    BatchUpdate batch(*scene);
    const ObjectFactory &f = ObjectFactory::Instance();
    const char *kinds[] = {"TNote", "TEventTask", "TEventPrompt", "TNote", "TContact"};
    TContainerObject *root = scene->RootContainer();
    int made = scene->ObjectCount();
    for (int folderIndex = 0; made < kObjects; ++folderIndex) {
        auto *folder = static_cast<TContainerObject *>(
            f.CreateForElement(*scene, "TArea", root, -1, folderIndex % 16, folderIndex / 16));
        if (!folder)
            break;
        folder->name = QStringLiteral("Folder %1").arg(folderIndex);
        ++made;
        for (int i = 0; i < 255 && made < kObjects; ++i) {
            TSceneObject *o = f.CreateForElement(*scene, kinds[i % 5], folder, -1, i % 16, i / 16);
            if (!o)
                continue;
            o->name = QStringLiteral("Item %1 of folder %2").arg(i).arg(folderIndex);
            ++made;
        }
    }
    return scene;
}

struct Fixture {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TScene> scene;
    IProjectFileHost host;
    Fixture()
    {
        file = dir.filePath("Big.qvx");
        scene = generateProject();
        ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_SaveProject(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectFile(*f.scene, f.host).SaveToFile(f.file, "1.0.0.0", true));
    state.counters["objects"] = f.scene->ObjectCount();
}

// The floor a load cannot go below: reading the entry and parsing the document.
qint64 unzipAndParseNs(const QString &file)
{
    QElapsedTimer t;
    t.start();
    const auto r = ZipArchive::ReadEntry(file, "qProject", {});
    XmlDocument doc;
    doc.LoadFromBytes(r.data, nullptr);
    return t.nsecsElapsed();
}

void BM_LoadProject(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 bare = unzipAndParseNs(f.file);
    qint64 loadNs = std::numeric_limits<qint64>::max();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<TScene>(hooks());
        state.ResumeTiming();
        ProjectFile pf(*scene, f.host);
        QElapsedTimer t;
        t.start();
        if (!pf.LoadFromFile(f.file, false))
            state.SkipWithError("the project did not load");
        loadNs = std::min(loadNs, t.nsecsElapsed());
        state.counters["objects"] = scene->ObjectCount();
        state.PauseTiming();
        scene.reset();
        bare = std::min(bare, unzipAndParseNs(f.file));
        state.ResumeTiming();
    }
    // The three-times limit: the best load time per the best bare unzip-and-parse
    // time, so that both sides are measured alike on a busy machine.
    state.counters["perUnzipParse"] = double(loadNs) / double(std::max<qint64>(1, bare));
}

void BM_UnzipAndParse(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto r = ZipArchive::ReadEntry(f.file, "qProject", {});
        XmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFromBytes(r.data, nullptr));
    }
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnzipAndParse)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
