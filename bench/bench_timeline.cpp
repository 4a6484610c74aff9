// The timeline model: collecting the window list of a crowded project, the
// 5-second reminder pass over a full project, and one animation step.
// Goals: window list of 10,000 repeated and 20,000 plain events over a
// one-year window <= 5 ms; reminder pass over 65,500 objects <= 2 ms; one
// Animate step <= 1 us.
#include "foundation/DayCount.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/timeline/Timeline.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr double kNow = 46090.5; // 9 March 2026, noon

// Returned by clock(), so the scenes and the timelines read the same fixed time.
struct FixedClock : IClock {
    double Now() const override { return kNow; }
};

FixedClock &clock()
{
    static FixedClock c;
    return c;
}

SceneHooks benchHooks()
{
    SceneHooks h;
    h.clock = &clock();
    return h;
}

// Fills folders of 1,000 objects each.
class Builder {
public:
    // Every 1,000th make, counting from the first, makes a 5 by 4 folder in the root and fills it
    // from then on. Folders are not counted in m_count, so 30,000 objects also make 30 folders.
    explicit Builder(TScene &s) : m_scene(s) {}
    template <class T> T *make()
    {
        if (m_count++ % 1000 == 0) {
            TCreateArgs a;
            a.mode = TPlaceMode::ExactCell;
            a.parent = m_scene.RootContainer();
            a.sizeX = 5;
            a.sizeY = 4;
            m_box = m_scene.Make<TArea>(a);
        }
        TCreateArgs a;
        a.parent = m_box;
        return m_scene.Make<T>(a);
    }

private:
    TScene &m_scene;
    TArea *m_box = nullptr;
    int m_count = 0;
};

// Sets ruleType to 1..6, rrweekPattern to 1..127, rrweekNo to 0..5, rrmonthPattern to 1..4095 and
// both intervals to 1..4. The time, month and day come from StartDate, so StartDate must be set
// first.
void randomRule(std::mt19937 &rng, TRepeatedEvent &e)
{
    Repetition::TRecurrenceRule &r = e.rule;
    r.ruleType = uint8_t(1 + rng() % 6);
    r.rrrTime = DayCount::timePart(e.StartDate);
    r.rrweekPattern = uint8_t(1 + rng() % 127);
    r.rrweekNo = uint8_t(rng() % 6);
    r.rrmonthPattern = uint16_t(1 + rng() % 4095);
    const DayCount::CivilDate c = DayCount::decodeDate(e.StartDate);
    r.rrRCM = uint8_t(c.month);
    r.rrRCD = uint8_t(c.day);
    r.rrInterval = uint16_t(1 + rng() % 4);
    r.rrIM = uint8_t(1 + rng() % 4);
}

// Dated objects spread over ten years around now, times on the quarter hour.
double randomDate(std::mt19937 &rng)
{
    // Starts from the whole day of kNow, minus 1826 days, plus 0..3651 days and k/96 of a day. For
    // example, draws of 2000 and 48 give floor(kNow) + 174.5.
    return std::floor(kNow) - 1826 + double(rng() % 3652) + double(rng() % 96) / 96;
}

// The fixed seed gives the same scene each run. The repeated events are prompts with rules; the
// plain ones are holidays, and every fourth holiday ends up to 47 hours after its start.
void buildEvents(TScene &scene, int repeated, int plain)
{
    SceneFlagGuard quiet(scene.SuppressChanges, true);
    std::mt19937 rng(13);
    Builder b(scene);
    for (int i = 0; i < repeated; ++i) {
        TEventPrompt *e = b.make<TEventPrompt>();
        e->StartDate = randomDate(rng);
        randomRule(rng, *e);
    }
    for (int i = 0; i < plain; ++i) {
        TEventHoliday *e = b.make<TEventHoliday>();
        e->StartDate = randomDate(rng);
        e->EndDate = (i % 4 == 0) ? e->StartDate + double(rng() % 48) / 24 : 0;
    }
}

// The scene is built once; each iteration only rebuilds the list over a 365-day window centred on
// kNow.
void BM_WindowListOfAYear(benchmark::State &state)
{
    TScene scene(benchHooks());
    buildEvents(scene, 10000, 20000);
    ITimelineHost host;
    TTimeline timeline(clock(), host);
    TTimelineEvents &events = timeline.Events();
    events.SetScene(&scene);
    events.SetWindow(kNow - 182.5, kNow + 182.5);
    for (auto _ : state) {
        events.Rebuild();
        benchmark::DoNotOptimize(events.GetWindowLastIndex());
    }
    state.counters["entries"] = events.GetWindowLastIndex() + 1;
    scene.NewProject();
}
BENCHMARK(BM_WindowListOfAYear)->Unit(benchmark::kMillisecond);

void BM_ReminderPassOfAFullProject(benchmark::State &state)
{
    TScene scene(benchHooks());
    {
        SceneFlagGuard quiet(scene.SuppressChanges, true);
        std::mt19937 rng(17);
        Builder b(scene);
        // A third of the objects dated: events, reminders with rules, tasks.
        for (int i = 0; scene.ObjectCount() < SceneLimits::kMaxObjectNumber - 1; ++i) {
            switch (i % 12) {
            case 0: {
                TEventPrompt *e = b.make<TEventPrompt>();
                e->StartDate = randomDate(rng);
                if (i % 24 == 0)
                    randomRule(rng, *e);
                e->RemindOn = e->StartDate - 0.25;
                break;
            }
            case 1: {
                TEventHoliday *e = b.make<TEventHoliday>();
                e->StartDate = randomDate(rng);
                break;
            }
            case 2: {
                TEventTask *t = b.make<TEventTask>();
                t->StartDate = randomDate(rng);
                t->ActionOnExpiration = int(rng() % 3);
                t->eventCompleted = t->StartDate < kNow; // overdue ones are done
                break;
            }
            case 3:
                if (i % 48 == 3) {
                    TContact *c = b.make<TContact>();
                    // Birthdates fall between 7,000 and 26,999 days before now.
                    c->birthdate = kNow - 7000 - double(rng() % 20000);
                    break;
                }
                [[fallthrough]];
            default: b.make<TNote>(); break;
            }
        }
    }
    ITimelineHost host;
    IReminderPopups popups;
    TTimeline timeline(clock(), host);
    TTimelineEvents &events = timeline.Events();
    events.SetScene(&scene);
    events.SetPopups(&popups);
    // The first pass runs outside timing, so each timed pass starts from the same state.
    events.CheckReminders(); // the first pass gives the due reminders
    for (auto _ : state)
        events.CheckReminders();
    state.counters["objects"] = scene.ObjectCount();
    state.counters["today"] = events.GetDayLastIndex() + 1;
    scene.NewProject();
}
BENCHMARK(BM_ReminderPassOfAFullProject)->Unit(benchmark::kMillisecond);

void BM_AnimateStep(benchmark::State &state)
{
    ITimelineHost host;
    TTimeline timeline(clock(), host);
    int i = 0;
    for (auto _ : state) {
        // i is a multiple of 64 here, so the window goes back by 1 or 65 days and forward by 1,
        // 65, 129 or 193. For example, i=64 gives kNow-65 to kNow+65, and i=128 gives kNow-1 to
        // kNow+129.
        if (++i % 64 == 0) // a fresh target now and then, so every step moves
            timeline.SetTargetWindow(true, kNow - (i % 128) - 1, kNow + (i % 256) + 1);
        timeline.Animate(true);
        benchmark::DoNotOptimize(timeline.VisStartTime);
    }
}
BENCHMARK(BM_AnimateStep)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
