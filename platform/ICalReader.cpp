/*
 * Turns iCalendar bytes into Calendar records through libical. Parse drops a UTF-8 byte order
 * mark, rejects text with no "BEGIN:", and parses the rest into a component tree that a unique_ptr
 * with ComponentDeleter frees on every return. It then walks the VEVENT, VTODO and VJOURNAL
 * components with forEach, turning times into local QDateTime values with toLocal, alarms with
 * alarmOf and repeat rules with recurrenceOf. Events with no readable start and damaged events or
 * tasks only raise the failed count. ReadFile reads the whole file and hands the bytes to Parse.
 */
#include "platform/ICalReader.h"

#include <QFile>
#include <QTimeZone>
#include <libical/ical.h>
#include <memory>

namespace ICal {

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};

QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// The cases are tried in order: a null or invalid time gives an invalid QDateTime, a date alone
// gives local midnight, a UTC time is converted to local time, a time with a zone goes through
// seconds since the epoch, and anything else is taken as a floating wall-clock time.
QDateTime toLocal(const icaltimetype &t)
{
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return {};
    if (t.is_date)
        return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0));
    if (icaltime_is_utc(t))
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC)
            .toLocalTime();
    if (t.zone) {
        // The zone's wall-clock time becomes an absolute instant; fromSecsSinceEpoch then gives
        // that instant in local time.
        const time_t secs = icaltime_as_timet_with_zone(t, t.zone);
        return QDateTime::fromSecsSinceEpoch(qint64(secs));
    }
    // A floating time: the wall clock wherever the reader is.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

QDateTime propertyTime(icalcomponent *c, icalproperty_kind kind)
{
    icalproperty *p = icalcomponent_get_first_property(c, kind);
    if (!p)
        return {};
    // The component is passed along so that a TZID parameter on the property can be resolved while
    // reading the time.
    return toLocal(icalproperty_get_datetime_with_component(p, c));
}

QString propertyText(icalcomponent *c, icalproperty_kind kind)
{
    icalproperty *p = icalcomponent_get_first_property(c, kind);
    icalvalue *v = p ? icalproperty_get_value(p) : nullptr;
    // A missing property or value, and a null text, all give an empty string.
    return v ? text(icalvalue_get_text(v)) : QString(); // unescaped
}

// Either trigger form fills both minutesBefore and, when the start is known, at. An absolute
// trigger at 09:45 with a start at 10:00 gives secsTo 900, so 15 minutes; a relative trigger of
// -PT15M is -900 seconds, so minutesBefore is 15 and at is 09:45.
Alarm alarmOf(icalcomponent *c, const QDateTime &start)
{
    Alarm a;
    for (icalcomponent *al = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); al;
         al = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
        icalproperty *p = icalcomponent_get_first_property(al, ICAL_TRIGGER_PROPERTY);
        if (!p)
            continue;
        const icaltriggertype trig = icalproperty_get_trigger(p);
        if (!icaltime_is_null_time(trig.time)) {
            a.at = toLocal(trig.time);
            a.set = a.at.isValid();
            if (a.set && start.isValid())
                a.minutesBefore = int(a.at.secsTo(start) / 60);
        } else {
            a.minutesBefore = -icaldurationtype_as_int(trig.duration) / 60;
            a.set = true;
            if (start.isValid())
                a.at = start.addSecs(-qint64(a.minutesBefore) * 60);
        }
        // Alarms without a TRIGGER, or with an absolute time that does not convert, are passed
        // over and the loop tries the next one.
        if (a.set)
            break; // the first alarm counts
    }
    return a;
}

// Only the first RRULE is read; a component without one gives freq None.
Recurrence recurrenceOf(icalcomponent *c)
{
    Recurrence r;
    icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
    if (!p)
        return r;
    const icalrecurrencetype rule = icalproperty_get_rrule(p);
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE: r.freq = Recurrence::Daily; break;
    case ICAL_WEEKLY_RECURRENCE: r.freq = Recurrence::Weekly; break;
    case ICAL_MONTHLY_RECURRENCE: r.freq = Recurrence::Monthly; break;
    case ICAL_YEARLY_RECURRENCE: r.freq = Recurrence::Yearly; break;
    default: return r; // hourly and finer: nothing the rules can hold
    }
    // An interval of 0 or less is taken as every period.
    r.interval = rule.interval > 0 ? rule.interval : 1;
    // The BYDAY list ends at the first ICAL_RECURRENCE_ARRAY_MAX entry. BYDAY=MO,WE gives weekdays
    // 2 and 4, so bits 1 and 3 and a mask of 10; BYDAY=2TU sets bit 2 and position 2. The first
    // entry with a position decides it.
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int wd = int(icalrecurrencetype_day_day_of_week(rule.by_day[i])); // 1 = Sunday
        if (wd >= 1 && wd <= 7)
            r.weekdayMask |= 1 << (wd - 1);
        const int pos = icalrecurrencetype_day_position(rule.by_day[i]);
        if (pos != 0 && r.position == 0)
            r.position = pos;
    }
    // BYSETPOS is used only when no BYDAY entry carried a position.
    if (r.position == 0 && rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX)
        r.position = rule.by_set_pos[0];
    // Only the first BYMONTH and the first BYMONTHDAY entry are kept.
    if (rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX)
        r.month = icalrecurrencetype_month_month(rule.by_month[0]);
    if (rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX)
        r.monthDay = rule.by_month_day[0];
    if (!icaltime_is_null_time(rule.until))
        r.until = toLocal(rule.until);
    return r;
}

// The root may itself be the wanted component (a bare VEVENT) or a container; in the second case
// only its direct children of that kind are visited.
template <class F> void forEach(icalcomponent *root, icalcomponent_kind kind, F f)
{
    if (icalcomponent_isa(root) == kind) {
        f(root);
        return;
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root, kind); c;
         c = icalcomponent_get_next_component(root, kind))
        f(c);
}

// A component the parser could not read carries X-LIC-ERROR properties.
bool damaged(icalcomponent *c)
{
    // An error mark alone does not drop a component: one that still has a summary or a description
    // is kept.
    return icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY) != nullptr &&
           !icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY) &&
           !icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY);
}

} // namespace

bool Parse(const QByteArray &bytes, Calendar *out, QString *error)
{
    *out = Calendar();
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Cheap check so plain text is refused before libical sees it.
    if (!data.contains("BEGIN:")) {
        if (error)
            *error = QStringLiteral("not iCalendar data");
        return false;
    }
    std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(data.constData()));
    if (!root) {
        if (error)
            *error = QStringLiteral("the iCalendar data cannot be read");
        return false;
    }
    // An event needs a valid DTSTART; a task below does not.
    forEach(root.get(), ICAL_VEVENT_COMPONENT, [&](icalcomponent *c) {
        Event e;
        e.start = propertyTime(c, ICAL_DTSTART_PROPERTY);
        if (!e.start.isValid() || damaged(c)) {
            ++out->failed;
            return;
        }
        e.summary = propertyText(c, ICAL_SUMMARY_PROPERTY);
        e.description = propertyText(c, ICAL_DESCRIPTION_PROPERTY);
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
            Attendee a;
            icalparameter *cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
            // The CN parameter wins, else the attendee's address; 7 is the length of "mailto:",
            // matched in any case.
            a.name = cn ? text(icalparameter_get_cn(cn)) : text(icalproperty_get_attendee(p));
            if (a.name.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                a.name = a.name.mid(7);
            // Without a ROLE parameter the attendee stays Required; roles other than optional or
            // required participant become Other.
            if (icalparameter *role = icalproperty_get_first_parameter(p, ICAL_ROLE_PARAMETER)) {
                const icalparameter_role v = icalparameter_get_role(role);
                a.role = v == ICAL_ROLE_OPTPARTICIPANT ? Attendee::Optional
                         : v == ICAL_ROLE_REQPARTICIPANT ? Attendee::Required
                                                         : Attendee::Other;
            }
            e.attendees.push_back(a);
        }
        e.alarm = alarmOf(c, e.start);
        out->events.push_back(std::move(e));
    });
    forEach(root.get(), ICAL_VTODO_COMPONENT, [&](icalcomponent *c) {
        if (damaged(c)) {
            ++out->failed;
            return;
        }
        Todo t;
        t.start = propertyTime(c, ICAL_DTSTART_PROPERTY);
        t.due = propertyTime(c, ICAL_DUE_PROPERTY);
        t.summary = propertyText(c, ICAL_SUMMARY_PROPERTY);
        t.description = propertyText(c, ICAL_DESCRIPTION_PROPERTY);
        t.rule = recurrenceOf(c);
        // A task's relative alarm is measured from its start, or from its due time when it has no
        // start.
        t.alarm = alarmOf(c, t.start.isValid() ? t.start : t.due);
        out->todos.push_back(std::move(t));
    });
    // Journals are never counted as failed; they carry text only.
    forEach(root.get(), ICAL_VJOURNAL_COMPONENT, [&](icalcomponent *c) {
        Journal j;
        j.summary = propertyText(c, ICAL_SUMMARY_PROPERTY);
        j.description = propertyText(c, ICAL_DESCRIPTION_PROPERTY);
        out->journals.push_back(std::move(j));
    });
    return true;
}

bool ReadFile(const QString &path, Calendar *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // A file that opens but holds no iCalendar data fails in Parse with its error text.
    return Parse(f.readAll(), out, error);
}

} // namespace ICal
