// A reminder falling due: the pass that finds it hands it to the pop-ups,
// which make the window, fill it and show it below the screen for its slide.
// The first pop-up of the process pays for what is made once (fonts, the
// first layout of the window's kind); later ones not.
#include "editors/ReminderPopups.h"
#include "scene/Events.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Bench {
    TReminderPopups popups;
    std::unique_ptr<TScene> scene;
    TEventPrompt *event = nullptr;

    Bench()
    {
        SceneHooks h;
        h.editors = &popups;
        scene = std::make_unique<TScene>(h);
        scene->CreateDefaultFolders();
        TCreateArgs a;
        a.name = QStringLiteral("Dentist");
        a.parent = scene->RootContainer();
        event = scene->Make<TEventPrompt>(a);
        event->SetMemoText(QStringLiteral("Bring the card\r\nand the letter\r\nand the forms"));
        event->StartDate = h.clock->Now();
    }
};

Bench &bench()
{
    static Bench b;
    return b;
}

// From the hand-over to a window on the screen; the window then closes.
double popupOnce(Bench &b)
{
    QElapsedTimer t;
    t.start();
    TFormReminder *w = b.popups.ShowReminder(*b.scene, b.event->objNum(), 1, 0);
    QApplication::processEvents(); // the show reaches the window system
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (w)
        w->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

void BM_FirstReminderPopup(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(popupOnce(bench()));
}
BENCHMARK(BM_FirstReminderPopup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReminderPopup(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(popupOnce(bench()));
}
BENCHMARK(BM_ReminderPopup)->UseManualTime()->Unit(benchmark::kMillisecond);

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
