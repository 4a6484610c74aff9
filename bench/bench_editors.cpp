// Opening a property editor as a double-click does: the editor made, filled
// from the object and shown. The first editor of a class pays for what is
// made once (skin images, fonts, the class's first layout); later ones not.
// The program does that once in idle time after its first frame
// (BM_IdleWarmUp, run first); the goal: the first editor after it within
// 30 ms. Run alone (--benchmark_filter=BM_OpenFirstTaskEditor) the first task
// editor is the first editor of a process that made no warm-up.
#include "editors/DetailEditor.h"
#include "editors/DetailOpener.h"
#include "scene/Containers.h"
#include "scene/CommaText.h"
#include "scene/Persons.h"
#include "foundation/ProgramFolders.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

namespace {

struct Bench {
    TDetailOpener opener;
    std::unique_ptr<TScene> scene;
    TArea *folder = nullptr;
    TEventTask *task = nullptr;
    TContact *contact = nullptr;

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
        // A weekly task with a reminder: the editor with every page filled.
        a.name = QStringLiteral("Weekly review");
        task = scene->Make<TEventTask>(a);
        task->SetEndRaw(task->StartDate + 1.0 / 24);
        task->RemindOn = task->StartDate - 0.25 / 24;
        task->rule.ruleType = Repetition::rtWeekly;
        task->rule.rrweekPattern = 3;
        task->rule.rrrTime = task->StartDate;
        // A contact with 50 entries, phones and addresses in turn.
        a.name = QStringLiteral("Many Entries");
        contact = scene->Make<TContact>(a);
        QStringList entries;
        for (int i = 0; i < 50; ++i)
            entries << (i % 2 ? QStringLiteral("i%1@example.org").arg(i) : QStringLiteral("b+1 555 01%1").arg(i));
        contact->contacts = CommaText::encode(entries);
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
double openOnce(Bench &b, TSceneObject *o = nullptr)
{
    if (!o)
        o = b.folder;
    QElapsedTimer t;
    t.start();
    o->ShowDetails(false);
    QApplication::processEvents(); // the show reaches the window system
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (TfrmDetail *e = b.opener.FindOpenEditor(*o))
        e->CancelAndClose();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// Runs first, as the program does in idle time once its first frame is up:
// the one-time work of the first editor. Left out (run the first editors
// alone, --benchmark_filter=First), the first editor pays for it.
void BM_IdleWarmUp(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double longest = 0;
        for (int step = 0; step < TDetailOpener::kWarmUpSteps; ++step) {
            QElapsedTimer s;
            s.start();
            b.opener.WarmUp(step);
            longest = std::max(longest, double(s.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // The longest the program's input waits for one step.
        state.counters["longestStepMs"] = longest;
    }
}
BENCHMARK(BM_IdleWarmUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first editor of the process (after the warm-up when that ran).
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

// The task editor: the event's fields, the memo page and the recurrence page.
void BM_OpenFirstTaskEditor(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        state.SetIterationTime(openOnce(b, b.task));
}
BENCHMARK(BM_OpenFirstTaskEditor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenTaskEditor(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        state.SetIterationTime(openOnce(b, b.task));
}
BENCHMARK(BM_OpenTaskEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The contact editor with 50 entries in its list.
void BM_OpenContactEditor50Entries(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        state.SetIterationTime(openOnce(b, b.contact));
}
BENCHMARK(BM_OpenContactEditor50Entries)->UseManualTime()->Unit(benchmark::kMillisecond);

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
