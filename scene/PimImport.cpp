/*
 * Imports the records of a personal-information source into the scene as contacts, notes,
 * meetings, tasks and repeating prompts. The source is logged on first; DesktopPimSource does this
 * by parsing vCard and iCalendar files into the same vectors that MemoryPimSource serves by index.
 * ImportFromPim then runs an Importer inside a batch update. The Importer reads each record,
 * places a new object at the given cell of the container, fills it through PimDate,
 * PimContactEntries and MapRecurrence, and counts it as imported or failed. The source is logged
 * off at the end.
 */
#include "scene/PimImport.h"

#include "foundation/DayCount.h"
#include "platform/ICalReader.h"
#include "platform/VCardReader.h"
#include "scene/CommaText.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

using namespace Repetition;

// ---------------------------------------------------------------- the mapping

double PimDate(double dayCount)
{
    // A function-local static computed once. Day counts from 1 January 4501 on, infinities and NaN
    // all mean no date and become 0.
    static const double kNone = DayCount::encodeDate(4501, 1, 1);
    return dayCount >= kNone || !std::isfinite(dayCount) ? 0 : dayCount;
}

QString PimContactEntries(const PimContact &c)
{
    // Fixed order. Empty fields are left out, and both the home and primary phones get letter a.
    // Example: with only Email1 "x" and the mobile "y" set, the items are ix and by.
    const std::pair<QChar, const QString *> entries[] = {
        {u'i', &c.Email1Address},          {u'i', &c.Email2Address},
        {u'i', &c.Email3Address},          {u'n', &c.FTPSite},
        {u'm', &c.WebPage},                {u'a', &c.HomeTelephoneNumber},
        {u'd', &c.HomeFaxNumber},          {u'b', &c.MobileTelephoneNumber},
        {u'a', &c.PrimaryTelephoneNumber}, {u'c', &c.BusinessTelephoneNumber}};
    QStringList items;
    for (const auto &[letter, value] : entries)
        if (!value->isEmpty())
            items << QString(letter) + *value;
    return CommaText::encode(items);
}

TRecurrenceRule MapRecurrence(const PimRecurrence &p, double dueDate, double initialStart)
{
    Q_UNUSED(dueDate);
    TRecurrenceRule r;
    // The rule ends where the pattern ends; the due date is only the current
    // occurrence's, and ending there would stop the repetition at once.
    r.rrRfinalDate = PimDate(p.PatternEndDate);
    r.rrweekPattern = uint8_t(p.DayOfWeekMask & kWeekBits);
    const bool several = p.Interval > 1;
    // The interval is clamped to fit the 16-bit field, and the rule type set before is replaced by
    // every-N.
    auto everyN = [&](uint8_t measure) {
        r.ruleType = rtEveryN;
        r.rrInterval = uint16_t(std::min(p.Interval, 65535));
        r.rrIM = measure;
    };
    switch (p.RecurrenceType) {
    case 0: // daily
        r.ruleType = rtDaily;
        // Any nonzero interval, even 1, becomes every N days; 0 keeps the plain daily rule.
        if (p.Interval != 0)
            everyN(imDays);
        break;
    case 1: // weekly: every week keeps its weekdays
        r.ruleType = rtWeekly;
        // An interval of 1 keeps the weekday pattern as a plain weekly rule.
        if (several)
            everyN(imWeeks);
        break;
    case 2: // monthly on a day of the month
        r.ruleType = rtMonthly;
        r.rrmonthPattern = kMonthBits;
        if (several)
            everyN(imMonths);
        break;
    case 3: // monthly on the Nth weekday
        // Every N months drops the week number; with interval 1, the Nth weekday of every month
        // becomes a by-week rule with all month bits set.
        if (several) {
            everyN(imMonths);
        } else {
            r.ruleType = rtYearlyByWeek;
            r.rrmonthPattern = kMonthBits;
            r.rrweekNo = uint8_t(std::clamp(p.Instance, 0, int(kLastWeekOfMonth)));
        }
        break;
    case 5: { // yearly on a date
        r.ruleType = rtYearlyByDate;
        r.rrRCM = uint8_t(std::clamp(p.MonthOfYear, 1, 12));
        // A day of 0 or less falls back to the day of initialStart.
        const int day = p.DayOfMonth > 0 ? p.DayOfMonth : DayCount::decodeDate(initialStart).day;
        r.rrRCD = uint8_t(std::clamp(day, 1, 31));
        break;
    }
    case 6: // yearly on the Nth weekday of a month
        r.ruleType = rtYearlyByWeek;
        // One month bit: March, month 3, gives 1 << 2.
        r.rrmonthPattern = uint16_t(1u << (std::clamp(p.MonthOfYear, 1, 12) - 1));
        r.rrweekNo = uint8_t(std::clamp(p.Instance, 0, int(kLastWeekOfMonth)));
        break;
    // Type 4, the -1 of an iCalendar rule without frequency, and any other value give no
    // repetition.
    default: r.ruleType = rtNone; break;
    }
    return r;
}

// ---------------------------------------------------------------- sources

namespace {

template <class T> bool take(const std::vector<T> &v, const std::vector<int> &broken, int i, T *out)
{
    // An index out of range or listed as broken gives false and leaves *out as it was.
    if (i < 0 || i >= int(v.size()) || std::count(broken.begin(), broken.end(), i))
        return false;
    *out = v[size_t(i)];
    return true;
}

// An invalid time becomes 0, which the import treats as no date.
double dayCount(const QDateTime &dt) { return dt.isValid() ? DayCount::fromQDateTime(dt) : 0; }

PimContact fromVCard(const VCardContact &v)
{
    PimContact c;
    c.FirstName = v.firstName;
    c.LastName = v.lastName;
    c.MiddleName = v.middleName;
    // The formatted name stands in only when both name parts are empty.
    if (c.FirstName.isEmpty() && c.LastName.isEmpty())
        c.FirstName = v.formattedName;
    c.BirthDay = v.birthday.isValid() ? DayCount::fromQDate(v.birthday) : 0;
    c.Email1Address = v.emails.value(0);
    c.Email2Address = v.emails.value(1);
    c.Email3Address = v.emails.value(2);
    c.FTPSite = v.ftpSite;
    c.WebPage = v.webPage;
    c.HomeTelephoneNumber = v.homePhone;
    c.HomeFaxNumber = v.homeFax;
    c.Gender = v.gender;
    c.Title = v.prefix;
    c.MobileTelephoneNumber = v.mobilePhone;
    c.PrimaryTelephoneNumber = v.primaryPhone;
    c.BusinessTelephoneNumber = v.businessPhone;
    return c;
}

PimAppointment fromEvent(const ICal::Event &e)
{
    PimAppointment a;
    a.Start = dayCount(e.start);
    QStringList required, optional;
    // Every attendee goes into the recipient names; only those with the required or optional role
    // also go into the joined lists.
    for (const ICal::Attendee &at : e.attendees) {
        a.RecipientNames << at.name;
        if (at.role == ICal::Attendee::Required)
            required << at.name;
        else if (at.role == ICal::Attendee::Optional)
            optional << at.name;
    }
    a.RequiredAttendees = required.join(QStringLiteral("; "));
    a.OptionalAttendees = optional.join(QStringLiteral("; "));
    a.Subject = e.summary;
    a.Body = e.description;
    a.ReminderSet = e.alarm.set;
    a.ReminderMinutesBeforeStart = e.alarm.minutesBefore;
    return a;
}

PimRecurrence fromRule(const ICal::Recurrence &r, const QDateTime &start)
{
    PimRecurrence p;
    p.Interval = r.interval;
    p.DayOfWeekMask = r.weekdayMask;
    // A negative position, counted from the end, becomes 5, which MapRecurrence clamps into 0 to
    // kLastWeekOfMonth.
    p.Instance = r.position < 0 ? 5 : r.position;
    const QDate s = start.date();
    p.MonthOfYear = r.month ? r.month : (s.isValid() ? s.month() : 1);
    p.DayOfMonth = r.monthDay > 0 ? r.monthDay : (s.isValid() ? s.day() : 0);
    p.PatternEndDate = dayCount(r.until);
    if (p.DayOfWeekMask == 0 && s.isValid())
        p.DayOfWeekMask = 1 << (s.dayOfWeek() % 7); // Qt: Monday 1 .. Sunday 7
    switch (r.freq) {
    case ICal::Recurrence::Daily: p.RecurrenceType = 0; break;
    case ICal::Recurrence::Weekly: p.RecurrenceType = 1; break;
    // Any position set, positive or negative, selects the Nth-weekday type.
    case ICal::Recurrence::Monthly: p.RecurrenceType = r.position ? 3 : 2; break;
    case ICal::Recurrence::Yearly:
        p.RecurrenceType = r.position ? 6 : 5;
        // Yearly rules always repeat every year, so the interval is reset to 1.
        p.Interval = 1;
        break;
    case ICal::Recurrence::None: p.RecurrenceType = -1; break;
    }
    return p;
}

PimTask fromTodo(const ICal::Todo &t)
{
    PimTask k;
    k.DueDate = dayCount(t.due);
    k.StartDate = dayCount(t.start);
    k.IsRecurring = t.rule.freq != ICal::Recurrence::None;
    if (k.IsRecurring)
        k.Pattern = fromRule(t.rule, t.start.isValid() ? t.start : t.due);
    k.Subject = t.summary;
    k.Body = t.description;
    // A reminder counts only when the alarm is set and has a valid time.
    k.ReminderSet = t.alarm.set && t.alarm.at.isValid();
    k.ReminderTime = dayCount(t.alarm.at);
    return k;
}

PimNote fromJournal(const ICal::Journal &j)
{
    PimNote n;
    // CRLF separates the summary and the description only when both are present.
    n.Body = j.summary.isEmpty() || j.description.isEmpty()
                 ? j.summary + j.description
                 : j.summary + QStringLiteral("\r\n") + j.description;
    return n;
}

} // namespace

int MemoryPimSource::Count(PimFolder folder) const
{
    switch (folder) {
    case PimFolder::Contacts: return int(contacts.size());
    case PimFolder::Notes: return int(notes.size());
    case PimFolder::Calendar: return int(appointments.size());
    case PimFolder::Tasks: return int(tasks.size());
    }
    return 0;
}

bool MemoryPimSource::Contact(int i, PimContact *o) { return take(contacts, brokenContacts, i, o); }
bool MemoryPimSource::Note(int i, PimNote *o) { return take(notes, brokenNotes, i, o); }
bool MemoryPimSource::Appointment(int i, PimAppointment *o)
{
    return take(appointments, brokenAppointments, i, o);
}
bool MemoryPimSource::Task(int i, PimTask *o) { return take(tasks, brokenTasks, i, o); }

bool DesktopPimSource::Logon(QString *error)
{
    // Earlier results are cleared, so each logon holds only the files read this time.
    contacts.clear();
    notes.clear();
    appointments.clear();
    tasks.clear();
    m_unreadable = 0;
    QStringList problems;
    int read = 0;
    // Each file is judged by its suffix, ignoring case. An unreadable or unknown file adds a
    // problem line and does not count as read; records that failed inside a read file add to
    // m_unreadable.
    for (const QString &file : m_files) {
        const QString ext = QFileInfo(file).suffix().toLower();
        QString why;
        if (ext == QLatin1String("vcf") || ext == QLatin1String("vcard")) {
            VCardReader::Result r;
            if (!VCardReader::ReadFile(file, &r, &why)) {
                problems << QFileInfo(file).fileName() + ": " + why;
                continue;
            }
            for (const VCardContact &v : r.contacts)
                contacts.push_back(fromVCard(v));
            m_unreadable += r.failed;
        } else if (ext == QLatin1String("ics") || ext == QLatin1String("ical")) {
            ICal::Calendar cal;
            if (!ICal::ReadFile(file, &cal, &why)) {
                problems << QFileInfo(file).fileName() + ": " + why;
                continue;
            }
            for (const ICal::Event &e : cal.events)
                appointments.push_back(fromEvent(e));
            for (const ICal::Todo &t : cal.todos)
                tasks.push_back(fromTodo(t));
            for (const ICal::Journal &j : cal.journals)
                notes.push_back(fromJournal(j));
            m_unreadable += cal.failed;
        } else {
            problems << QFileInfo(file).fileName() + ": not a vCard or iCalendar file";
            continue;
        }
        ++read;
    }
    // The error is written only when no file was read: with no files at all it says none was
    // chosen, otherwise it lists the problems one per line.
    if (read == 0 && error)
        *error = problems.isEmpty() ? QStringLiteral("no file chosen") : problems.join('\n');
    return read > 0;
}

// ---------------------------------------------------------------- the import

namespace {

class Importer {
public:
    Importer(TScene &scene, IPimSource &source, TContainerObject *c, double x, double y)
        : m_scene(scene), m_source(source), m_container(c), m_x(x), m_y(y)
    {
    }

    void contacts()
    {
        PimContact c;
        for (int i = 0; i < m_source.Count(PimFolder::Contacts); ++i) {
            if (!read(m_source.Contact(i, &c)))
                continue;
            auto *o = add<TContact>(std::make_unique<TContact>(m_scene));
            if (!o)
                continue;
            // The names are assigned directly, not through SetName, so TContainerObject::SetName
            // is not run for imported contacts.
            o->firstname = c.FirstName;
            o->lastname = c.LastName;
            o->middlename = c.MiddleName;
            o->birthdate = PimDate(c.BirthDay);
            o->contacts = PimContactEntries(c);
            // Gender 0 or 2 counts as male; SetMale is a contact override, so it also refreshes
            // the default icon.
            o->SetMale(c.Gender == 0 || c.Gender == 2);
            if (!c.Title.isEmpty())
                o->prefix = c.Title;
            done(*o);
        }
    }

    void notes()
    {
        PimNote n;
        for (int i = 0; i < m_source.Count(PimFolder::Notes); ++i) {
            if (!read(m_source.Note(i, &n)))
                continue;
            auto *o = add<TNote>(std::make_unique<TNote>(m_scene));
            if (!o)
                continue;
            o->SetMemoText(n.Body);
            done(*o);
        }
    }

    void appointments()
    {
        PimAppointment a;
        for (int i = 0; i < m_source.Count(PimFolder::Calendar); ++i) {
            if (!read(m_source.Appointment(i, &a)))
                continue;
            auto *o = add<TEventTask>(std::make_unique<TEventTask>(m_scene, TEventTask::Meeting));
            if (!o)
                continue;
            const double start = PimDate(a.Start);
            // Without a start date, SetStartRaw is not called; the end is cleared in either case.
            if (start != 0)
                o->SetStartRaw(start);
            o->SetEndRaw(0);
            // The memo lines are the label, each recipient, the required list, the optional list
            // and the body, joined by CRLF.
            QStringList memo{QStringLiteral("recipients: ")};
            memo << a.RecipientNames << a.RequiredAttendees << a.OptionalAttendees << a.Body;
            o->SetMemoText(memo.join(QStringLiteral("\r\n")));
            o->SetName(a.Subject);
            // Minutes become days: a 30-minute reminder sets RemindOn 30/1440, about 0.021 day,
            // before StartDate.
            o->RemindOn = a.ReminderSet ? o->StartDate - a.ReminderMinutesBeforeStart / 1440.0 : 0;
            done(*o);
        }
    }

    void tasks()
    {
        PimTask t;
        for (int i = 0; i < m_source.Count(PimFolder::Tasks); ++i) {
            if (!read(m_source.Task(i, &t)))
                continue;
            TEventObject *o = nullptr;
            if (t.IsRecurring) {
                // Failure counting is left to the null check below, so a task that cannot be
                // placed is counted once.
                auto *p = add<TEventPrompt>(std::make_unique<TEventPrompt>(m_scene), false);
                if (p) {
                    // Without a start date, the prompt's own StartDate supplies the fallback day
                    // for a yearly-on-date rule.
                    const double start = PimDate(t.StartDate) != 0 ? PimDate(t.StartDate) : p->StartDate;
                    p->rule = MapRecurrence(t.Pattern, PimDate(t.DueDate), start);
                }
                o = p;
            } else {
                o = add<TEventTask>(std::make_unique<TEventTask>(m_scene, TEventTask::Board), false);
            }
            if (!o) {
                ++m_result.failed;
                continue;
            }
            o->SetName(t.Subject);
            o->SetMemoText(t.Body);
            if (PimDate(t.StartDate) != 0)
                o->SetStartRaw(PimDate(t.StartDate));
            if (PimDate(t.DueDate) != 0)
                o->SetEndRaw(PimDate(t.DueDate));
            o->RemindOn = t.ReminderSet ? PimDate(t.ReminderTime) : 0;
            done(*o);
        }
    }

    PimImportResult result() const { return m_result; }

private:
    bool read(bool ok)
    {
        if (!ok)
            ++m_result.failed;
        return ok;
    }

    // Adds the object at the nearest free cell to (x, y); nullptr (counted as
    // failed) when there is no room. countFailure false: the caller counts.
    template <class T> T *add(std::unique_ptr<T> obj, bool countFailure = true)
    {
        TCreateArgs a;
        a.x = m_x;
        a.y = m_y;
        a.mode = TPlaceMode::ExactCell;
        a.parent = m_container;
        a.expanded = false;
        a.sizeX = a.sizeY = 3;
        T *o = static_cast<T *>(m_scene.AddObject(std::move(obj), a));
        if (!o && countFailure)
            ++m_result.failed;
        return o;
    }

    void done(TSceneObject &o)
    {
        // Each object is marked modified after its fields are filled, and only then counted as
        // imported.
        o.Changed(TChangeKind::Modified);
        ++m_result.imported;
    }

    TScene &m_scene;
    IPimSource &m_source;
    TContainerObject *m_container;
    double m_x, m_y;
    PimImportResult m_result;
};

} // namespace

PimImportResult ImportFromPim(TScene &scene, IPimSource &source, TContainerObject *container,
                              int kind, double x, double y)
{
    PimImportResult result;
    // A position of -1 in either coordinate ignores the given container and uses the scene's top
    // container.
    if (x == -1 || y == -1)
        container = scene.TopContainer();
    // Without a container, nothing is logged on and the empty result is returned.
    if (!container)
        return result;
    // A failed logon leaves its message in result.error and skips Logoff.
    if (!source.Logon(&result.error))
        return result;
    {
        // The batch and the importer live only in this block, so the batch ends before Logoff and
        // the repaint request.
        BatchUpdate batch(scene);
        Importer imp(scene, source, container, x, y);
        switch (TObjectKind(kind)) {
        case TObjectKind::Contact: imp.contacts(); break;
        case TObjectKind::Note: imp.notes(); break;
        // The task kind imports calendar appointments and tasks together; other kinds import
        // nothing but still log off.
        case TObjectKind::Task:
            imp.appointments();
            imp.tasks();
            break;
        default: break;
        }
        result = imp.result();
    }
    source.Logoff();
    if (scene.Hooks().view)
        scene.Hooks().view->RequestRepaint();
    return result;
}
