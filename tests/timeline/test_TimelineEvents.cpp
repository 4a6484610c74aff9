/*
 * Tests TTimelineEvents, which gathers a window list of timeline entries from the scene's events,
 * persons and repetitions, scans for reminders and carries overdue tasks forward. Each test builds
 * objects through the fixture against a fake clock set to noon on Monday 9 March 2026. It then
 * reads the list through collect and entriesOf, or reads the popups, project changes and server
 * calls that the fakes record. In the list, Kind 0 is an object's own entry or life line, 1 a
 * repetition and 3 a birthday. A popup of kind 1 is a start reminder; kind 0 appears for early and
 * end reminders.
 */
#include "timeline_fixture.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>

using namespace timeline_test;

namespace {

// Fractions of a day, the unit of every date value here.
const double kHour = 1.0 / 24, kMinute = 1.0 / 1440;

class TimelineEvents : public TimelineFixture {
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        fakes.clock.now = dt(2026, 3, 9, 12); // a Monday, noon
    }
    // A task with its start, its end (0 for none) and what happens to it once it is overdue.
    TEventTask *task(double start, double end, int action)
    {
        TEventTask *t = make<TEventTask>(root(), "t");
        t->StartDate = start;
        t->EndDate = end;
        t->ActionOnExpiration = action;
        return t;
    }
};

// Between 8 and 12 March, a timed prompt gets one entry whose Date2 is its 2-hour length, 1/12
// day, while it is drawn a day long. A holiday without a time covers the whole day. A holiday from
// January to June spans the window and is listed; one that ended in February, or that only starts
// in February with no end, is not.
TEST_F(TimelineEvents, PlainEventsAndTheirLengths)
{
    TEventObject *timed = event<TEventPrompt>(dt(2026, 3, 9, 10), dt(2026, 3, 9, 12));
    TEventObject *day = event<TEventHoliday>(dt(2026, 3, 10));
    TEventObject *spanning = event<TEventHoliday>(dt(2026, 1, 1), dt(2026, 6, 1));
    TEventObject *over = event<TEventHoliday>(dt(2026, 1, 1), dt(2026, 2, 1));
    TEventObject *noEnd = event<TEventHoliday>(dt(2026, 2, 1));
    const TEventsArr &list = collect(dt(2026, 3, 8), dt(2026, 3, 12));
    auto t = entriesOf(list, timed);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->Kind, 0);
    EXPECT_NEAR(t[0]->Date2, 1.0 / 12, 1e-9);
    EXPECT_DOUBLE_EQ(t[0]->Duration, 1) << "a reminder is drawn a day long";
    auto d = entriesOf(list, day);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[0]->Duration, 1) << "no time of day: a whole day";
    EXPECT_EQ(entriesOf(list, spanning).size(), 1u);
    EXPECT_TRUE(entriesOf(list, over).empty());
    EXPECT_TRUE(entriesOf(list, noEnd).empty());
    // A holiday with a time of day but no end is drawn a third of a day long.
    TEventObject *timedHoliday = event<TEventHoliday>(dt(2026, 3, 9, 10));
    auto th = entriesOf(collect(dt(2026, 3, 8), dt(2026, 3, 12)), timedHoliday);
    ASSERT_EQ(th.size(), 1u);
    EXPECT_DOUBLE_EQ(th[0]->Duration, 1.0 / 3);
}

TEST_F(TimelineEvents, AnEndOfZeroIsNoEndNotADateOf1899)
{
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 9, 10));
    // The window -2 to 2 surrounds date 0; the holiday's end of 0 must not be read as a date
    // there, so nothing is listed.
    EXPECT_TRUE(entriesOf(collect(-2, 2), e).empty());
}

TEST_F(TimelineEvents, AnEventWithoutRuleHasNoRepetitions)
{
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 1, 10), dt(2026, 3, 10, 10));
    auto entries = entriesOf(collect(dt(2026, 3, 8), dt(2026, 3, 12)), e);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->Kind, 0);
}

// The daily rule has 365 occurrences in this year-long window, but the object is kept to 100
// entries, all repetitions of one day each.
TEST_F(TimelineEvents, RepetitionsOfADailyRuleAreCappedNearTheMiddle)
{
    TEventPrompt *e = event<TEventPrompt>(dt(2025, 1, 1, 9));
    e->rule.ruleType = Repetition::rtDaily;
    e->rule.rrrTime = DayCount::encodeTime(9, 0);
    const double start = dt(2025, 6, 1), end = dt(2026, 6, 1);
    const TEventsArr &list = collect(start, end);
    auto reps = entriesOf(list, e);
    ASSERT_EQ(reps.size(), 100u);
    for (const TEvent *r : reps) {
        EXPECT_EQ(r->Kind, 1);
        EXPECT_DOUBLE_EQ(r->Duration, 1);
    }
    // The hundred nearest to the middle of the window, not the first hundred.
    const double middle = (start + end) / 2;
    // 100 daily entries centred on the middle lie within about 50 days of it; 51 leaves room for
    // the 9:00 time.
    EXPECT_LT(std::fabs(reps.front()->Date - middle), 51);
    EXPECT_LT(std::fabs(reps.back()->Date - middle), 51);
    // Too short to draw at a year's day size.
    timeline->MoveTo(start);
    timeline->SetVisibleEnd(end);
    EXPECT_DOUBLE_EQ(events().DrawFade(reps.front()->Duration), 0);
}

TEST_F(TimelineEvents, TheStartAndTheFirstRepetitionMayShareADate)
{
    // Started at 9:00 on a Monday with a Monday rule, the event's own entry (Kind 0) and its first
    // repetition (Kind 1) share that date; the next Monday's repetition is drawn 7 days long.
    TEventPrompt *e = event<TEventPrompt>(dt(2026, 3, 9, 9));
    e->rule.ruleType = Repetition::rtWeekly;
    e->rule.rrweekPattern = 2; // Monday
    e->rule.rrrTime = DayCount::encodeTime(9, 0);
    auto entries = entriesOf(collect(dt(2026, 3, 8), dt(2026, 3, 20)), e);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->Kind, 0);
    EXPECT_EQ(entries[1]->Kind, 1);
    EXPECT_DOUBLE_EQ(entries[0]->Date, entries[1]->Date);
    EXPECT_DOUBLE_EQ(entries[2]->Date, dt(2026, 3, 16, 9));
    EXPECT_DOUBLE_EQ(entries[2]->Duration, 7);
}

TEST_F(TimelineEvents, EqualDatesKeepTheirInsertionOrder)
{
    std::vector<TEventObject *> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(event<TEventHoliday>(dt(2026, 3, 9, 10)));
    const TEventsArr &list = collect(dt(2026, 3, 8), dt(2026, 3, 12));
    ASSERT_EQ(list.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[size_t(i)].Obj, made[size_t(i)]);
}

TEST_F(TimelineEvents, ACrowdedListKeepsTheEntriesNearestTheMiddle)
{
    // 1,100 events, one an hour before 16 March, then 1,000 listed, the
    // first ones made lie farthest from the middle of the window.
    const double middle = dt(2026, 3, 16);
    for (int i = 1100; i >= 1; --i)
        event<TEventHoliday>(middle - i * kHour);
    const TEventsArr &list = collect(middle - 100, middle + 100);
    ASSERT_EQ(int(list.size()), TTimelineEvents::kMaxEntries);
    EXPECT_EQ(events().GetWindowLastIndex(), 1000);
    // The list keeps the events from 1 to 1001 hours before the middle; those 1002 to 1100 hours
    // before it, made first, are dropped.
    EXPECT_NEAR(list.front().Date, middle - 1001 * kHour, 1e-6);
    EXPECT_NEAR(list.back().Date, middle - kHour, 1e-6);
}

// SetWindow collects from one span before the window to one span after it: a 1-day window on 9
// March collects from 8 to 11 March.
TEST_F(TimelineEvents, TheWindowIsCollectedForThreeTimesItsSpan)
{
    event<TEventHoliday>(dt(2026, 3, 9, 10));
    events().SetWindow(dt(2026, 3, 9), dt(2026, 3, 10));
    EXPECT_DOUBLE_EQ(events().CutStartTime, dt(2026, 3, 8));
    EXPECT_DOUBLE_EQ(events().CutEndTime, dt(2026, 3, 11));
    // Scrolling within the collected span keeps it.
    events().SetWindow(dt(2026, 3, 9, 20), dt(2026, 3, 10, 20));
    EXPECT_DOUBLE_EQ(events().CutStartTime, dt(2026, 3, 8));
    // Zooming in: up to the ratio 3.5 the list stays, beyond it is recollected.
    events().SetWindow(dt(2026, 3, 9), dt(2026, 3, 9) + 3.0 / 3.5);
    EXPECT_DOUBLE_EQ(events().CutStartTime, dt(2026, 3, 8));
    events().SetWindow(dt(2026, 3, 9), dt(2026, 3, 9) + 0.8);
    EXPECT_DOUBLE_EQ(events().CutStartTime, dt(2026, 3, 9) - 0.8);
    // This window reaches past the collected end of 11 March, so it is collected again from one
    // span before its start.
    events().SetWindow(dt(2026, 3, 9, 23), dt(2026, 3, 10, 23));
    EXPECT_DOUBLE_EQ(events().CutStartTime, dt(2026, 3, 8, 23)) << "past the collected end";
}

TEST_F(TimelineEvents, Fades)
{
    timeline->MoveTo(1000);
    timeline->SetVisibleEnd(1008); // 100 px a day
    // At 100 px a day, 0.075 days is 7.5 px and fades to 0, 0.15 days is 15 px and gives 0.5, and
    // -0.225 days gives 1.
    EXPECT_DOUBLE_EQ(events().DrawFade(0.075), 0);
    EXPECT_DOUBLE_EQ(events().DrawFade(0.15), 0.5);
    EXPECT_DOUBLE_EQ(events().DrawFade(-0.225), 1);
    EXPECT_DOUBLE_EQ(events().LayoutFade(1), 1);
}

TEST_F(TimelineEvents, Persons)
{
    TContact *c = make<TContact>(root(), "Ann");
    c->birthdate = dt(1986, 5, 20);
    TIndividuality *alive = make<TIndividuality>(root(), "Alive");
    alive->birthdate = dt(1950, 1, 1);
    TIndividuality *old = make<TIndividuality>(root(), "Old");
    old->birthdate = dt(1900, 3, 15); // day and month only, still a life line
    TIndividuality *dead = make<TIndividuality>(root(), "Dead");
    dead->birthdate = dt(1800, 1, 1);
    dead->deathdate = dt(1850, 1, 1);
    TContact *leap = make<TContact>(root(), "Leap");
    leap->birthdate = dt(1996, 2, 29);
    leap->showontimeline = false;
    TContact *none = make<TContact>(root(), "None");
    none->birthdate = dt(1900, 1, 1); // counts as no birth date
    TContact *yearless = make<TContact>(root(), "Yearless");
    yearless->birthdate = dt(1900, 3, 20); // a day and month given without a year

    const TEventsArr &list = collect(dt(2026, 2, 1), dt(2026, 4, 1));
    auto ce = entriesOf(list, c);
    ASSERT_EQ(ce.size(), 1u);
    EXPECT_EQ(ce[0]->Kind, 0);
    EXPECT_DOUBLE_EQ(ce[0]->Date, dt(1986, 5, 20));
    // A contact's life line starts at birth, is drawn 36525 days long, and has as Date2 the age in
    // days at the fake now.
    EXPECT_DOUBLE_EQ(ce[0]->Duration, 36525);
    EXPECT_NEAR(ce[0]->Date2, fakes.clock.now - dt(1986, 5, 20), 1e-9);
    EXPECT_EQ(entriesOf(list, alive).size(), 1u) << "without death date it lives until now";
    auto oe = entriesOf(list, old);
    // The 1900 birth date with a day and a month gives both a life line and a birthday on 15 March
    // this year.
    ASSERT_EQ(oe.size(), 2u) << "a life line and this year's birthday";
    EXPECT_EQ(oe[0]->Kind, 0);
    EXPECT_DOUBLE_EQ(oe[0]->Date, dt(1900, 3, 15));
    EXPECT_EQ(oe[1]->Kind, 3);
    EXPECT_DOUBLE_EQ(oe[1]->Date, dt(2026, 3, 15));
    EXPECT_TRUE(entriesOf(list, dead).empty());
    auto le = entriesOf(list, leap);
    ASSERT_EQ(le.size(), 1u);
    EXPECT_EQ(le[0]->Kind, 3);
    EXPECT_DOUBLE_EQ(le[0]->Date, dt(2026, 2, 28)) << "29 February falls on 28 February";
    EXPECT_TRUE(entriesOf(list, none).empty());
    auto ye = entriesOf(list, yearless);
    ASSERT_EQ(ye.size(), 1u) << "a contact born in no known year has a birthday and no life line from 1900";
    EXPECT_EQ(ye[0]->Kind, 3);
    EXPECT_DOUBLE_EQ(ye[0]->Date, dt(2026, 3, 20));
    EXPECT_EQ(ye[0]->Date2, 0) << "and no age";
    // The dead person's life line is listed in a window inside their lifetime, January 1849.
    EXPECT_EQ(entriesOf(collect(dt(1849, 1, 1), dt(1849, 2, 1)), dead).size(), 1u);
}

// The birthdays one pass works out are kept for the next: a changed birth
// date, the turn of the year and another person in a freed slot each give the
// day as worked out afresh.
TEST_F(TimelineEvents, ABirthdayFollowsItsDateAndTheYearFromPassToPass)
{
    TContact *c = make<TContact>(root(), "Ann");
    c->birthdate = dt(1986, 3, 20);
    // Returns the date of o's first birthday entry in 2026 and 2027, or 0 when it has none.
    const auto birthdayOf = [&](const TSceneObject *o) {
        for (const TEvent &e : collect(dt(2026, 1, 1), dt(2028, 1, 1)))
            if (e.Obj == o && e.Kind == 3)
                return e.Date;
        return 0.0;
    };
    EXPECT_DOUBLE_EQ(birthdayOf(c), dt(2026, 3, 20));
    c->birthdate = dt(1986, 3, 22);
    EXPECT_DOUBLE_EQ(birthdayOf(c), dt(2026, 3, 22)) << "a new birth date";
    fakes.clock.now = dt(2027, 1, 2, 12);
    EXPECT_DOUBLE_EQ(birthdayOf(c), dt(2027, 3, 22)) << "a new year";
    const int num = c->objNum();
    // Delete(true) frees the object number, and the next contact takes the same slot; the birthday
    // worked out for Ann must not carry over to it.
    c->Delete(true);
    TContact *d = make<TContact>(root(), "Bob");
    d->birthdate = dt(1992, 2, 29);
    ASSERT_EQ(d->objNum(), num) << "the freed slot is taken again";
    // Bob's 29 February falls on 28 February in 2027, which is not a leap year.
    EXPECT_DOUBLE_EQ(birthdayOf(d), dt(2027, 2, 28)) << "another person in the slot";
}

TEST_F(TimelineEvents, NothingInTheRecycleBinIsListed)
{
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 9, 10));
    e->Move(TPlaceMode::ExactCell, scene->RecycleBin(), -1, -1);
    ASSERT_TRUE(e->InRecycleBin());
    // Even a one-off holiday inside the window is left out once it is in the recycle bin.
    EXPECT_TRUE(entriesOf(collect(dt(2026, 3, 8), dt(2026, 3, 12)), e).empty());
}

// ---------------- carrying tasks forward ----------------

TEST_F(TimelineEvents, OverdueTasksMoveToTheNextSuitableDay)
{
    // At 16:00 on the 9th the task lands on that day at 9:00, its end at 17:00 still ahead. At
    // 18:00 that end would already have passed, and the task lands on the 10th.
    TEventTask *t = task(dt(2026, 3, 8, 9), dt(2026, 3, 8, 17), TEventTask::MoveToNextDate);
    fakes.clock.now = dt(2026, 3, 9, 16);
    events().CheckReminders();
    EXPECT_DOUBLE_EQ(t->StartDate, dt(2026, 3, 9, 9));
    EXPECT_NEAR(t->EndDate, dt(2026, 3, 9, 17), 1e-9);

    TEventTask *late = task(dt(2026, 3, 8, 9), dt(2026, 3, 8, 17), TEventTask::MoveToNextDate);
    fakes.clock.now = dt(2026, 3, 9, 18);
    events().CheckReminders();
    EXPECT_DOUBLE_EQ(late->StartDate, dt(2026, 3, 10, 9));
    EXPECT_NEAR(late->EndDate, dt(2026, 3, 10, 17), 1e-9);
}

TEST_F(TimelineEvents, ACarriedTaskKeepsItsLength)
{
    // Three days long, ending earlier in the day than it starts.
    TEventTask *t = task(dt(2026, 3, 5, 15), dt(2026, 3, 8, 10), TEventTask::MoveToNextDate);
    const double length = t->EndDate - t->StartDate;
    fakes.clock.now = dt(2026, 3, 9, 9);
    events().CheckReminders();
    // Now is 9:00 on the 9th, before the 15:00 start time, so the task starts on the 9th at 15:00
    // and keeps its length of almost three days.
    EXPECT_DOUBLE_EQ(t->StartDate, dt(2026, 3, 9, 15));
    EXPECT_NEAR(t->EndDate - t->StartDate, length, 1e-9);
    EXPECT_GT(t->EndDate, t->StartDate);
}

TEST_F(TimelineEvents, TasksSlideToNow)
{
    // MoveToNow sets the start to the fake now and keeps the one-hour length.
    TEventTask *t = task(dt(2026, 3, 6, 9), dt(2026, 3, 6, 10), TEventTask::MoveToNow);
    events().CheckReminders();
    EXPECT_DOUBLE_EQ(t->StartDate, fakes.clock.now);
    EXPECT_NEAR(t->EndDate, fakes.clock.now + kHour, 1e-9);
}

TEST_F(TimelineEvents, CompletedTasksAndTasksLeftAloneNeverMove)
{
    TEventTask *done = task(dt(2026, 3, 6, 9), dt(2026, 3, 6, 10), TEventTask::MoveToNow);
    done->eventCompleted = true;
    TEventTask *leave = task(dt(2026, 3, 6, 9), dt(2026, 3, 6, 10), TEventTask::Leave);
    TEventTask *repeating = task(dt(2026, 3, 6, 9), dt(2026, 3, 6, 10), TEventTask::MoveToNow);
    repeating->rule.ruleType = Repetition::rtDaily;
    // The completed task, the Leave task and the repeating task all keep their start although all
    // three are overdue.
    events().CheckReminders();
    EXPECT_DOUBLE_EQ(done->StartDate, dt(2026, 3, 6, 9));
    EXPECT_DOUBLE_EQ(leave->StartDate, dt(2026, 3, 6, 9));
    EXPECT_DOUBLE_EQ(repeating->StartDate, dt(2026, 3, 6, 9));
}

TEST_F(TimelineEvents, CollectingNeverChangesTheModel)
{
    TEventTask *t = task(dt(2026, 3, 6, 9), dt(2026, 3, 6, 10), TEventTask::MoveToNow);
    fakes.project.modifiedTrue = 0;
    // Collecting a window and a day must neither carry the overdue task forward nor mark the
    // project modified; carrying forward belongs to CheckReminders.
    collect(dt(2026, 3, 1), dt(2026, 3, 12));
    events().CollectDay(0);
    EXPECT_DOUBLE_EQ(t->StartDate, dt(2026, 3, 6, 9));
    EXPECT_EQ(fakes.project.modifiedTrue, 0);
}

TEST_F(TimelineEvents, CarryingForwardIsARealChange)
{
    TEventTask *t = task(dt(2026, 3, 6, 9), dt(2026, 3, 6, 10), TEventTask::MoveToNextDate);
    // A user id, a server project id and a server id make the carried task count as an edit: the
    // project is marked modified and an Update is posted.
    fakes.server.userId = 7; // a server project from here on
    scene->ServerProjectId = 3;
    t->ServerId = 55;
    t->RemindedEarlier = t->RemindedOnStart = t->RemindedOnEnd = true;
    fakes.project.modifiedTrue = 0;
    fakes.server.sent.clear();
    fakes.clock.now = dt(2026, 3, 9, 12);
    events().CheckReminders();
    ASSERT_DOUBLE_EQ(t->StartDate, dt(2026, 3, 10, 9));
    EXPECT_GT(fakes.project.modifiedTrue, 0);
    ASSERT_FALSE(fakes.server.sent.empty()) << "posted to the server";
    EXPECT_EQ(fakes.server.sent[0].first, TServerOp::Update);
    // A start in the future reminds again; the end's mark is the end setter's.
    EXPECT_FALSE(t->RemindedEarlier);
    EXPECT_FALSE(t->RemindedOnStart);
    EXPECT_TRUE(t->RemindedOnEnd);
    // It stays moved through a save and a load of its element.
    pugi::xml_document doc;
    t->SaveToXML(doc);
    fakes.server.userId = 0;
    scene->ServerProjectId = 0;
    TEventTask *copy = make<TEventTask>(root(), "copy");
    ASSERT_NE(copy, nullptr);
    copy->LoadFromXML(t->XmlNode);
    EXPECT_DOUBLE_EQ(copy->StartDate, dt(2026, 3, 10, 9));
}

// ---------------- reminders ----------------

TEST_F(TimelineEvents, EarlyAndStartRemindersFireOnceEach)
{
    // Reminder at 14:45 for a 15:00 start with no end: nothing at 14:40, one early popup at 14:45
    // however many scans follow, then one start popup at 15:00.
    TEventTask *t = task(dt(2026, 3, 9, 15), 0, TEventTask::Leave);
    t->RemindOn = dt(2026, 3, 9, 14, 45);
    fakes.clock.now = dt(2026, 3, 9, 14, 40);
    events().CheckReminders();
    EXPECT_TRUE(popups.opened.empty());
    fakes.clock.now = dt(2026, 3, 9, 14, 45);
    events().CheckReminders();
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0], (Popup{t->objNum(), 0, t->StartDate}));
    fakes.clock.now = dt(2026, 3, 9, 15);
    events().CheckReminders();
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 2u);
    EXPECT_EQ(popups.opened[1], (Popup{t->objNum(), 1, t->StartDate}));
    EXPECT_GT(fakes.project.modifiedTrue, 0);
}

TEST_F(TimelineEvents, ACompletedTaskRemindsOfNothing)
{
    // Its reminder at 10:00 and start at 11:00 are both past at noon, yet the completed task opens
    // no popup.
    TEventTask *t = task(dt(2026, 3, 9, 11), 0, TEventTask::Leave);
    t->RemindOn = dt(2026, 3, 9, 10);
    t->eventCompleted = true;
    events().CheckReminders();
    EXPECT_TRUE(popups.opened.empty());
}

TEST_F(TimelineEvents, ALongEventRemindsAtItsEnd)
{
    // Early and start marks are already set, and the end at 10:00 today is past at noon; the end
    // gives one popup of kind 0 carrying the start date.
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 7, 10), dt(2026, 3, 9, 10));
    e->RemindedEarlier = e->RemindedOnStart = true;
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0], (Popup{e->objNum(), 0, e->StartDate}));
    events().CheckReminders();
    EXPECT_EQ(popups.opened.size(), 1u);
}

TEST_F(TimelineEvents, AnEventOneMinuteBeforeMidnightReminds)
{
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 9, 23, 59));
    // At 23:59:30 the 23:59 start is still reminded of within its own day.
    fakes.clock.now = dt(2026, 3, 9, 23, 59, 30);
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0].objNum, e->objNum());
    // The day list ends before the next midnight.
    event<TEventHoliday>(dt(2026, 3, 10));
    // Collected from 8:00 on the 9th, the day list holds only the 23:59 holiday; the one at
    // midnight on the 10th is past the day, so the last index is 0.
    events().CollectDay(dt(2026, 3, 9, 8));
    EXPECT_EQ(events().GetDayLastIndex(), 0);
}

TEST_F(TimelineEvents, ManyContactsNeverCrowdOutAReminder)
{
    // Every contact's life line reaches into today.
    for (int i = 0; i < 1100; ++i)
        make<TContact>(root(), "c")->birthdate = dt(1980, 1, 1) + i;
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 9, 11, 58));
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0].objNum, e->objNum());
    // The day list sits at its cap, last index 1000, yet the holiday still reminds.
    EXPECT_EQ(events().GetDayLastIndex(), 1000);
}

TEST_F(TimelineEvents, AnEarlyReminderAboutALaterDayFires)
{
    // A reminder at 11:00 on the 9th for a holiday on the 11th fires at noon on the 9th, once,
    // though the occurrence is two days away.
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 11, 10));
    e->RemindOn = dt(2026, 3, 9, 11);
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0], (Popup{e->objNum(), 0, e->StartDate}));
    events().CheckReminders();
    EXPECT_EQ(popups.opened.size(), 1u);
}

TEST_F(TimelineEvents, ARepeatingEventRemindsForEveryOccurrence)
{
    TEventPrompt *e = event<TEventPrompt>(dt(2026, 3, 1, 9));
    e->rule.ruleType = Repetition::rtDaily;
    e->rule.rrrTime = DayCount::encodeTime(9, 0);
    // Reminded half an hour before the 9:00 start, each day gives an early popup in the 8:40 scan
    // and a start popup in the 9:05 scan, six in all over three days, each tied to that day's
    // occurrence.
    e->RemindOn = dt(2026, 3, 1, 8, 30);
    for (int day = 9; day <= 11; ++day) {
        fakes.clock.now = dt(2026, 3, day, 8, 40);
        events().CheckReminders();
        fakes.clock.now = dt(2026, 3, day, 9, 5);
        events().CheckReminders();
        events().CheckReminders();
    }
    ASSERT_EQ(popups.opened.size(), 6u);
    for (int day = 9; day <= 11; ++day) {
        const double occ = dt(2026, 3, day, 9);
        EXPECT_EQ(popups.opened[size_t(2 * (day - 9))], (Popup{e->objNum(), 0, occ}));
        EXPECT_EQ(popups.opened[size_t(2 * (day - 9) + 1)], (Popup{e->objNum(), 1, occ}));
    }
    // A new start gives the marks to whichever occurrence comes first again.
    e->SetStart(2, dt(2026, 3, 12, 9));
    EXPECT_DOUBLE_EQ(e->RemindedOccurrence, 0);
    e->RemindedOccurrence = dt(2026, 3, 11, 9);
    // Which occurrence the marks belong to is kept with the event.
    pugi::xml_document doc;
    e->SaveToXML(doc);
    TEventPrompt *copy = make<TEventPrompt>(root(), "copy");
    copy->LoadFromXML(e->XmlNode);
    EXPECT_DOUBLE_EQ(copy->RemindedOccurrence, dt(2026, 3, 11, 9));
}

TEST_F(TimelineEvents, AnEarlyReminderLongerThanTheGapLeavesEachOccurrenceItsStartReminder)
{
    // Every day at 09:00, reminded a day and a half before: the next day's
    // early reminder is due before today's start. Scans every half hour.
    struct Case {
        const char *name;
        Repetition::TRecurrenceRule rule;
        std::vector<int> days; // the days of March with an occurrence, 9..12
    };
    Repetition::TRecurrenceRule daily;
    daily.ruleType = Repetition::rtDaily;
    daily.rrrTime = DayCount::encodeTime(9, 0);
    Repetition::TRecurrenceRule mondayTuesday;
    mondayTuesday.ruleType = Repetition::rtWeekly;
    mondayTuesday.rrrTime = DayCount::encodeTime(9, 0);
    mondayTuesday.rrInterval = 1;
    mondayTuesday.rrweekPattern = 0x06; // Monday and Tuesday (9 and 10 March 2026)
    const Case cases[] = {{"daily", daily, {9, 10, 11}}, {"Monday and Tuesday", mondayTuesday, {9, 10}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        popups.opened.clear();
        TEventPrompt *e = event<TEventPrompt>(dt(2026, 3, 2, 9));
        e->rule = c.rule;
        e->RemindOn = dt(2026, 2, 28, 21); // 36 hours ahead
        std::vector<double> openedAt;
        // Scans every half hour from 0:05 on the 9th up to midnight on the 12th.
        for (double t = dt(2026, 3, 9, 0, 5); t < dt(2026, 3, 12, 0); t += 1.0 / 48) {
            fakes.clock.now = t;
            events().CheckReminders();
            // resize fills only the new slots with t, so each popup keeps the time of the scan
            // that opened it.
            openedAt.resize(popups.opened.size(), t);
        }
        for (int day : c.days) {
            const double occ = dt(2026, 3, day, 9);
            int starts = 0;
            for (size_t i = 0; i < popups.opened.size(); ++i)
                if (popups.opened[i] == Popup{e->objNum(), 1, occ}) {
                    ++starts;
                    EXPECT_GE(openedAt[i], occ) << day;
                    // Each start popup must come in the first scan at or after 9:00, which is
                    // before 9:30.
                    EXPECT_LT(openedAt[i], occ + 1.0 / 48) << day;
                }
            EXPECT_EQ(starts, 1) << "the start reminder of " << day << " March";
        }
        // Each early reminder once, none after its occurrence's start.
        std::map<double, int> early;
        for (size_t i = 0; i < popups.opened.size(); ++i)
            if (popups.opened[i].kind == 0) {
                ++early[popups.opened[i].due];
                // Every early popup must come before its own occurrence starts.
                EXPECT_LT(openedAt[i], popups.opened[i].due);
            }
        for (const auto &[due, n] : early)
            EXPECT_EQ(n, 1) << due;
        // Deleted so that the second case's event stands alone in the scans.
        e->Delete(true);
    }
}

// Mend: a daily flag at 20:00 reminded 1.2 days early. The scan at 21:21
// gives today's start reminder; tomorrow's early reminder, due in the same
// scan, waited for the next one, and never came when no scan fell before
// tomorrow's start.
TEST_F(TimelineEvents, AnEarlyReminderDueWithTodaysStartFollowsItInTheSameScan)
{
    TEventFlag *e = event<TEventFlag>(dt(2026, 3, 2, 20));
    e->rule.ruleType = Repetition::rtDaily;
    e->rule.rrrTime = DayCount::encodeTime(20, 0);
    // 1.2 days is 28 hours 48 minutes, so the early reminder for 20:00 on the 10th is due at 15:12
    // on the 9th, before that day's 20:00 start.
    e->RemindOn = e->StartDate - 1.2;
    fakes.clock.now = dt(2026, 3, 9, 21, 21);
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 2u);
    EXPECT_EQ(popups.opened[0], (Popup{e->objNum(), 1, dt(2026, 3, 9, 20)})) << "today's start first";
    EXPECT_EQ(popups.opened[1], (Popup{e->objNum(), 0, dt(2026, 3, 10, 20)})) << "then tomorrow's early one";
    events().CheckReminders();
    EXPECT_EQ(popups.opened.size(), 2u) << "each once";
    // The next scan only after tomorrow's start: that start is reminded of.
    fakes.clock.now = dt(2026, 3, 10, 20, 30);
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 4u);
    EXPECT_EQ(popups.opened[2], (Popup{e->objNum(), 1, dt(2026, 3, 10, 20)}));
    EXPECT_EQ(popups.opened[3], (Popup{e->objNum(), 0, dt(2026, 3, 11, 20)}));
}

TEST_F(TimelineEvents, MarksOfAnOlderFileBelongToTheFirstOccurrenceMet)
{
    TEventPrompt *e = event<TEventPrompt>(dt(2026, 3, 1, 9));
    e->rule.ruleType = Repetition::rtDaily;
    e->rule.rrrTime = DayCount::encodeTime(9, 0);
    e->RemindedEarlier = e->RemindedOnStart = true; // given today, before the upgrade
    fakes.clock.now = dt(2026, 3, 9, 9, 30);
    // Marks set without a stored occurrence go to the first occurrence met, today's 9:00, so this
    // scan opens no popup.
    events().CheckReminders();
    EXPECT_TRUE(popups.opened.empty());
    EXPECT_DOUBLE_EQ(e->RemindedOccurrence, dt(2026, 3, 9, 9));
    pugi::xml_document doc;
    TEventPrompt *plain = event<TEventPrompt>(dt(2026, 3, 1, 9));
    // A fresh prompt has reminded no occurrence yet, so its saved element has no
    // RemindedOccurrence attribute.
    plain->SaveToXML(doc);
    EXPECT_FALSE(plain->XmlNode.attribute("RemindedOccurrence")) << "written only when known";
}

} // namespace
