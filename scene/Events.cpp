/*
 * Implements dated items and their reminder state. TEventObject holds the start, the optional end,
 * the final date and the marks of reminders already given. Its setters snap dragged dates to the
 * timeline, shift the end along with the start and reset the marks against the scene clock.
 * TRepeatedEvent adds a recurrence rule and hands every date question to the Repetition functions
 * through a Schedule snapshot. Both classes read and write the same fields through a comma-text
 * record and through XML attributes, each calling its base class first. The final classes create
 * themselves through FinishCreate and post only their own record through SendRecord.
 */
#include "Events.h"
#include "foundation/Utils.h"

#include "foundation/DayCount.h"
#include "platform/SoundPlayer.h"
#include "scene/LinkPaths.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/XmlAttributes.h"

#include <QFileInfo>

namespace {

// The repetition mark at the end of a repeating event's date (the ellipsis).
const QChar kRepetitionMark(0x2026);

// Returns -1, 0 or 1. For example, signOf(-2.5) is 0 - 1 = -1, and signOf(0) is 0.
int signOf(double v) { return (v > 0) - (v < 0); }

// Everything of a record that TEventObject reads, converted before any of it is applied.
struct EventRecord {
    QString more;
    TColor barColor;
    double start, end, finalDate;
    uint8_t dowf;
    bool celebrate, important;
    QString soundPath;
    double remindOn;
    bool visible;

    explicit EventRecord(const NameValueRecord &r)
        : more(r.text("more"))
        , barColor(r.color("barcolor"))
        , start(r.date("start_date", QString(), 0))
        , end(r.date("end_date", QString(), 0))
        , finalDate(r.date("final_date", QString(), 0))
        , dowf(uint8_t(r.integer("dowf")))
        , celebrate(r.boolean("celebrate"))
        , important(r.boolean("important"))
        , soundPath(r.text("soundpath"))
        , remindOn(r.date("remind_date", QString(), 0))
        , visible(r.boolean("visible_ontimeline"))
    {
    }
};

// Rule fields are kept as wide integers, not yet narrowed, so that TRepeatedEvent::LoadFromStrings
// can range-check the type and measure before casting them.
struct RuleRecord {
    int64_t type;
    double time, finalDate;
    int64_t weekPattern, weekNo, monthPattern, month, day, interval, measure;

    explicit RuleRecord(const NameValueRecord &r)
        : type(r.integer("rtype"))
        , time(r.date("rtime", QString(), 0))
        , finalDate(r.date("r_final_date", QString(), 0))
        , weekPattern(r.integer("week_pattern"))
        , weekNo(r.integer("week_nr"))
        , monthPattern(r.integer("month_pattern"))
        , month(r.integer("custom_month"))
        , day(r.integer("custom_day"))
        , interval(r.integer("interval"))
        , measure(r.integer("int_measure"))
    {
    }
};

} // namespace

// The qualified call reaches TSceneObject's own PostToServer directly, skipping any override that
// lies between it and the final class.
bool SendRecord(TSceneObject &o, TServerOp op, bool withoutChildren)
{
    // The base fills the record and sends it: one message, the object's own.
    return o.TSceneObject::PostToServer(op, withoutChildren);
}

// ---------------- TEventObject ----------------

TEventObject::TEventObject(TScene &scene)
    : TNotedObject(scene)
{
    // Dates count days, so a new event starts one hour from now.
    StartDate = Now() + 1.0 / 24;
    SoundFilePath = RecordHooks().settings->DefaultReminderSoundPath();
}

// Every "now" in this file comes from the scene's clock hook, not from the system clock.
double TEventObject::Now() const { return OwnerScene().Hooks().clock->Now(); }

// The argument is ignored; a plain event always shows its start.
double TEventObject::NextDate(double) const { return StartDate; }

// Only the start and end are filled; the rule and final date keep their defaults. A date of 0
// means the current moment.
bool TEventObject::IsPast(double date) const
{
    Repetition::Schedule s;
    s.start = StartDate;
    s.end = EndDate;
    return Repetition::IsPast(s, date != 0 ? date : Now());
}

// With now = 100: a new start of 105 clears all three marks. Moving from 105 to 98 takes the
// second branch, which marks the earlier reminder as given. Moving from 95 to 98 touches nothing.
void TEventObject::UpdateStartMarks(double newStart)
{
    const double now = Now();
    if (newStart > now) {
        RemindedEarlier = false;
        RemindedOnStart = false;
        RemindedOccurrence = 0; // the marks start afresh with the new start
    } else if (StartDate > now) {
        // Moved into the past: only the start reminder is still to fire.
        RemindedEarlier = true;
        RemindedOnStart = false;
        RemindedOccurrence = 0;
    }
}

// The end mark is cleared only when the end crosses now. With now = 100, moving the end from 99
// (sign -1) to 101 (sign +1) clears it; moving it from 101 to 120 keeps it.
void TEventObject::UpdateEndMark(double newEnd)
{
    const double now = Now();
    if (signOf(newEnd - now) != signOf(EndDate - now))
        RemindedOnEnd = false;
}

// The first call compares against the old start. The second call runs with StartDate already equal
// to date, so it can only clear the marks again, and only when date lies in the future.
void TEventObject::SetStartRaw(double date)
{
    if (date != StartDate)
        UpdateStartMarks(date);
    StartDate = date;
    UpdateStartMarks(date);
}

// An end equal to the start means no end and is stored as 0. An unchanged value returns early,
// without limiting it again. Any other value is limited by the event's rule type (0 for plain
// events).
void TEventObject::SetEndRaw(double date)
{
    double value = (date == StartDate) ? 0 : date;
    if (value == EndDate)
        return;
    EndDate = Repetition::LimitEnd(EndLimitRule(), StartDate, value);
}

// The marks are judged against the unsnapped date. The end keeps the old duration: with an old
// start of 10, an old end of 12 and a snapped start of 15, the end becomes 15 - 10 + 12 = 17
// before limiting. An end of 0 stays 0.
void TEventObject::SetStart(int snapMode, double date)
{
    if (date != StartDate)
        UpdateStartMarks(date);
    const double snapped =
        Repetition::SnapDate(snapMode, date, RecordHooks().settings->TimelineScaleLevel());
    const double oldStart = StartDate;
    const double oldEnd = EndDate;
    // The start is stored first, so that the end is moved and limited against
    // the new start rather than the old one.
    SetStartRaw(snapped);
    if (oldEnd != 0)
        SetEndRaw(snapped - oldStart + oldEnd);
    // This runs after both dates are stored, so a yearly-by-week rule is derived from the final
    // start.
    StartMoved();
    Changed(TChangeKind::Modified);
}

// Snaps the end, then drops an end that lies before the start. With a start of 10 and a snapped
// end of 8, 8 is stored first and then replaced by 0.
void TEventObject::SetEnd(int snapMode, double date)
{
    if (date != EndDate)
        UpdateEndMark(date);
    SetEndRaw(Repetition::SnapDate(snapMode, date, RecordHooks().settings->TimelineScaleLevel()));
    if (EndDate != 0 && EndDate < StartDate)
        SetEndRaw(0);
    Changed(TChangeKind::Modified);
}

// Backslashes become slashes first. For example, "Sounds\a.wav" becomes "Sounds/a.wav" and is
// appended directly to ProgramFolder(), so that folder string must end in a separator. A missing
// file falls back to the bell in the data folder.
QString TEventObject::SoundFileToPlay() const
{
    const IRecordSettings &settings = *RecordHooks().settings;
    QString file;
    if (!SoundFilePath.isEmpty()) {
        const QString p = QString(SoundFilePath).replace(u'\\', u'/');
        // Stored sounds are relative to the program folder unless they name a
        // drive or an absolute path.
        file = (p.contains(u':') || p.startsWith(u'/')) ? p : settings.ProgramFolder() + p;
    }
    if (file.isEmpty() || !QFileInfo(file).isFile())
        file = settings.DataFolder() + QStringLiteral("Sounds/qBell.wav");
    return QFileInfo(file).isFile() ? file : QString();
}

// Nothing happens while the player is already busy, so a second reminder never cuts off the first.
void TEventObject::PlaySound() const
{
    ISoundPlayer &player = *RecordHooks().sound;
    if (player.isPlaying())
        return;
    const QString file = SoundFileToPlay();
    if (!file.isEmpty())
        player.play(file);
}

QString TEventObject::GetCaptionLine(int line, int listMode) const
{
    if (line == 0)
        return GetName();
    if (line != 1)
        return QString();
    const IRecordSettings &settings = *RecordHooks().settings;
    const double d = NextDate(0);
    const QString mark = ShowsRepetitionMark() ? QString(kRepetitionMark) : QString();
    // Mode 9 shows only the time, empty at midnight. It skips the d == 0 check, so an event
    // without a date shows just the mark.
    if (listMode == 9) {
        const bool midnight = DayCount::timePart(d) == 0;
        return (midnight ? QString() : settings.HourMinute(d)) + mark;
    }
    if (d == 0)
        return QString();
    // A date in another year, or any date in mode 6, gets the short date. Otherwise only day and
    // month are shown.
    const bool thisYear = DayCount::decodeDate(d).year == DayCount::decodeDate(Now()).year;
    const QString text = (!thisYear || listMode == 6) ? settings.ShortDate(d) : settings.DayMonth(d);
    return text + mark;
}

// A past caption is greyed: a half-and-half blend of the default text colour and the list colour.
TColor TEventObject::PastAwareColor(bool past) const
{
    const ISceneSettings &s = *OwnerScene().Hooks().settings;
    return past ? BlendColors(s.ColorListDefaultText(), s.ColorLists(), 0.5) : s.ColorListDefaultText();
}

TColor TEventObject::GetCaptionColor(int line, int listMode) const
{
    // An important name stays in the importance colour even when the event is past.
    if (line == 0 && EventImportant)
        return RecordHooks().settings->ColorListEventImportant();
    if (line == 0 || line == 1)
        return PastAwareColor(IsPast(0));
    return OwnerScene().Hooks().settings->ColorListDefaultText();
}

// The record carries no repetition, rough-time, reminded-mark or snooze fields, so those keep
// their current values.
void TEventObject::LoadFromStrings(const NameValueRecord &record)
{
    const EventRecord f(record); // raises before anything is applied
    TNotedObject::LoadFromStrings(record);
    more = f.more;
    barColor = f.barColor;
    StartDate = f.start;
    // Same rule as SetEndRaw: an end equal to the start means no end.
    EndDate = f.end == f.start ? 0 : f.end;
    FinalDate = f.finalDate;
    DaysOfWeekFlag = f.dowf;
    EventCelebrate = f.celebrate;
    EventImportant = f.important;
    SoundFilePath = f.soundPath;
    RemindOn = f.remindOn;
    VisibleOnTimeLine = f.visible;
}

QString TEventObject::SaveToStrings()
{
    // The base fills the shared Record; its returned text is discarded, and the whole record is
    // returned as comma text at the end.
    TNotedObject::SaveToStrings();
    Record.set("more", more);
    Record.setColor("barcolor", barColor);
    Record.setDouble("start_date", StartDate);
    Record.setDouble("end_date", EndDate);
    Record.setDouble("final_date", FinalDate);
    Record.setInt("dowf", DaysOfWeekFlag);
    Record.setBool("celebrate", EventCelebrate);
    Record.setBool("important", EventImportant);
    Record.set("soundpath", SoundFilePath);
    Record.setDouble("remind_date", RemindOn);
    Record.setBool("visible_ontimeline", VisibleOnTimeLine);
    return Record.toCommaText();
}

// The attribute names differ from the record keys. Every field is written except more, which only
// the string record carries.
void TEventObject::WriteXmlAttributes(XmlElementWriter &out)
{
    TNotedObject::WriteXmlAttributes(out);
    XmlElementWriter &e = out;
    XmlAttr::writeColor(e, "barColor", barColor);
    XmlAttr::writeDate(e, "StartDate", StartDate);
    XmlAttr::writeDate(e, "EndDate", EndDate);
    XmlAttr::writeDate(e, "FinalDate", FinalDate);
    XmlAttr::writeInt(e, "DaysOfWeekFlag", DaysOfWeekFlag);
    XmlAttr::writeBool(e, "EventCelebrate", EventCelebrate);
    XmlAttr::writeBool(e, "EventImportant", EventImportant);
    XmlAttr::writeText(e, "SoundFilePath", SoundFilePath);
    XmlAttr::writeDate(e, "RemindOn", RemindOn);
    XmlAttr::writeInt(e, "EventRepeating", EventRepeating);
    XmlAttr::writeBool(e, "EventRoughtTime", EventRoughtTime);
    // The file format has always spelt the first mark this way.
    XmlAttr::writeBool(e, "RemaindedEarlier", RemindedEarlier);
    XmlAttr::writeBool(e, "RemindedOnStart", RemindedOnStart);
    XmlAttr::writeBool(e, "RemindedOnEnd", RemindedOnEnd);
    // Written only once a repetition has been reminded, so that files of
    // events without one stay as they were; older files lack it.
    if (RemindedOccurrence != 0)
        XmlAttr::writeDate(e, "RemindedOccurrence", RemindedOccurrence);
    // Likewise only while a snooze waits.
    if (SnoozedUntil != 0)
        XmlAttr::writeDate(e, "SnoozedUntil", SnoozedUntil);
    XmlAttr::writeBool(e, "VisibleOnTimeLine", VisibleOnTimeLine);
}

void TEventObject::LoadFromXML(const pugi::xml_node &e)
{
    TNotedObject::LoadFromXML(e);
    // A missing colour falls back to the member's own default. A missing VisibleOnTimeLine reads
    // as true, so events stay on the timeline.
    barColor = XmlAttr::readColor(e, "barColor", 0xAA005500);
    StartDate = XmlAttr::readDate(e, "StartDate");
    EndDate = XmlAttr::readDate(e, "EndDate");
    // An end equal to the start is dropped here too.
    if (EndDate == StartDate)
        EndDate = 0;
    FinalDate = XmlAttr::readDate(e, "FinalDate");
    DaysOfWeekFlag = uint8_t(XmlAttr::readInt(e, "DaysOfWeekFlag", 0));
    EventCelebrate = XmlAttr::readBool(e, "EventCelebrate", false);
    EventImportant = XmlAttr::readBool(e, "EventImportant", false);
    SoundFilePath = XmlAttr::readText(e, "SoundFilePath");
    RemindOn = XmlAttr::readDate(e, "RemindOn");
    EventRepeating = uint8_t(XmlAttr::readInt(e, "EventRepeating", 0));
    EventRoughtTime = XmlAttr::readBool(e, "EventRoughtTime", false);
    RemindedEarlier = XmlAttr::readBool(e, "RemaindedEarlier", false);
    RemindedOnStart = XmlAttr::readBool(e, "RemindedOnStart", false);
    RemindedOnEnd = XmlAttr::readBool(e, "RemindedOnEnd", false);
    RemindedOccurrence = XmlAttr::readDate(e, "RemindedOccurrence");
    SnoozedUntil = XmlAttr::readDate(e, "SnoozedUntil");
    VisibleOnTimeLine = XmlAttr::readBool(e, "VisibleOnTimeLine", true);
}

// ---------------- TRepeatedEvent ----------------

TRepeatedEvent::TRepeatedEvent(TScene &scene)
    : TEventObject(scene)
{
}

// A copy: the Repetition functions work on this snapshot, and only MoveToDate writes parts of it
// back.
Repetition::Schedule TRepeatedEvent::Schedule() const
{
    Repetition::Schedule s;
    s.rule = rule;
    s.start = StartDate;
    s.end = EndDate;
    s.finalDate = FinalDate;
    return s;
}

double TRepeatedEvent::NextOccurrence(double date)
{
    // The stored rule changes only when the rule itself is asked, not when the
    // answer is the start or none.
    if (Repetition::AsksRule(Schedule(), date))
        Repetition::NormalizeLeapDay(rule);
    // A fresh Schedule is built so that a leap-day rule just normalized is the one searched.
    return Repetition::NextOccurrence(Schedule(), date);
}

double TRepeatedEvent::NextDate(double date) const
{
    if (!IsRepeating())
        return TEventObject::NextDate(date);
    // The default search date is today's date part (midnight), while IsPast defaults to the
    // current moment including its time.
    return Repetition::NextDate(Schedule(), date != 0 ? date : DayCount::datePart(Now()));
}

bool TRepeatedEvent::IsPast(double date) const
{
    if (!IsRepeating())
        return TEventObject::IsPast(date);
    return Repetition::IsPast(Schedule(), date != 0 ? date : Now());
}

void TRepeatedEvent::StartMoved()
{
    // Only yearly-by-week rules follow the start; other rules keep their fields.
    if (rule.ruleType == Repetition::rtYearlyByWeek)
        Repetition::DeriveYearlyByWeek(rule, StartDate);
}

void TRepeatedEvent::MoveToDate(int snapMode, double newDate, double oldDate)
{
    const double snapped =
        Repetition::SnapDate(snapMode, newDate, RecordHooks().settings->TimelineScaleLevel());
    Repetition::Schedule s = Schedule();
    // Only the rule and the start are taken back; EndDate and FinalDate keep their values.
    Repetition::MoveToDate(s, snapped, oldDate);
    rule = s.rule;
    StartDate = s.start;
    Changed(TChangeKind::Modified);
}

void TRepeatedEvent::LoadFromStrings(const NameValueRecord &record)
{
    const RuleRecord f(record);
    TEventObject::LoadFromStrings(record);
    // An out-of-range type or measure keeps the rule's previous value, unlike the XML reader,
    // which resets them to 0. Other fields are narrowed by cast: an interval of 70000 becomes
    // 70000 - 65536 = 4464.
    if (f.type >= Repetition::rtNone && f.type <= Repetition::rtEveryN)
        rule.ruleType = uint8_t(f.type);
    rule.rrrTime = f.time;
    rule.rrRfinalDate = f.finalDate;
    rule.rrweekPattern = uint8_t(f.weekPattern);
    rule.rrweekNo = uint8_t(f.weekNo);
    rule.rrmonthPattern = uint16_t(f.monthPattern);
    rule.rrRCM = uint8_t(f.month);
    rule.rrRCD = uint8_t(f.day);
    rule.rrInterval = uint16_t(f.interval);
    if (f.measure >= Repetition::imNone && f.measure <= Repetition::imYears)
        rule.rrIM = uint8_t(f.measure);
}

QString TRepeatedEvent::SaveToStrings()
{
    // The base writes the event fields into Record first; the rule fields are added to it, and the
    // complete record is returned.
    TEventObject::SaveToStrings();
    Record.setInt("rtype", rule.ruleType);
    Record.setDouble("rtime", rule.rrrTime);
    Record.setDouble("r_final_date", rule.rrRfinalDate);
    Record.setInt("week_pattern", rule.rrweekPattern);
    Record.setInt("week_nr", rule.rrweekNo);
    Record.setInt("month_pattern", rule.rrmonthPattern);
    Record.setInt("custom_month", rule.rrRCM);
    Record.setInt("custom_day", rule.rrRCD);
    Record.setInt("interval", rule.rrInterval);
    Record.setInt("int_measure", rule.rrIM);
    return Record.toCommaText();
}

void TRepeatedEvent::WriteXmlAttributes(XmlElementWriter &out)
{
    TEventObject::WriteXmlAttributes(out);
    XmlElementWriter &e = out;
    XmlAttr::writeInt(e, "ruleType", rule.ruleType);
    XmlAttr::writeDate(e, "rrrTime", rule.rrrTime);
    XmlAttr::writeDate(e, "rrRfinalDate", rule.rrRfinalDate);
    XmlAttr::writeInt(e, "rrweekPattern", rule.rrweekPattern);
    XmlAttr::writeInt(e, "rrweekNo", rule.rrweekNo);
    XmlAttr::writeInt(e, "rrmonthPattern", rule.rrmonthPattern);
    XmlAttr::writeInt(e, "rrRCM", rule.rrRCM);
    XmlAttr::writeInt(e, "rrRCD", rule.rrRCD);
    XmlAttr::writeInt(e, "rrInterval", rule.rrInterval);
    XmlAttr::writeInt(e, "rrIM", rule.rrIM);
}

void TRepeatedEvent::LoadFromXML(const pugi::xml_node &e)
{
    TEventObject::LoadFromXML(e);
    const int64_t type = XmlAttr::readInt(e, "ruleType", 0);
    // An out-of-range type, or a missing one, becomes 0.
    rule.ruleType = (type >= Repetition::rtNone && type <= Repetition::rtEveryN) ? uint8_t(type) : 0;
    rule.rrrTime = XmlAttr::readDate(e, "rrrTime");
    rule.rrRfinalDate = XmlAttr::readDate(e, "rrRfinalDate");
    rule.rrweekPattern = uint8_t(XmlAttr::readInt(e, "rrweekPattern", 0));
    rule.rrweekNo = uint8_t(XmlAttr::readInt(e, "rrweekNo", 0));
    rule.rrmonthPattern = uint16_t(XmlAttr::readInt(e, "rrmonthPattern", 0));
    rule.rrRCM = uint8_t(XmlAttr::readInt(e, "rrRCM", 0));
    rule.rrRCD = uint8_t(XmlAttr::readInt(e, "rrRCD", 0));
    rule.rrInterval = uint16_t(XmlAttr::readInt(e, "rrInterval", 0));
    const int64_t measure = XmlAttr::readInt(e, "rrIM", 0);
    rule.rrIM = (measure >= Repetition::imNone && measure <= Repetition::imYears) ? uint8_t(measure) : 0;
}

// ---------------- reminders, holidays, flags ----------------

bool TRepeatedEvent::FinishCreate(TRepeatedEvent &o, const TCreateArgs &args, const QString &icon)
{
    // The qualified call binds to the inherited Create statically. A virtual o.Create would reach
    // the final class's Create, which calls FinishCreate again without end.
    if (!o.TRepeatedEvent::Create(args))
        return false;
    o.SetIconName(icon);
    // The created notification comes only after the base creation succeeded and the icon is set.
    o.Changed(TChangeKind::Created);
    return true;
}

TEventPrompt::TEventPrompt(TScene &scene)
    : TRepeatedEvent(scene)
{
    // The default icon name is set at construction, while Create sets the class icon.
    // TEventHoliday sets no default.
    DefaultIconName = QStringLiteral("!ReminderDefault");
}

bool TEventPrompt::Create(const TCreateArgs &args)
{
    return FinishCreate(*this, args, QStringLiteral("ReminderBell"));
}

bool TEventPrompt::PostToServer(TServerOp op, bool withoutChildren)
{
    return SendRecord(*this, op, withoutChildren);
}

TEventHoliday::TEventHoliday(TScene &scene)
    : TRepeatedEvent(scene)
{
}

bool TEventHoliday::Create(const TCreateArgs &args)
{
    return FinishCreate(*this, args, QStringLiteral("EventFlag"));
}

bool TEventHoliday::PostToServer(TServerOp op, bool withoutChildren)
{
    return SendRecord(*this, op, withoutChildren);
}

TEventFlag::TEventFlag(TScene &scene)
    : TRepeatedEvent(scene)
{
    DefaultIconName = QStringLiteral("!EventDefault");
}

bool TEventFlag::Create(const TCreateArgs &args)
{
    return FinishCreate(*this, args, QStringLiteral("EventFlag"));
}

TColor TEventFlag::GetCaptionColor(int line, int listMode) const
{
    if (line == 0) {
        // The name line is never greyed for being past; the other lines still go through the base,
        // which greys them.
        return EventImportant ? RecordHooks().settings->ColorListEventImportant()
                              : OwnerScene().Hooks().settings->ColorListDefaultText();
    }
    return TRepeatedEvent::GetCaptionColor(line, listMode);
}

void TEventFlag::LoadFromXML(const pugi::xml_node &e)
{
    TRepeatedEvent::LoadFromXML(e);
    const ISceneView &view = *OwnerScene().Hooks().view;
    // Among the first attributes: looked up from the start.
    const XmlAttr::ReadScope early(e);
    // The stored icon name is exchanged through the view only when a renderer exists and the
    // attribute is present; otherwise the name read by the base stays.
    if (view.HasRenderer() && XmlAttr::has(e, "iconName"))
        SetIconName(view.EventIconExchange(StoredIconName(e)));
}

bool TEventFlag::PostToServer(TServerOp op, bool withoutChildren)
{
    return SendRecord(*this, op, withoutChildren);
}
