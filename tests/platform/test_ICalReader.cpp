/*
 * Parses one shared iCalendar text and checks what ICal::Parse puts into a Calendar: events,
 * to-dos and journals, unescaped text, attendees, recurrence rules and alarms. A component that
 * cannot be used, like the event with no DTSTART, is counted in failed and does not stop the
 * parse. For input that is not calendar data, and for a missing file passed to ReadFile, the calls
 * return false.
 */
#include "platform/ICalReader.h"

#include <gtest/gtest.h>

namespace {

// Lines end in CRLF, as the format requires. "\\," and "\\n" are the format's escapes, which are
// read back as a comma and a line break.
const QByteArray kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:1\r\nDTSTART:20260310T090000\r\nSUMMARY:Planning\\, Q2\r\n"
    "DESCRIPTION:Line one\\nLine two\r\n"
    "ATTENDEE;CN=Ann;ROLE=REQ-PARTICIPANT:mailto:ann@example.org\r\n"
    "ATTENDEE;ROLE=OPT-PARTICIPANT:mailto:bob@example.org\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2\r\nSUMMARY:no start\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:3\r\nDTSTART;VALUE=DATE:20260301\r\nDUE;VALUE=DATE:20260305\r\n"
    "SUMMARY:Report\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2TU\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:4\r\nSUMMARY:Weekly\r\nDTSTART:20260302T080000\r\n"
    "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE,FR;UNTIL=20261231T000000Z\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20260302T074500\r\nEND:VALARM\r\n"
    "END:VTODO\r\n"
    "BEGIN:VJOURNAL\r\nUID:5\r\nDESCRIPTION:A note\r\nEND:VJOURNAL\r\n"
    "END:VCALENDAR\r\n";

} // namespace

TEST(ICalReader, EventsWithAttendeesAndRelativeAlarm)
{
    ICal::Calendar cal;
    QString error;
    ASSERT_TRUE(ICal::Parse(kCalendar, &cal, &error)) << qPrintable(error);
    // The event without a start is dropped, so only one of the two VEVENT blocks remains.
    ASSERT_EQ(cal.events.size(), 1u);
    EXPECT_EQ(cal.failed, 1); // the event without a start
    const ICal::Event &e = cal.events[0];
    EXPECT_EQ(e.start, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    EXPECT_EQ(e.summary, "Planning, Q2");
    EXPECT_EQ(e.description, "Line one\nLine two");
    ASSERT_EQ(e.attendees.size(), 2u);
    EXPECT_EQ(e.attendees[0].name, "Ann");
    EXPECT_EQ(e.attendees[0].role, ICal::Attendee::Required);
    // With no CN parameter, the name falls back to the address after the mailto: prefix.
    EXPECT_EQ(e.attendees[1].name, "bob@example.org");
    EXPECT_EQ(e.attendees[1].role, ICal::Attendee::Optional);
    EXPECT_TRUE(e.alarm.set);
    // TRIGGER:-PT15M is a duration of 15 minutes before the start, so it is stored as
    // minutesBefore = 15.
    EXPECT_EQ(e.alarm.minutesBefore, 15);
}

TEST(ICalReader, TodosWithRulesAndNotes)
{
    ICal::Calendar cal;
    // The error output may be null.
    ASSERT_TRUE(ICal::Parse(kCalendar, &cal, nullptr));
    ASSERT_EQ(cal.todos.size(), 2u);
    const ICal::Todo &yearly = cal.todos[0];
    // DUE;VALUE=DATE holds only a date, which is read as midnight of that day.
    EXPECT_EQ(yearly.due, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(yearly.rule.freq, ICal::Recurrence::Yearly);
    EXPECT_EQ(yearly.rule.month, 3);
    EXPECT_EQ(yearly.rule.position, 2);
    // Bits are numbered with Monday as bit 1, so TU is bit 2. The 2 in BYDAY=2TU becomes position
    // 2, the second Tuesday.
    EXPECT_EQ(yearly.rule.weekdayMask, 1 << 2); // Tuesday
    EXPECT_FALSE(yearly.alarm.set);

    const ICal::Todo &weekly = cal.todos[1];
    EXPECT_EQ(weekly.rule.freq, ICal::Recurrence::Weekly);
    EXPECT_EQ(weekly.rule.interval, 1);
    EXPECT_EQ(weekly.rule.weekdayMask, (1 << 1) | (1 << 3) | (1 << 5));
    EXPECT_TRUE(weekly.rule.until.isValid());
    EXPECT_TRUE(weekly.alarm.set);
    // An absolute TRIGGER with VALUE=DATE-TIME sets alarm.at instead of a relative offset.
    EXPECT_EQ(weekly.alarm.at, QDateTime(QDate(2026, 3, 2), QTime(7, 45)));

    ASSERT_EQ(cal.journals.size(), 1u);
    EXPECT_EQ(cal.journals[0].description, "A note");
}

TEST(ICalReader, NotCalendarData)
{
    ICal::Calendar cal;
    QString error;
    EXPECT_FALSE(ICal::Parse("hello", &cal, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ICal::ReadFile("/nonexistent.ics", &cal, &error));
}
