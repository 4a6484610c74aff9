// Properties of the occurrence walk checked on random rules and projects: the
// arithmetic stepping agrees with NextOccurrence, and the window list holds
// exactly what a plain walk of the rules finds.
#include "timeline_fixture.h"

#include <algorithm>
#include <random>
#include <set>

using namespace timeline_test;

namespace {

// Fills every field of a rule at random within the ranges below, so the pattern fields are set
// whatever the rule type is; about one rule in five also gets a final date in 2026.
Repetition::TRecurrenceRule randomRule(std::mt19937 &rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Repetition::TRecurrenceRule r;
    r.ruleType = uint8_t(pick(1, 6));
    // Half the rules get a time on the whole minute, the other half a random second.
    r.rrrTime = DayCount::encodeTime(pick(0, 23), pick(0, 59), pick(0, 1) ? 0 : pick(0, 59));
    r.rrweekPattern = uint8_t(pick(0, 127));
    r.rrweekNo = uint8_t(pick(0, 5));
    r.rrmonthPattern = uint16_t(pick(0, 4095));
    r.rrRCM = uint8_t(pick(1, 12));
    r.rrRCD = uint8_t(pick(1, 31));
    r.rrInterval = uint16_t(pick(1, 5));
    r.rrIM = uint8_t(pick(1, 4));
    if (pick(0, 4) == 0)
        r.rrRfinalDate = dt(2026, pick(1, 12), pick(1, 28));
    return r;
}

double randomDate(std::mt19937 &rng, int fromYear, int toYear)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Days stop at 28 so that every month accepts the drawn day.
    return dt(pick(fromYear, toYear), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59));
}

Repetition::Schedule randomSchedule(std::mt19937 &rng, int fromYear, int toYear)
{
    Repetition::Schedule s;
    s.rule = randomRule(rng);
    s.start = randomDate(rng, fromYear, toYear);
    // About one schedule in five gets its own final date, 0 to 2999 days after the start.
    if (rng() % 5 == 0)
        s.finalDate = s.start + double(rng() % 3000);
    return s;
}

// NextAfter(s, o) must equal NextOccurrence searched from one millisecond after o, for up to 40
// consecutive occurrences of each of 3000 random schedules between 1850 and 2026.
TEST(OccurrenceStepping, StepsAgreeWithNextOccurrence)
{
    std::mt19937 rng(20261215);
    int steps = 0;
    for (int i = 0; i < 3000; ++i) {
        const Repetition::Schedule s = randomSchedule(rng, 1850, 2026);
        // The search starts no earlier than the schedule's start; a result of 0 means no
        // occurrence and ends the inner loop.
        double o = Repetition::NextOccurrence(s, std::max(s.start, randomDate(rng, 1850, 2026)));
        for (int k = 0; k < 40 && o != 0; ++k, ++steps) {
            const double stepped = Repetition::NextAfter(s, o);
            // A millisecond later, in linear form (dates before 1899 included).
            const double later = Repetition::FromLinear(Repetition::ToLinear(o) + 1.0 / 86400000);
            const double searched = Repetition::NextOccurrence(s, later);
            ASSERT_EQ(stepped, searched) << "rule type " << int(s.rule.ruleType) << " step " << k;
            o = stepped;
        }
    }
    // Guards against a vacuous pass in which few of the random schedules yield any occurrence.
    EXPECT_GT(steps, 20000);
}

// MayOccurBetween works as a quick filter: whenever a real occurrence lies between from and to, it
// must answer true. A true answer for an empty window is not checked here.
TEST(OccurrenceStepping, TheQuickTestNeverHidesAnOccurrence)
{
    std::mt19937 rng(99);
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        const Repetition::Schedule s = randomSchedule(rng, 2020, 2026);
        const double from = randomDate(rng, 2020, 2027);
        // rng() % 40000 thousandths of a day, so the window is 0 to just under 40 days long.
        const double to = from + double(rng() % 40000) / 1000; // up to 40 days
        const double o = Repetition::NextOccurrence(s, from);
        // The occurrence counts only when it falls no later than to, with both compared after
        // ToLinear.
        if (o != 0 && Repetition::ToLinear(o) <= Repetition::ToLinear(to)) {
            ++found;
            ASSERT_TRUE(Repetition::MayOccurBetween(s, from, to))
                << "rule type " << int(s.rule.ruleType) << " occurrence " << o;
        }
    }
    // At least 1500 of the 20000 windows must hold an occurrence for the check to mean anything.
    EXPECT_GT(found, 1500);
}

class WindowListProperty : public TimelineFixture {};

// Over 12 random projects, the window list must be sorted, must skip recycled objects and, when no
// cap applies, must hold exactly the repetitions that a plain walk of each rule finds.
TEST_F(WindowListProperty, SortedWithoutBinAndCompleteUpToTheCap)
{
    std::mt19937 rng(7);
    fakes.clock.now = dt(2026, 3, 9, 12);
    TContainerObject *bin = scene->RecycleBin();
    for (int round = 0; round < 12; ++round) {
        scene->NewProject();
        bin = scene->RecycleBin();
        std::vector<TEventObject *> all;
        for (int i = 0; i < 60; ++i) {
            // Every third event is a holiday and the rest are prompts; a null from make is
            // skipped.
            TRepeatedEvent *e = (i % 3 == 0) ? static_cast<TRepeatedEvent *>(make<TEventHoliday>(root(), "h"))
                                             : make<TEventPrompt>(root(), "p");
            if (!e)
                continue;
            e->StartDate = randomDate(rng, 2024, 2026);
            // About a third get an end up to 2 days after the start; the rest keep an end of 0,
            // which is no end.
            e->EndDate = (rng() % 3 == 0) ? e->StartDate + double(rng() % 2000) / 1000 : 0;
            // Three in four get a random rule; the rest keep the rule a new event has.
            if (rng() % 4 != 0)
                e->rule = randomRule(rng);
            all.push_back(e);
        }
        // The first five go to the recycle bin, when the new project has one, to check that they
        // are left out.
        for (int i = 0; i < 5 && bin; ++i)
            all[size_t(i)]->Move(TPlaceMode::ExactCell, bin, -1, -1);

        const double start = randomDate(rng, 2025, 2026);
        // The window is 1 to 60 days long.
        const double end = start + 1 + double(rng() % 60);
        const TEventsArr &list = collect(start, end);

        for (size_t i = 1; i < list.size(); ++i)
            ASSERT_LE(list[i - 1].Linear, list[i].Linear) << "sorted";
        for (const TEvent &e : list)
            ASSERT_FALSE(e.Obj->InRecycleBin());

        // A plain walk, one search per occurrence: from the start of the window
        // (less the length, or the event's start when later), then a second on.
        std::multiset<std::pair<const TSceneObject *, double>> expected, found;
        size_t total = 0;
        bool capped = false;
        for (TEventObject *e : all) {
            if (e->InRecycleBin())
                continue;
            auto *r = static_cast<TRepeatedEvent *>(e);
            if (!r->IsRepeating())
                continue;
            const double len = std::max(0.0, e->Duration());
            size_t mine = 0;
            const double from = std::max(start - len, Repetition::ToLinear(e->StartDate));
            for (double o = r->NextOccurrence(Repetition::FromLinear(from)); o != 0;
                 o = r->NextOccurrence(o + 1.0 / 86400)) {
                const double lin = Repetition::ToLinear(o);
                if (lin > end)
                    break;
                // Only occurrences at or after start - len count, because the search from the
                // event's own start may yield earlier ones that end before the window.
                if (lin >= start - len) {
                    expected.insert({e, o});
                    ++mine;
                }
            }
            // An object with more than kMaxPerObject occurrences is trimmed by the list, so an
            // exact comparison no longer holds for that round.
            capped |= mine > size_t(TTimelineEvents::kMaxPerObject);
            total += mine;
        }
        // Only Kind 1 entries, the repetitions, are compared; each event's own entry is left out.
        for (const TEvent &e : list)
            if (e.Kind == 1)
                found.insert({e.Obj, e.Date});
        // all.size() allows one more entry per event besides its repetitions when the total is
        // held against kMaxEntries.
        if (capped || total + all.size() > size_t(TTimelineEvents::kMaxEntries))
            continue; // beyond a cap the nearest are kept, checked elsewhere
        EXPECT_EQ(found, expected) << "round " << round;
    }
}

} // namespace
