// Object records of server message 4: parsing a task's comma text, checking it
// whole and applying it. A shared project's load is a stream of these. And the
// completed occurrences of a repeating task, which the tree, the timeline's
// check boxes and the reminder scan ask per node and per frame.
#include "foundation/DayCount.h"
#include "scene/CompletionList.h"
#include "scene/Scene.h"
#include "scene/ServerRecords.h"
#include "scene/Tasks.h"

#include <benchmark/benchmark.h>

namespace {

struct TaskRecord {
    TScene scene;
    TEventTask *task = nullptr;
    QString text;

    TaskRecord()
    {
        scene.NewProject();
        TCreateArgs a;
        a.name = QStringLiteral("Call \"Oleg\", then write the report");
        a.parent = scene.RootContainer();
        task = scene.Make<TEventTask>(a);
        task->SetMemoText(QStringLiteral("first line\r\nsecond, with a comma\r\nthird"));
        task->rule.ruleType = Repetition::rtWeekly;
        task->rule.rrweekPattern = 0x2A;
        text = task->SaveToStrings();
    }
};

void BM_ParseRecord(benchmark::State &state)
{
    TaskRecord t;
    for (auto _ : state)
        benchmark::DoNotOptimize(NameValueRecord::fromCommaText(t.text));
    state.SetBytesProcessed(int64_t(state.iterations()) * t.text.size() * 2);
}

void BM_CheckRecord(benchmark::State &state)
{
    TaskRecord t;
    const NameValueRecord r = NameValueRecord::fromCommaText(t.text);
    for (auto _ : state)
        benchmark::DoNotOptimize(ServerRecords::CheckRecord(QStringLiteral("TEventTask"), r));
}

void BM_ApplyRecord(benchmark::State &state)
{
    TaskRecord t;
    const QStringList message = {QStringLiteral("4"), QStringLiteral("1"), t.text};
    for (auto _ : state)
        benchmark::DoNotOptimize(ServerRecords::ApplyRecord(t.scene, message).ok);
}

// A daily task ticked off for a year; the question names a day in the middle.
void BM_CompletionContains(benchmark::State &state)
{
    const double start = DayCount::encodeDate(2026, 1, 1) + 10.25 / 24;
    QStringList entries;
    for (int d = 0; d < state.range(0); ++d)
        entries << CompletionList::FormatEntry(start + d);
    CompletionList list;
    list.SetEntries(entries);
    const double asked = start + state.range(0) / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Contains(asked));
}

} // namespace

BENCHMARK(BM_CompletionContains)->Arg(10)->Arg(365);
BENCHMARK(BM_ParseRecord);
BENCHMARK(BM_CheckRecord);
BENCHMARK(BM_ApplyRecord);

BENCHMARK_MAIN();
