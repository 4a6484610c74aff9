// The chat pane under a flood: what one more line costs on a page that
// already holds many (it must not grow with the page), a burst of lines
// handled in one go, and one line of megabytes.
#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatLines.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QString paneLine(int i)
{
    const ChatLines::TChatLine line = ChatLines::Split(QStringLiteral("eve:line %1 of the flood").arg(i), false);
    return ChatLines::PaneLine(line, QStringLiteral("12:00:00"), QString());
}

// One line more on a page of range(0) lines; the page stays at its size.
void BM_AppendOneLineToAFullPage(benchmark::State &state)
{
    TChatBrowser pane;
    pane.resize(220, 300);
    pane.ClearPage(ChatLines::PaneBodyTag(0xC8DAE8, 2));
    const int before = int(state.range(0));
    for (int i = 0; i < before; ++i)
        pane.AppendHtml(paneLine(i));
    int i = before;
    for (auto _ : state)
        pane.AppendHtml(paneLine(i++));
    QApplication::processEvents();
    state.counters["lines_kept"] = pane.LineCount();
}
BENCHMARK(BM_AppendOneLineToAFullPage)->Arg(10)->Arg(300)->Arg(900)->Unit(benchmark::kMicrosecond);

// 4,000 short lines as one read brings them, then the repaint.
void BM_BurstOf4000Lines(benchmark::State &state)
{
    for (auto _ : state) {
        TChatBrowser pane;
        pane.resize(220, 300);
        pane.show();
        pane.ClearPage(ChatLines::PaneBodyTag(0xC8DAE8, 2));
        for (int i = 0; i < 4000; ++i)
            pane.AppendHtml(paneLine(i));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BurstOf4000Lines)->Unit(benchmark::kMillisecond);

// A line of 15 MiB from a member: split, cut and shown.
void BM_OneLineOf15MiB(benchmark::State &state)
{
    const QString text = QStringLiteral("eve:") + QString(15 << 20, QLatin1Char('x'));
    TChatBrowser pane;
    pane.ClearPage(ChatLines::PaneBodyTag(0xC8DAE8, 2));
    for (auto _ : state) {
        const ChatLines::TChatLine line = ChatLines::Split(text, false);
        pane.AppendHtml(ChatLines::PaneLine(line, QStringLiteral("12:00:00"), QString()));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OneLineOf15MiB)->Unit(benchmark::kMillisecond);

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
