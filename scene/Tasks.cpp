/*
 * Implements a task, meeting or call as a repeated event that can be marked done. Without a
 * repetition rule, completion is the single `eventCompleted` flag. With a rule, each occurrence is
 * done on its own. `CountedOccurrence` maps a day to the occurrence that counts for it, and that
 * occurrence's date is what `CompletedList` holds. The tree icon and caption colour follow
 * `IsCompletedAt(0)`, that is, today's state. The task is stored as a name-value record, as XML
 * attributes, and sent to the server, and `LoadFromXML` refreshes the task's tree and event-list
 * nodes after reading.
 */
#include "Tasks.h"
#include "foundation/Utils.h"

#include "foundation/DayCount.h"
#include "scene/Persons.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/XmlAttributes.h"

#include <QDate>
#include <cmath>

namespace {

// Only Meeting and Call have their own icons; Board and any other number get the board icon.
QString iconOfType(int type)
{
    switch (type) {
    case TEventTask::Meeting: return QStringLiteral("TaskMeeting");
    case TEventTask::Call: return QStringLiteral("TaskCall");
    default: return QStringLiteral("TaskBoard");
    }
}

// The accepted range is Board to Call, 1 to 3; the constructor falls back to Board outside it, and
// the loaders keep the current type.
bool validType(int64_t t) { return t >= TEventTask::Board && t <= TEventTask::Call; }

// The week-numbering year is compared too, so a late-December day that falls in week 1 matches the
// early-January days of that same week.
bool sameIsoWeek(double a, double b)
{
    int ya = 0, yb = 0;
    const int wa = DayCount::toQDate(a).weekNumber(&ya);
    const int wb = DayCount::toQDate(b).weekNumber(&yb);
    return wa == wb && ya == yb;
}

// Drops the time of day, so two times on one day compare equal.
double midnight(double d) { return DayCount::datePart(d); }

// The tree image of a name with "_Alpha" added: the name is put together in
// one buffer kept for it, not in a new string each time (every task of a
// project is asked so as it is read).
int alphaImageIndex(const ISceneView &view, const QString &name)
{
    thread_local QString buffer;
    buffer.resize(0);
    buffer.append(name.constData(), name.size());
    buffer.append(u"_Alpha");
    return view.TreeImageIndex(buffer);
}

} // namespace

TEventTask::TEventTask(TScene &scene, int type)
    : TRepeatedEvent(scene)
    , taskType(uint8_t(validType(type) ? type : Board))
{
    DefaultIconName = QStringLiteral("!TaskDefault");
}

// Created inside a person, the task points at that person and ": " plus the person's name is
// appended to its name; created elsewhere, it has no target. The completion list starts empty.
bool TEventTask::Create(const TCreateArgs &args)
{
    if (!TRepeatedEvent::Create(args))
        return false;
    SetTaskType(taskType);
    CompletedIconIndex = 0;
    if (auto *person = dynamic_cast<TPersonObject *>(parent())) {
        SetTarget(person);
        SetName(GetName() + QStringLiteral(": ") + person->GetName());
    } else {
        Target = ObjectHandle();
    }
    CompletedList.SetEntries({});
    Changed(TChangeKind::Created);
    return true;
}

double TEventTask::Today() const { return midnight(OwnerScene().Hooks().clock->Now()); }

TPersonObject *TEventTask::TargetPerson() const
{
    // The cast yields nullptr when the handle no longer resolves or resolves to an object that is
    // not a person.
    return dynamic_cast<TPersonObject *>(OwnerScene().Resolve(Target));
}

void TEventTask::SetTarget(TPersonObject *person)
{
    Target = person ? OwnerScene().HandleOf(person) : ObjectHandle();
}

void TEventTask::SetTaskType(int type)
{
    taskType = uint8_t(type);
    SetIconName(iconOfType(type));
}

void TEventTask::SetCompletedFlag(bool done)
{
    eventCompleted = done;
    Changed(TChangeKind::Modified);
}

void TEventTask::ToggleOccurrenceDone(double date)
{
    CompletedList.Toggle(date);
    Changed(TChangeKind::Modified);
}

// For a daily rule and a date on the start's own day, the start or the following occurrence is
// returned, whichever lies closer to `d`. A following occurrence of 0 means none, and the start is
// kept.
double TEventTask::NearestOccurrence(double d) const
{
    if (!IsRepeating())
        return StartDate;
    const Repetition::Schedule s = Schedule();
    if (rule.ruleType == Repetition::rtDaily && midnight(d) == midnight(StartDate)) {
        const double next = Repetition::NextOccurrence(s, StartDate);
        return (next != 0 && std::fabs(next - d) < std::fabs(StartDate - d)) ? next : StartDate;
    }
    return Repetition::NextOccurrence(s, midnight(d));
}

// Monthly rules search from the first of the month, and yearly rules from January 1. Every-N rules
// search from `d` itself, with its time kept. Weekly rules step the search start back one day at a
// time, for up to six days, until an occurrence lands in d's ISO week. Unknown rule types give 0.
double TEventTask::CountedOccurrence(double date) const
{
    const double d = date != 0 ? date : Today();
    const Repetition::Schedule s = Schedule();
    auto next = [&](double from) { return Repetition::NextOccurrence(s, from); };
    const DayCount::CivilDate c = DayCount::decodeDate(d);
    double occ = 0;
    switch (rule.ruleType) {
    case Repetition::rtDaily: occ = next(midnight(d)); break;
    case Repetition::rtWeekly:
        // The week's occurrence: the next from the day when it falls in the same
        // week, else one from up to six days back.
        for (int back = 0; back <= 6; ++back) {
            const double o = next(midnight(d) - back);
            if (o != 0 && sameIsoWeek(o, d)) {
                occ = o;
                break;
            }
        }
        break;
    case Repetition::rtMonthly: occ = next(DayCount::encodeDate(c.year, c.month, 1)); break;
    case Repetition::rtYearlyByWeek:
    case Repetition::rtYearlyByDate: occ = next(DayCount::encodeDate(c.year, 1, 1)); break;
    case Repetition::rtEveryN: occ = next(d); break;
    default: return 0;
    }
    return occ != 0 ? NearestOccurrence(occ) : 0;
}

// A read-only check that sends no change notification; with a rule, it is true only when the
// counted occurrence is listed as done.
bool TEventTask::IsCompletedAt(double date) const
{
    if (!IsRepeating())
        return eventCompleted;
    const double occ = CountedOccurrence(date);
    return occ != 0 && CompletedList.Contains(occ);
}

// Toggling goes through `SetCompletedFlag` or `ToggleOccurrenceDone`, so a toggle always reports a
// modification.
bool TEventTask::IsCompleted(bool toggle, double date)
{
    if (!IsRepeating()) {
        if (toggle)
            SetCompletedFlag(!eventCompleted);
        return eventCompleted;
    }
    const double occ = CountedOccurrence(date);
    if (occ == 0)
        return false; // no occurrence to complete: nothing is toggled
    if (toggle)
        ToggleOccurrenceDone(occ);
    return CompletedList.Contains(occ);
}

// Toggles only when the state differs, so asking for the state the task already has changes
// nothing and notifies nothing.
void TEventTask::SetCompleted(bool done, double date)
{
    if (IsCompleted(false, date) != done)
        IsCompleted(true, date);
}

// The image for a completed task is tried in turn: the "_Alpha" variant of `name`, or of
// `iconName` when `name` is null; then that of the default icon; then the normal tree image. An
// index of 0 counts as not found.
void TEventTask::UpdateTreeIcon(const QString &name)
{
    TRepeatedEvent::UpdateTreeIcon(name);
    const ISceneView &view = *OwnerScene().Hooks().view;
    CompletedIconIndex = alphaImageIndex(view, name.isNull() ? iconName : name);
    if (CompletedIconIndex == 0)
        CompletedIconIndex = alphaImageIndex(view, DefaultIconName);
    if (CompletedIconIndex == 0)
        CompletedIconIndex = TreeIconIndex;
}

int TEventTask::GetTreeIconIndex() const
{
    return IsCompletedAt(0) ? CompletedIconIndex : TreeIconIndex;
}

TColor TEventTask::GetCaptionColor(int line, int listMode) const
{
    const ISceneSettings &s = *OwnerScene().Hooks().settings;
    if (line != 0 && line != 1)
        return s.ColorListDefaultText();
    if (IsCompletedAt(0))
        return BlendColors(s.ColorListDefaultText(), s.ColorLists(), 0.5);
    if (line == 0)
        return s.ColorListDefaultText();
    if (IsPast(0))
        return RecordHooks().settings->ColorListEventImportant();
    return TRepeatedEvent::GetCaptionColor(line, listMode);
}

// "ev_type", "completed" and "target" are read and checked before the base class loads, so a
// non-numeric target throws before this method changes any field. An invalid type keeps the
// current one. "completed" is assigned directly, without a change notification.
void TEventTask::LoadFromStrings(const NameValueRecord &record)
{
    const int64_t type = record.integer("ev_type");
    const bool completed = record.boolean("completed");
    // A record without "target" (undo records never carry it) keeps the person.
    const std::optional<QString> target = record.lookup("target");
    std::optional<int64_t> targetNum;
    if (target) {
        targetNum = RecordValues::parseInt(*target);
        if (!targetNum)
            throw TRecordError("target: not a number");
    }
    TRepeatedEvent::LoadFromStrings(record);
    if (validType(type))
        SetTaskType(int(type));
    eventCompleted = completed;
    if (targetNum) {
        // Only a person can own a task; any other number leaves it without one.
        SetTarget(dynamic_cast<TPersonObject *>(OwnerScene().Object(int(*targetNum))));
    }
}

// The base class fills `Record`. This adds only the type and the flag: the completion list and the
// target are not part of this text.
QString TEventTask::SaveToStrings()
{
    TRepeatedEvent::SaveToStrings();
    Record.setInt("ev_type", taskType);
    Record.setBool("completed", eventCompleted);
    return Record.toCommaText();
}

void TEventTask::WriteXmlAttributes(XmlElementWriter &out)
{
    TRepeatedEvent::WriteXmlAttributes(out);
    XmlElementWriter &e = out;
    XmlAttr::writeInt(e, "taskType", taskType);
    XmlAttr::writeBool(e, "eventCompleted", eventCompleted);
    XmlAttr::writeText(e, "CompletedList", CommaText::encode(CompletedList.Entries()));
    XmlAttr::writeInt(e, "ActionOnExpiration", ActionOnExpiration);
}

// A missing "taskType" reads as Board; an icon name of "00" is replaced by the type's icon. A
// missing "ActionOnExpiration" reads as Leave. Both tree refreshes run after every field is set.
void TEventTask::LoadFromXML(const pugi::xml_node &e)
{
    TRepeatedEvent::LoadFromXML(e);
    const int64_t type = XmlAttr::readInt(e, "taskType", Board);
    if (validType(type))
        taskType = uint8_t(type);
    if (iconName == QLatin1String("00"))
        SetTaskType(taskType);
    eventCompleted = XmlAttr::readBool(e, "eventCompleted", false);
    CompletedList.SetEntries(CommaText::decode(XmlAttr::readText(e, "CompletedList")));
    ActionOnExpiration = int(XmlAttr::readInt(e, "ActionOnExpiration", Leave));
    IObjectTree &tree = *OwnerScene().Hooks().tree;
    tree.UpdateNode(*this);
    tree.UpdateEventListNodes(*this);
}

bool TEventTask::PostToServer(TServerOp op, bool withoutChildren)
{
    return SendRecord(*this, op, withoutChildren);
}
