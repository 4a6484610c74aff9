// Next-occurrence search for every rule type, asked near the start and 50 years
// after it. Each call must stay within a few microseconds: the timeline asks for
// up to a hundred occurrences per event and frame refresh.
#include "foundation/DayCount.h"
#include "scene/Repetition.h"

#include <benchmark/benchmark.h>

using namespace Repetition;

namespace {

double at(int y, int m, int d, int hh = 0)
{
    return DayCount::combine(DayCount::encodeDate(y, m, d), DayCount::encodeTime(hh, 0));
}

Schedule scheduleFor(int ruleType)
{
    Schedule s;
    s.start = at(2000, 1, 31, 9);
    s.rule.ruleType = uint8_t(ruleType);
    s.rule.rrrTime = DayCount::encodeTime(9, 0);
    switch (ruleType) {
    case rtWeekly: s.rule.rrweekPattern = 1 << 6; break;          // Saturdays
    case rtMonthly: s.rule.rrmonthPattern = 0x0FFF; break;        // every month on the 31st
    case rtYearlyByWeek:
        s.rule.rrweekNo = kLastWeekOfMonth;                       // last Friday of November
        s.rule.rrweekPattern = 1 << 5;
        s.rule.rrmonthPattern = 1 << 10;
        break;
    case rtYearlyByDate: s.rule.rrRCM = 2; s.rule.rrRCD = 28; break;
    case rtEveryN: s.rule.rrInterval = 3; s.rule.rrIM = imDays; break;
    default: break;
    }
    return s;
}

void BM_NextOccurrence(benchmark::State &state)
{
    const Schedule s = scheduleFor(int(state.range(0)));
    const double asked = at(2000 + int(state.range(1)), 12, 1, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextOccurrence(s, asked));
    }
}

void BM_NextOccurrenceEveryMonth50Years(benchmark::State &state)
{
    Schedule s = scheduleFor(rtEveryN);
    s.rule.rrIM = imMonths;
    s.rule.rrInterval = 1;
    const double asked = at(2050, 3, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(NextOccurrence(s, asked));
}

} // namespace

BENCHMARK(BM_NextOccurrence)
    ->ArgNames({"rule", "years"})
    ->ArgsProduct({{rtDaily, rtWeekly, rtMonthly, rtYearlyByWeek, rtYearlyByDate, rtEveryN}, {0, 50}});
BENCHMARK(BM_NextOccurrenceEveryMonth50Years);

BENCHMARK_MAIN();
