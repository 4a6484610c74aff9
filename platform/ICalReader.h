#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The parts of iCalendar files (.ics, read through libical) that the import of
// appointments, tasks and notes uses. Times are local; a date without a time
// is local midnight.
namespace ICal {

struct Attendee {
    QString name; // CN, else the address without "mailto:"
    enum Role { Required, Optional, Other } role = Required;
};

struct Recurrence {
    enum Freq { None, Daily, Weekly, Monthly, Yearly } freq = None;
    int interval = 1;
    int weekdayMask = 0; // bit 0 Sunday ... bit 6 Saturday
    int position = 0;    // the Nth weekday (BYDAY=2TU or BYSETPOS); -1 last; 0 none
    int month = 0;       // BYMONTH, 1..12
    int monthDay = 0;    // BYMONTHDAY
    QDateTime until;     // invalid: open-ended
};

struct Alarm {
    bool set = false;
    int minutesBefore = 0; // relative to the start
    QDateTime at;          // an absolute alarm time, when the file gives one
};

struct Event {
    QDateTime start;
    QString summary, description;
    std::vector<Attendee> attendees;
    Alarm alarm;
};

struct Todo {
    QDateTime start, due; // invalid: none
    QString summary, description;
    Recurrence rule;
    Alarm alarm;
};

struct Journal {
    QString summary, description;
};

struct Calendar {
    std::vector<Event> events;
    std::vector<Todo> todos;
    std::vector<Journal> journals;
    int failed = 0; // components that could not be read (e.g. an event without a start)
};

// False (with error) when the text is no iCalendar data at all.
bool Parse(const QByteArray &bytes, Calendar *out, QString *error);
bool ReadFile(const QString &path, Calendar *out, QString *error);

} // namespace ICal
