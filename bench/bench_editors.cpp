// Opening a property editor as a double-click does: the editor made, filled
// from the object and shown. The first editor of a class pays for what is
// made once (skin images, fonts, the class's first layout); later ones not.
#include "editors/DetailEditor.h"
#include "editors/DetailOpener.h"
#include "scene/Containers.h"
#include "foundation/ProgramFolders.h"
#include "scene/Scene.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Bench {
    TDetailOpener opener;
    std::unique_ptr<TScene> scene;
    TArea *folder = nullptr;

    Bench()
    {
        RegisterProgramEditors(opener);
        SceneHooks h;
        h.editors = &opener;
        scene = std::make_unique<TScene>(h);
        scene->CreateDefaultFolders();
        TCreateArgs a;
        a.name = QStringLiteral("Projects");
        a.parent = scene->RootContainer();
        folder = scene->Make<TArea>(a);
        folder->SetMemoText(QStringLiteral("A memo of a few lines\r\nas folders have them"));
    }
};

// The skin of the build tree, when it has one, so the editor draws as in the program.
void useBuiltSkin()
{
    const QString bin = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")) + u'/';
    if (!QFileInfo::exists(bin + QStringLiteral("Data/Skins/Quorvane/SkinOptions.ini")))
        return;
    ProgramFolderValues v;
    v.programFolder = bin;
    v.dataFolder = bin + QStringLiteral("Data/");
    v.skinFolder = bin + QStringLiteral("Data/Skins/Quorvane/");
    SetProgramFolders(v);
}

Bench &bench()
{
    static Bench b;
    return b;
}

// Opens and closes once; the open alone is timed.
double openOnce(Bench &b)
{
    QElapsedTimer t;
    t.start();
    b.folder->ShowDetails(false);
    QApplication::processEvents(); // the show reaches the window system
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (TfrmDetail *e = b.opener.FindOpenEditor(*b.folder))
        e->CancelAndClose();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// Runs first: nothing of the editors has been made in this process yet.
void BM_OpenFirstFolderEditor(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        state.SetIterationTime(openOnce(b));
}
BENCHMARK(BM_OpenFirstFolderEditor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenFolderEditor(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        state.SetIterationTime(openOnce(b));
}
BENCHMARK(BM_OpenFolderEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    useBuiltSkin();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
