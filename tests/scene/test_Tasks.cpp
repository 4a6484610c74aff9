/*
 * Tests CompletionList, which writes completion moments in one fixed day.month.year form but reads
 * many forms back, and then TEventTask inside a scene. The scene tests cover naming inside a
 * contact, icons per task type, which repeating occurrence a tick completes, tree icons for
 * completed tasks, and round trips through records and XML. Moments are day-count doubles built
 * with `at` or the fixture's `dt`, and completed occurrences are stored as list entries in that
 * fixed form.
 */
#include "scene/CompletionList.h"
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"

#include <gtest/gtest.h>

namespace {

// Joins the date part and the time-of-day part into one day-count value, the form that ParseEntry
// returns and FormatEntry takes.
double at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return DayCount::combine(DayCount::encodeDate(y, m, d), DayCount::encodeTime(hh, mm, ss));
}

TEST(CompletionList, WritesOneFixedForm)
{
    // Every field is zero-padded, and a moment with no time part still writes "00:00:00".
    EXPECT_EQ(CompletionList::FormatEntry(at(2026, 3, 9, 7, 5, 3)), "09.03.2026 07:05:03");
    EXPECT_EQ(CompletionList::FormatEntry(at(2026, 3, 9)), "09.03.2026 00:00:00");
}

struct ParseCase {
    const char *text;
    double expected;
};

class CompletionEntries : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CompletionEntries, ReadInAnyForm)
{
    const auto v = CompletionList::ParseEntry(QString::fromUtf8(GetParam().text));
    ASSERT_TRUE(v.has_value()) << GetParam().text;
    EXPECT_DOUBLE_EQ(*v, GetParam().expected) << GetParam().text;
}

// The accepted forms are the fixed form, the same without padding or seconds, a date alone, ISO
// with a space or with "T", month-first with AM/PM (7:05:03 PM is 19:05:03 and 12:00:00 AM is
// midnight), and a two-digit year, where 26 becomes 2026.
INSTANTIATE_TEST_SUITE_P(Forms, CompletionEntries,
    ::testing::Values(ParseCase{"09.03.2026 07:05:03", at(2026, 3, 9, 7, 5, 3)},
        ParseCase{"9.3.2026 7:05", at(2026, 3, 9, 7, 5)},
        ParseCase{"09.03.2026", at(2026, 3, 9)},
        ParseCase{"2026-03-09 07:05:03", at(2026, 3, 9, 7, 5, 3)},
        ParseCase{"2026-03-09T07:05:03", at(2026, 3, 9, 7, 5, 3)},
        ParseCase{"3/9/2026 7:05:03 PM", at(2026, 3, 9, 19, 5, 3)},
        ParseCase{"25/12/2026 12:00:00 AM", at(2026, 12, 25, 0, 0, 0)},
        ParseCase{"09.03.26 07:05", at(2026, 3, 9, 7, 5)}));

// Slash dates follow the program's ShortDateFormat, so "09/03/2026" is 9 March under dd/MM and 3
// September under MM/dd. The dotted fixed form reads the same under either setting, and the saved
// settings are restored at the end.
TEST(CompletionList, OlderEntriesAreReadInTheProgramsDateFormat)
{
    const TFormatSettings saved = FormatSettings();
    TFormatSettings dayFirst;
    dayFirst.DateSeparator = u'/';
    dayFirst.ShortDateFormat = "dd/MM/yyyy";
    SetFormatSettings(dayFirst);
    EXPECT_DOUBLE_EQ(CompletionList::ParseEntry("09/03/2026 10:00").value_or(0), at(2026, 3, 9, 10));
    TFormatSettings monthFirst = dayFirst;
    monthFirst.ShortDateFormat = "MM/dd/yyyy";
    SetFormatSettings(monthFirst);
    EXPECT_DOUBLE_EQ(CompletionList::ParseEntry("09/03/2026 10:00").value_or(0), at(2026, 9, 3, 10));
    // Our own fixed form never depends on the user's format.
    EXPECT_DOUBLE_EQ(CompletionList::ParseEntry("09.03.2026 10:00:00").value_or(0), at(2026, 3, 9, 10));
    SetFormatSettings(saved);
}

TEST(CompletionList, UnreadableTextsAreRefused)
{
    // A word, an impossible day (31 February) and an impossible hour (25) all yield no value.
    EXPECT_FALSE(CompletionList::ParseEntry("yesterday"));
    EXPECT_FALSE(CompletionList::ParseEntry("31.02.2026 10:00"));
    EXPECT_FALSE(CompletionList::ParseEntry("09.03.2026 25:00"));
}

// Contains compares moments, so an ISO entry matches a moment written any other way, and an
// unreadable entry is kept at the end. Toggling a present moment removes it; toggling an absent
// one adds it in the fixed form, sorted by moment. For example, 9 March goes before 16 March, and
// "garbage" stays last.
TEST(CompletionList, TogglesByMomentWhateverTheForm)
{
    CompletionList list;
    list.SetEntries({"2026-03-02 10:00:00", "garbage", "16.03.2026 10:00:00"});
    EXPECT_TRUE(list.Contains(at(2026, 3, 2, 10)));
    EXPECT_EQ(list.Entries().last(), "garbage") << "unreadable entries are kept, last";

    list.Toggle(at(2026, 3, 2, 10));
    EXPECT_FALSE(list.Contains(at(2026, 3, 2, 10)));
    list.Toggle(at(2026, 3, 9, 10));
    EXPECT_EQ(list.Entries(), QStringList({"09.03.2026 10:00:00", "16.03.2026 10:00:00", "garbage"}));
    list.Toggle(at(2026, 3, 9, 10));
    EXPECT_EQ(list.Entries(), QStringList({"16.03.2026 10:00:00", "garbage"}));
}

} // namespace

// ---------------- tasks in a scene ----------------

#include "records_fixture.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"

namespace {

using records_test::dt;

class Tasks : public records_test::RecordsFixture {
protected:
    // Builds a weekly task from a day bit mask; the tests use 2 for a Monday rule and 2|8 for
    // Monday and Wednesday. `time` is the occurrence's time of day.
    TEventTask *weeklyTask(uint8_t pattern, double time, double start)
    {
        TEventTask *t = make<TEventTask>(root(), "water plants");
        t->StartDate = start;
        t->rule.ruleType = Repetition::rtWeekly;
        t->rule.rrweekPattern = pattern;
        t->rule.rrrTime = time;
        return t;
    }
};

// A task made inside a contact takes that contact as its target, and its name gains ": lastname
// name". A task made inside a folder keeps its plain name and has no target.
TEST_F(Tasks, TaskInsideAContactBelongsToIt)
{
    TContact *c = make<TContact>(root(), "Ivan");
    ASSERT_NE(c, nullptr);
    c->lastname = "Petrov";
    c->expanded = false;
    TEventTask *t = make<TEventTask>(c, "Call back");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Call back: Petrov Ivan");
    EXPECT_EQ(t->TargetPerson(), c);

    TEventTask *plain = make<TEventTask>(folder(root(), 5, 5), "Plain");
    EXPECT_EQ(plain->name, "Plain");
    EXPECT_EQ(plain->TargetPerson(), nullptr);
}

// A new task shows "TaskBoard". Call switches the icon to "TaskCall", and type 9 brings back
// "TaskBoard".
TEST_F(Tasks, TaskTypesSetTheirIcons)
{
    TEventTask *t = make<TEventTask>(root(), "t");
    EXPECT_EQ(t->iconName, "TaskBoard");
    EXPECT_EQ(t->DefaultIconName, "!TaskDefault");
    t->SetTaskType(TEventTask::Call);
    EXPECT_EQ(t->iconName, "TaskCall");
    t->SetTaskType(9);
    EXPECT_EQ(t->iconName, "TaskBoard");
}

// 2 March 2026 is a Monday. Ticking on Wednesday 11 March completes that week's Monday occurrence,
// 9 March at 10:00, and not 16 March. A second tick on the same day undoes it and empties the
// list.
TEST_F(Tasks, WeeklyMondayTaskTickedOnWednesday)
{
    TEventTask *t = weeklyTask(2, DayCount::encodeTime(10, 0), dt(2026, 3, 2, 10));
    const double wednesday = dt(2026, 3, 11);
    EXPECT_TRUE(t->IsCompleted(true, wednesday));
    EXPECT_EQ(t->CompletedList.Entries(), QStringList{"09.03.2026 10:00:00"});
    EXPECT_TRUE(t->IsCompletedAt(dt(2026, 3, 9)));
    EXPECT_FALSE(t->IsCompletedAt(dt(2026, 3, 16)));
    EXPECT_FALSE(t->IsCompleted(true, wednesday));
    EXPECT_TRUE(t->CompletedList.IsEmpty());
}

// Ticking on 9 March at midnight records that day's Monday occurrence and not the following
// Wednesday's. The yearly rule with month 1, day 1 likewise records 1 January 2027 itself.
TEST_F(Tasks, TickedOnItsDayCompletesThatDaysOccurrence)
{
    // Monday and Wednesday at midnight, ticked on the Monday: Monday's
    // occurrence is done, not Wednesday's.
    TEventTask *t = weeklyTask(2 | 8, 0, dt(2026, 3, 2));
    t->IsCompleted(true, dt(2026, 3, 9));
    EXPECT_EQ(t->CompletedList.Entries(), QStringList{"09.03.2026 00:00:00"});

    // A yearly task on 1 January at midnight, ticked on 1 January.
    TEventTask *y = make<TEventTask>(root(), "new year");
    y->StartDate = dt(2020, 1, 1);
    y->rule.ruleType = Repetition::rtYearlyByDate;
    y->rule.rrRCM = 1;
    y->rule.rrRCD = 1;
    y->IsCompleted(true, dt(2027, 1, 1));
    EXPECT_EQ(y->CompletedList.Entries(), QStringList{"01.01.2027 00:00:00"});
}

// With the start at 7:00 and a daily time of 9:00, asking at 9:00 gives 9:00, while asking at 7:30
// gives the start moment, 7:00.
TEST_F(Tasks, NearestOccurrenceOfADailyTaskOnItsStartDay)
{
    TEventTask *t = make<TEventTask>(root(), "pills");
    t->StartDate = dt(2026, 3, 9, 7);
    t->rule.ruleType = Repetition::rtDaily;
    t->rule.rrrTime = DayCount::encodeTime(9, 0);
    EXPECT_DOUBLE_EQ(t->NearestOccurrence(dt(2026, 3, 9, 9)), dt(2026, 3, 9, 9));
    EXPECT_DOUBLE_EQ(t->NearestOccurrence(dt(2026, 3, 9, 7, 30)), dt(2026, 3, 9, 7));
}

// Without a rule a tick simply flips eventCompleted, and each of the two toggles adds one tree
// update.
TEST_F(Tasks, TaskWithoutRuleToggledTwiceEndsOpen)
{
    TEventTask *t = make<TEventTask>(root(), "once");
    const size_t before = fakes.tree.updated.size();
    EXPECT_TRUE(t->IsCompleted(true, 0));
    EXPECT_FALSE(t->IsCompleted(true, 0));
    EXPECT_FALSE(t->eventCompleted);
    EXPECT_EQ(fakes.tree.updated.size(), before + 2) << "each toggle is a modification";
}

// FinalDate, Thursday 5 March, comes before the Monday of the week being ticked (9 March), so that
// week has no occurrence, the tick returns false and nothing is stored.
TEST_F(Tasks, AWeekWithoutOccurrenceCompletesNothing)
{
    TEventTask *t = weeklyTask(2, 0, dt(2026, 3, 2));
    t->FinalDate = dt(2026, 3, 5);
    EXPECT_FALSE(t->IsCompleted(true, dt(2026, 3, 11)));
    EXPECT_TRUE(t->CompletedList.IsEmpty());
}

// Maps icon names to 1-based positions in `names`, so a name not in the list gives 0.
struct TreeImages : scene_test::FakeView {
    QStringList names;
    int TreeImageIndex(const QString &n) const override { return int(names.indexOf(n)) + 1; }
};

// With these names, TaskBoard is 2, TaskBoard_Alpha 3, !TaskDefault_Alpha 5 and TaskCall 6. A
// completed task shows its "_Alpha" image. For Call, which has no alpha image, the default icon's
// alpha (5) is used. When neither alpha exists, the completed index equals the normal image's
// index, 1. The test ends by putting the fixture's view back.
TEST_F(Tasks, CompletedTaskShowsItsAlphaImage)
{
    TreeImages view;
    view.names = {"x", "TaskBoard", "TaskBoard_Alpha", "!TaskDefault", "!TaskDefault_Alpha", "TaskCall"};
    scene->Hooks().view = &view;
    TEventTask *t = make<TEventTask>(root(), "t");
    t->UpdateTreeIcon();
    EXPECT_EQ(t->GetTreeIconIndex(), 2);
    t->SetCompletedFlag(true);
    EXPECT_EQ(t->GetTreeIconIndex(), 3);
    t->SetTaskType(TEventTask::Call); // no "TaskCall_Alpha": the default icon's
    EXPECT_EQ(t->CompletedIconIndex, 5);
    view.names = {"TaskCall"};
    t->UpdateTreeIcon();
    EXPECT_EQ(t->CompletedIconIndex, 1) << "neither exists: the normal image";
    scene->Hooks().view = &fakes.view;
}

// A record with no "target" keeps the contact, while ev_type 2 makes the task a meeting. A target
// that is not a person, such as root, clears the owner. An unknown ev_type 7 leaves the task's
// type as it was.
TEST_F(Tasks, RecordKeepsTheTargetWhenItHasNone)
{
    TContact *c = make<TContact>(root(), "Anna");
    TEventTask *t = make<TEventTask>(c, "Meet");
    ASSERT_EQ(t->TargetPerson(), c);
    NameValueRecord r = NameValueRecord::fromCommaText(t->SaveToStrings());
    ASSERT_FALSE(r.contains("target"));
    r.set("ev_type", "2");
    t->LoadFromStrings(r);
    EXPECT_EQ(t->TargetPerson(), c);
    EXPECT_EQ(t->iconName, "TaskMeeting");

    r.set("target", QString::number(root()->objNum()));
    t->LoadFromStrings(r);
    EXPECT_EQ(t->TargetPerson(), nullptr) << "only a person owns a task";
    r.set("target", QString::number(c->objNum()));
    r.set("ev_type", "7");
    t->LoadFromStrings(r);
    EXPECT_EQ(t->TargetPerson(), c);
    EXPECT_EQ(t->taskType, TEventTask::Meeting) << "an unknown type keeps the task's";
}

// The XML element stores taskType as a number ("3" for Call) and CompletedList as quoted entries
// joined by commas. Loading that element into another task restores the type, the expiration
// action and the completed occurrence.
TEST_F(Tasks, ProjectElementRoundTrip)
{
    TEventTask *t = weeklyTask(2, DayCount::encodeTime(10, 0), dt(2026, 3, 2, 10));
    t->SetTaskType(TEventTask::Call);
    t->ActionOnExpiration = TEventTask::MoveToNow;
    t->IsCompleted(true, dt(2026, 3, 9));
    t->IsCompleted(true, dt(2026, 3, 16));
    pugi::xml_document doc;
    t->SaveToXML(doc.append_child("scene"));
    const pugi::xml_node e = doc.child("scene").child("TEventTask");
    ASSERT_TRUE(e);
    EXPECT_STREQ(e.attribute("taskType").value(), "3");
    EXPECT_STREQ(e.attribute("CompletedList").value(), "\"09.03.2026 10:00:00\",\"16.03.2026 10:00:00\"");

    TEventTask *back = make<TEventTask>(root(), "copy");
    back->LoadFromXML(e);
    EXPECT_EQ(back->taskType, TEventTask::Call);
    EXPECT_EQ(back->ActionOnExpiration, TEventTask::MoveToNow);
    EXPECT_TRUE(back->IsCompletedAt(dt(2026, 3, 16)));

    // A bare element with an unknown taskType of 8 keeps the task's Meeting type. Its missing
    // attributes leave the task not completed with an empty list.
    pugi::xml_document bare;
    pugi::xml_node b = bare.append_child("TEventTask");
    b.append_attribute("taskType") = "8";
    TEventTask *defaults = make<TEventTask>(root(), "d");
    defaults->SetTaskType(TEventTask::Meeting);
    defaults->LoadFromXML(b);
    EXPECT_EQ(defaults->taskType, TEventTask::Meeting) << "an unknown type keeps the task's";
    EXPECT_FALSE(defaults->eventCompleted);
    EXPECT_TRUE(defaults->CompletedList.IsEmpty());
}

} // namespace
