/*
 * Checks the import of contacts, notes, appointments and tasks from a personal-information source
 * into the scene. ImportFromPim reads the items of one kind from a source, builds scene objects
 * under a container from the given cell on, and returns how many were imported, how many failed
 * and any error text. MemoryPimSource hands over items the test fills in, while DesktopPimSource
 * reads vCard and iCalendar files. MapRecurrence and PimDate convert the store's recurrence
 * patterns and dates, and the parameterised table pins each pattern type to the rule it yields.
 */
#include "scene/PimImport.h"

#include "foundation/DayCount.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "scene_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace Repetition;
using scene_test::SceneFixture;

namespace {

// Day number of a calendar date in the scene's date encoding.
double day(int y, int m, int d) { return DayCount::encodeDate(y, m, d); }

class PimImportTest : public SceneFixture {
protected:
    // Imports from the fixture's memory source into the root, starting near cell (2, 2) by
    // default.
    PimImportResult import(int kind, double x = 2, double y = 2)
    {
        return ImportFromPim(*scene, source, root(), kind, x, y);
    }
    MemoryPimSource source;
};

} // namespace

TEST_F(PimImportTest, ContactsWithEntriesSexAndNoBirthday)
{
    PimContact a;
    a.FirstName = "Ann";
    a.LastName = "Lee";
    a.MiddleName = "M";
    // Dates from 4501 on mean no date, so Ann's birthdate comes back as 0.
    a.BirthDay = day(4501, 1, 1); // the store's "none"
    a.Email1Address = "a@x.org";
    a.Email2Address = "b@x.org";
    a.Email3Address = "c@x.org";
    a.WebPage = "http://x.org";
    // Gender 1 gives sex false and gender 0 gives sex true, as the checks below show.
    a.Gender = 1;
    a.Title = "Ms";
    PimContact b;
    b.FirstName = "Bob";
    b.BirthDay = day(1980, 2, 29);
    b.MobileTelephoneNumber = "+1 2";
    b.Gender = 0;
    source.contacts = {a, b};
    const auto r = import(int(TObjectKind::Contact));
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.failed, 0);
    auto contacts = all<TContact>();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0]->firstname, "Ann");
    EXPECT_EQ(contacts[0]->lastname, "Lee");
    EXPECT_DOUBLE_EQ(contacts[0]->birthdate, 0);
    EXPECT_FALSE(contacts[0]->sex);
    EXPECT_EQ(contacts[0]->prefix, "Ms");
    // Each email becomes an 'i' entry and the web page an 'm' entry, all in one comma text.
    EXPECT_EQ(contacts[0]->contacts, "ia@x.org,ib@x.org,ic@x.org,mhttp://x.org");
    EXPECT_TRUE(contacts[1]->sex);
    EXPECT_DOUBLE_EQ(contacts[1]->birthdate, day(1980, 2, 29));
    // The mobile number becomes a 'b' entry and is quoted because it holds a blank.
    EXPECT_EQ(contacts[1]->contacts, "\"b+1 2\"");
    EXPECT_FALSE(contacts[0]->expanded);
}

TEST_F(PimImportTest, AFailingItemIsSkippedAndCountedInOneBatch)
{
    source.notes = {{"first"}, {"broken"}, {"third"}};
    // The item at index 1 fails. The other two are still imported in their order, and the failure
    // is counted.
    source.brokenNotes = {1};
    const int fillsBefore = fakes.timeline.fills;
    const auto r = import(int(TObjectKind::Note));
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.failed, 1);
    auto notes = all<TNote>();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->MemoText(), "first");
    EXPECT_EQ(notes[1]->MemoText(), "third");
    // The import leaves the scene out of its updating state and refills the timeline at most once,
    // not once per item.
    EXPECT_FALSE(scene->Updating);
    EXPECT_LE(fakes.timeline.fills - fillsBefore, 1);
}

TEST_F(PimImportTest, ObjectsTakeTheNearestFreeCellsOneAfterAnother)
{
    // Occupies the start cell, so none of the three imported notes can take it. Four distinct
    // cells in all show that each took its own free cell.
    note(root(), 2, 2);
    source.notes = {{"a"}, {"b"}, {"c"}};
    ASSERT_EQ(import(int(TObjectKind::Note)).imported, 3);
    std::set<std::pair<int, int>> cells;
    for (TNote *n : all<TNote>())
        cells.insert({n->x1(), n->y1()});
    EXPECT_EQ(cells.size(), 4u);
}

TEST_F(PimImportTest, AppointmentIsAMeetingWithoutEndAndTaskIsABoardTask)
{
    PimAppointment a;
    a.Start = day(2026, 3, 10) + 0.375;
    a.RecipientNames = {"Ann", "Bob"};
    a.RequiredAttendees = "Ann";
    a.OptionalAttendees = "Bob";
    a.Subject = "Planning";
    a.Body = "agenda";
    a.ReminderSet = true;
    a.ReminderMinutesBeforeStart = 30;
    source.appointments = {a};
    PimTask t;
    t.Subject = "Report";
    t.StartDate = day(2026, 3, 1);
    t.DueDate = day(2026, 3, 5);
    t.ReminderSet = true;
    t.ReminderTime = day(2026, 3, 4) + 0.5;
    source.tasks = {t};
    // Importing the task kind brings in both appointments and tasks, so one call yields two
    // objects.
    const auto r = import(int(TObjectKind::Task));
    EXPECT_EQ(r.imported, 2);
    auto tasks = all<TEventTask>();
    ASSERT_EQ(tasks.size(), 2u);
    // The order of the two objects is not relied on; each is picked out by its type.
    TEventTask *meeting = tasks[0]->taskType == TEventTask::Meeting ? tasks[0] : tasks[1];
    TEventTask *board = meeting == tasks[0] ? tasks[1] : tasks[0];
    EXPECT_EQ(meeting->taskType, TEventTask::Meeting);
    EXPECT_EQ(meeting->GetName(), "Planning");
    EXPECT_DOUBLE_EQ(meeting->StartDate, a.Start);
    EXPECT_DOUBLE_EQ(meeting->EndDate, 0);
    // The reminder lies the given minutes before the start: 30 / 1440 of a day, a day having 1440
    // minutes.
    EXPECT_NEAR(meeting->RemindOn, a.Start - 30.0 / 1440, 1e-9);
    // The memo lists the recipient names, then the required and optional attendees, then the body,
    // each joined by CRLF.
    EXPECT_EQ(meeting->MemoText(), "recipients: \r\nAnn\r\nBob\r\nAnn\r\nBob\r\nagenda");
    EXPECT_EQ(board->taskType, TEventTask::Board);
    EXPECT_DOUBLE_EQ(board->StartDate, day(2026, 3, 1));
    EXPECT_DOUBLE_EQ(board->EndDate, day(2026, 3, 5));
    EXPECT_DOUBLE_EQ(board->RemindOn, t.ReminderTime);
}

TEST_F(PimImportTest, ARecurringTaskBecomesAReminderWithItsRule)
{
    PimTask t;
    t.Subject = "Standup";
    t.IsRecurring = true;
    t.StartDate = day(2026, 3, 2) + 0.375;
    t.DueDate = day(2026, 3, 2);
    t.Pattern.RecurrenceType = 1;
    t.Pattern.Interval = 1;
    t.Pattern.DayOfWeekMask = 0b0101010;
    source.tasks = {t};
    ASSERT_EQ(import(int(TObjectKind::Task)).imported, 1);
    auto prompts = all<TEventPrompt>();
    ASSERT_EQ(prompts.size(), 1u);
    // A recurring task becomes a reminder whose rule keeps the weekday mask. It has no final date,
    // so it still recurs in June.
    EXPECT_EQ(prompts[0]->rule.ruleType, rtWeekly);
    EXPECT_EQ(prompts[0]->rule.rrweekPattern, 0b0101010);
    EXPECT_DOUBLE_EQ(prompts[0]->rule.rrRfinalDate, 0); // not the first due date
    EXPECT_GT(prompts[0]->NextOccurrence(day(2026, 6, 1)), 0);
}

// One row of the recurrence table: a label, the store's pattern and the rule expected from it.
struct RuleCase {
    const char *what;
    PimRecurrence pattern;
    TRecurrenceRule expected;
};

class RecurrenceMapping : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RecurrenceMapping, GivesTheRule)
{
    const RuleCase &c = GetParam();
    // Every row maps from a start of 9 March 2026. The yearly row without a day of month takes its
    // day, 9, from there.
    const TRecurrenceRule r = MapRecurrence(c.pattern, 0, day(2026, 3, 9));
    EXPECT_EQ(int(r.ruleType), int(c.expected.ruleType)) << c.what;
    EXPECT_EQ(r.rrInterval, c.expected.rrInterval) << c.what;
    EXPECT_EQ(r.rrIM, c.expected.rrIM) << c.what;
    EXPECT_EQ(r.rrweekPattern, c.expected.rrweekPattern) << c.what;
    EXPECT_EQ(r.rrweekNo, c.expected.rrweekNo) << c.what;
    EXPECT_EQ(r.rrmonthPattern, c.expected.rrmonthPattern) << c.what;
    EXPECT_EQ(r.rrRCM, c.expected.rrRCM) << c.what;
    EXPECT_EQ(r.rrRCD, c.expected.rrRCD) << c.what;
}

namespace {
// Builds a store pattern; fields left out stay 0.
PimRecurrence pat(int type, int interval, int mask = 0, int dom = 0, int month = 0, int instance = 0)
{
    PimRecurrence p;
    p.RecurrenceType = type;
    p.Interval = interval;
    p.DayOfWeekMask = mask;
    p.DayOfMonth = dom;
    p.MonthOfYear = month;
    p.Instance = instance;
    return p;
}
// Builds an expected rule; fields left out stay 0, and all of them are compared.
TRecurrenceRule rule(uint8_t type, uint16_t interval = 0, uint8_t im = 0, uint8_t week = 0,
                     uint8_t weekNo = 0, uint16_t months = 0, uint8_t rcm = 0, uint8_t rcd = 0)
{
    TRecurrenceRule r;
    r.ruleType = type;
    r.rrInterval = interval;
    r.rrIM = im;
    r.rrweekPattern = week;
    r.rrweekNo = weekNo;
    r.rrmonthPattern = months;
    r.rrRCM = rcm;
    r.rrRCD = rcd;
    return r;
}
} // namespace

// Monthly patterns give a month pattern of 0x0FFF, all twelve month bits set. A yearly pattern by
// week sets only its month's bit, so March, month 3, gives 1 << 2. The Instance value becomes the
// week number, and type 4 maps to no rule.
INSTANTIATE_TEST_SUITE_P(
    StoreTypes, RecurrenceMapping,
    ::testing::Values(
        RuleCase{"daily every 3 days", pat(0, 3), rule(rtEveryN, 3, imDays)},
        RuleCase{"weekly keeps its weekdays", pat(1, 1, 0b0010100), rule(rtWeekly, 0, 0, 0b0010100)},
        RuleCase{"every 2 weeks", pat(1, 2, 0b10), rule(rtEveryN, 2, imWeeks, 0b10)},
        RuleCase{"monthly", pat(2, 1, 0, 9), rule(rtMonthly, 0, 0, 0, 0, 0x0FFF)},
        RuleCase{"every 3 months", pat(2, 3, 0, 9), rule(rtEveryN, 3, imMonths, 0, 0, 0x0FFF)},
        RuleCase{"monthly on the second Tuesday", pat(3, 1, 1 << 2, 0, 0, 2),
                 rule(rtYearlyByWeek, 0, 0, 1 << 2, 2, 0x0FFF)},
        RuleCase{"yearly on 14 March", pat(5, 12, 0, 14, 3), rule(rtYearlyByDate, 0, 0, 0, 0, 0, 3, 14)},
        RuleCase{"yearly without a day takes the start's", pat(5, 12, 0, 0, 7),
                 rule(rtYearlyByDate, 0, 0, 0, 0, 0, 7, 9)},
        RuleCase{"second Tuesday of March", pat(6, 12, 1 << 2, 0, 3, 2),
                 rule(rtYearlyByWeek, 0, 0, 1 << 2, 2, 1 << 2)},
        RuleCase{"unknown type", pat(4, 1), rule(rtNone)}));

TEST(PimDates, FromTheYear4501TheyMeanNone)
{
    // Every date from 1 January 4501 on reads as 0, and the day before it is kept unchanged.
    EXPECT_DOUBLE_EQ(PimDate(DayCount::encodeDate(4501, 1, 1)), 0);
    EXPECT_DOUBLE_EQ(PimDate(DayCount::encodeDate(4600, 5, 1)), 0);
    EXPECT_DOUBLE_EQ(PimDate(DayCount::encodeDate(4500, 12, 31)), DayCount::encodeDate(4500, 12, 31));
}

TEST_F(PimImportTest, NothingWithoutContainerOrStore)
{
    struct Closed : MemoryPimSource {
        // The source refuses logon and sets the error text, which the result passes on while
        // nothing is imported.
        bool Logon(QString *e) override
        {
            *e = "closed";
            return false;
        }
    } closed;
    closed.notes = {{"x"}};
    const auto r = ImportFromPim(*scene, closed, root(), int(TObjectKind::Note), 1, 1);
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.error, "closed");
    EXPECT_TRUE(all<TNote>().empty());
}

TEST_F(PimImportTest, DesktopSourceReadsTheFilesTheUserPicked)
{
    QTemporaryDir dir;
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return dir.filePath(name);
    };
    // A vCard with one email gives one contact with a single 'i' entry.
    const QString vcf = write("people.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\n"
                                            "EMAIL:ann@x.org\nEND:VCARD\n");
    // A to-do with a monthly RRULE becomes a reminder with a monthly rule, and the journal entry
    // becomes the one note.
    const QString ics = write("cal.ics",
                              "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTODO\nUID:1\nSUMMARY:Pay rent\n"
                              "DTSTART:20260301T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=1\nEND:VTODO\n"
                              "BEGIN:VJOURNAL\nUID:2\nDESCRIPTION:remember\nEND:VJOURNAL\nEND:VCALENDAR\n");
    const QString other = write("notes.txt", "hello");
    DesktopPimSource desktop({vcf, ics, other});
    EXPECT_EQ(ImportFromPim(*scene, desktop, root(), int(TObjectKind::Contact), 1, 1).imported, 1);
    EXPECT_EQ(ImportFromPim(*scene, desktop, root(), int(TObjectKind::Task), 1, 1).imported, 1);
    EXPECT_EQ(ImportFromPim(*scene, desktop, root(), int(TObjectKind::Note), 1, 1).imported, 1);
    auto contacts = all<TContact>();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]->contacts, "iann@x.org");
    auto prompts = all<TEventPrompt>();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]->rule.ruleType, rtMonthly);
    EXPECT_EQ(prompts[0]->GetName(), "Pay rent");

    // With only a file of another type, a note import reports an error.
    DesktopPimSource none({other});
    const auto r = ImportFromPim(*scene, none, root(), int(TObjectKind::Note), 1, 1);
    EXPECT_FALSE(r.error.isEmpty());
}
