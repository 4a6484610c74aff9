#include "TimelineEvents.h"

#include "Timeline.h"
#include "foundation/DayCount.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/Tasks.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Repetition::FromLinear;
using Repetition::ToLinear;

namespace {

// Entries shorter than half the fade length vanish, from one and a half on
// they are fully drawn. Drawing and the lane layout keep their own constants.
constexpr int kPrefetchAhead = 24;
constexpr double kDrawFadePixels = 15;
constexpr double kLayoutFadePixels = 15;

double fade(double length, double daySize, double pixels)
{
    return std::clamp(std::fabs(length) * daySize / pixels - 0.5, 0.0, 1.0);
}

// The display length of an entry, by class and then by rule type.
double displayDuration(TSceneObject *o, double date)
{
    double d;
    switch (o->ClassKind()) {
    case TObjectKind::Flag: d = 30.4375; break;
    case TObjectKind::Reminder: d = 1; break;
    default:
        if (dynamic_cast<TPersonObject *>(o))
            d = 36525;
        else
            d = DayCount::timePart(date) == 0 ? 1 : 1.0 / 3;
        break;
    }
    if (auto *r = dynamic_cast<TRepeatedEvent *>(o)) {
        switch (r->rule.ruleType) {
        case Repetition::rtDaily: d = 1; break;
        case Repetition::rtWeekly: d = 7; break;
        case Repetition::rtMonthly: d = 30.4375; break;
        case Repetition::rtYearlyByWeek: d = 365.25; break;
        default: break;
        }
    }
    return d;
}

// The occurrences of one collection, of which only the kMaxEntries nearest to
// the middle of the window are kept: a bounded heap whose top is the farthest
// kept one. seq keeps insertion order among equal dates and breaks ties.
struct Candidate {
    uint8_t tier; // a lower tier is kept first
    double distance;
    int64_t seq;
    TSceneObject *obj;
    uint8_t kind;
    double date, linear, length;
};

bool fartherFirst(const Candidate &a, const Candidate &b)
{
    if (a.tier != b.tier)
        return a.tier < b.tier;
    return a.distance != b.distance ? a.distance < b.distance : a.seq < b.seq;
}

class Nearest {
public:
    Nearest(double centre, size_t cap) : m_centre(centre), m_cap(cap) { m_heap.reserve(cap + 1); }

    // The distance beyond which no more events are kept (infinite until full).
    double Reach() const
    {
        return (m_heap.size() < m_cap || m_heap.front().tier != 0) ? std::numeric_limits<double>::infinity()
                                                                   : m_heap.front().distance;
    }
    // Distance of an entry [linear, linear + length] from the middle.
    double DistanceOf(double linear, double length) const
    {
        if (linear > m_centre)
            return linear - m_centre;
        return std::max(0.0, m_centre - (linear + length));
    }
    void Offer(TSceneObject *obj, uint8_t kind, double date, double linear, double length, uint8_t tier = 0)
    {
        const double distance = DistanceOf(linear, length);
        if (m_heap.size() == m_cap && tier == m_heap.front().tier && distance > m_heap.front().distance) {
            ++m_seq;
            return;
        }
        Candidate c{tier, distance, m_seq++, obj, kind, date, linear, length};
        if (m_heap.size() < m_cap) {
            m_heap.push_back(c);
            std::push_heap(m_heap.begin(), m_heap.end(), fartherFirst);
        } else if (fartherFirst(c, m_heap.front())) {
            std::pop_heap(m_heap.begin(), m_heap.end(), fartherFirst);
            m_heap.back() = c;
            std::push_heap(m_heap.begin(), m_heap.end(), fartherFirst);
        }
    }
    // The kept entries by date, equal dates in insertion order.
    std::vector<Candidate> &Sorted()
    {
        std::sort(m_heap.begin(), m_heap.end(), [](const Candidate &a, const Candidate &b) {
            return a.linear != b.linear ? a.linear < b.linear : a.seq < b.seq;
        });
        return m_heap;
    }

private:
    double m_centre;
    size_t m_cap;
    int64_t m_seq = 0;
    std::vector<Candidate> m_heap;
};

} // namespace

// What a dated object is. The category of a table slot is kept while the slot
// holds the same object, so that the 5-second scan touches only dated objects.
struct TTimelineEvents::Dated {
    TEventObject *ev = nullptr;
    TRepeatedEvent *rep = nullptr; // with a rule only
    TEventTask *task = nullptr;
    TPersonObject *person = nullptr;
    bool contact = false, individuality = false;
};

namespace {

using Category = uint8_t;
enum : Category { catUnknown, catNone, catEvent, catRepeated, catTask, catContact, catIndividuality, catPerson };

Category categoryOf(TSceneObject *o)
{
    if (!o->FeedsEventLists())
        return catNone;
    switch (o->ClassKind()) {
    case TObjectKind::Task: return catTask;
    case TObjectKind::Reminder:
    case TObjectKind::Holiday:
    case TObjectKind::Flag: return catRepeated;
    case TObjectKind::Contact: return catContact;
    case TObjectKind::Individuality: return catIndividuality;
    default: break;
    }
    if (dynamic_cast<TRepeatedEvent *>(o))
        return catRepeated;
    if (dynamic_cast<TEventObject *>(o))
        return catEvent;
    return dynamic_cast<TPersonObject *>(o) ? catPerson : catNone;
}

} // namespace

// Most slots of a full table hold objects without dates; one already known
// is passed over at the cost of the table reads, as Classify would.
inline bool TTimelineEvents::KnownUndated(int n) const
{
    if (size_t(n) >= m_slots.size())
        return false;
    const Slot &slot = m_slots[size_t(n)];
    return slot.category == catNone && slot.obj != nullptr &&
           m_scene->Resolve(ObjectHandle{n, slot.generation}) == slot.obj;
}

// The walk reads a few fields of every dated object, scattered over memory;
// asking for them some slots ahead lets the loads overlap.
__attribute__((always_inline)) inline void TTimelineEvents::Prefetch(int n) const
{
    if (size_t(n) >= m_slots.size())
        return;
    const Slot &slot = m_slots[size_t(n)];
    if (slot.obj == nullptr || slot.category == catNone || slot.category == catUnknown ||
        m_scene->Object(n) != slot.obj)
        return;
    __builtin_prefetch(slot.obj);
    __builtin_prefetch(&slot.obj->InBinCache);
    if (slot.category == catEvent || slot.category == catRepeated || slot.category == catTask) {
        auto *ev = static_cast<const TEventObject *>(slot.obj);
        __builtin_prefetch(&ev->StartDate);
        __builtin_prefetch(&ev->RemindOn);
        __builtin_prefetch(&ev->RemindedOnEnd);
        if (slot.category != catEvent)
            __builtin_prefetch(&static_cast<const TRepeatedEvent *>(slot.obj)->rule);
        if (slot.category == catTask)
            __builtin_prefetch(&static_cast<const TEventTask *>(slot.obj)->eventCompleted);
    } else {
        __builtin_prefetch(&static_cast<const TPersonObject *>(slot.obj)->birthdate);
    }
}

bool TTimelineEvents::Classify(int n, Dated &d)
{
    d = Dated();
    TSceneObject *o = m_scene->Object(n);
    if (!o)
        return false;
    if (size_t(n) >= m_slots.size())
        m_slots.resize(size_t(m_scene->TableLength()));
    Slot &slot = m_slots[size_t(n)];
    if (slot.obj != o || slot.category == catUnknown ||
        m_scene->Resolve(ObjectHandle{n, slot.generation}) != o) {
        slot.obj = o;
        slot.generation = m_scene->HandleOf(o).generation;
        slot.category = categoryOf(o);
    }
    switch (slot.category) {
    case catEvent: d.ev = static_cast<TEventObject *>(o); return true;
    case catTask: d.task = static_cast<TEventTask *>(o); [[fallthrough]];
    case catRepeated: {
        auto *rep = static_cast<TRepeatedEvent *>(o);
        d.ev = rep;
        d.rep = rep->IsRepeating() ? rep : nullptr;
        return true;
    }
    case catContact: d.contact = true; break;
    case catIndividuality: d.individuality = true; break;
    case catPerson: break;
    default: return false;
    }
    d.person = static_cast<TPersonObject *>(o);
    return true;
}

double TTimelineEvents::BirthdayInYear(int n, const TPersonObject &person, double date, int year)
{
    // Classify has made the slot. A slot keeps its entry whatever object
    // comes into it: the entry is checked against the birth date anyway.
    Slot &slot = m_slots[size_t(n)];
    if (slot.birthday == 0) {
        m_birthdays.emplace_back();
        slot.birthday = uint16_t(m_birthdays.size());
    }
    Birthday &b = m_birthdays[size_t(slot.birthday - 1)];
    if (b.year != year || b.birth != person.birthdate)
        b = Birthday{person.birthdate, year, person.BirthdayInYear(date)};
    return b.day;
}

namespace {

bool inRange(double v, double start, double end, bool endOpen)
{
    return v >= start && (endOpen ? v < end : v <= end);
}

// Whether [from, to] (to = from for none) overlaps the window.
bool overlaps(double from, double to, bool hasTo, double start, double end, bool endOpen)
{
    return inRange(from, start, end, endOpen) || (hasTo && inRange(to, start, end, endOpen)) ||
           (hasTo && from < start && to >= end);
}

// The repetitions of a repeated event that begin in [lo, hi], at most
// kMaxPerObject of them, the ones nearest to the middle. Stepped by
// arithmetic where the rule allows; stops as soon as later ones can only be
// farther away.
void repetitions(const Repetition::Schedule &s, double lo, double hi, bool endOpen, const Nearest &near,
                 double length, std::vector<double> &out)
{
    out.clear();
    // The first occurrence of the rule is the first at or after the start.
    const double from = std::max(lo, ToLinear(s.start));
    double o = Repetition::NextOccurrence(s, FromLinear(from));
    size_t head = 0;
    for (int guard = 0; o != 0 && guard < 100000; ++guard) {
        const double lin = ToLinear(o);
        if (!(endOpen ? lin < hi : lin <= hi))
            break;
        if (out.size() - head == size_t(TTimelineEvents::kMaxPerObject)) {
            // Full: a nearer one replaces the oldest, a farther one ends the walk.
            if (near.DistanceOf(lin, length) >= near.DistanceOf(out[head], length))
                break;
            ++head;
        }
        out.push_back(lin);
        const double next = Repetition::NextAfter(s, o);
        if (next == 0 || ToLinear(next) <= lin)
            break; // never loop on a rule that does not move on
        o = next;
    }
    out.erase(out.begin(), out.begin() + std::ptrdiff_t(head));
}

} // namespace

TTimelineEvents::TTimelineEvents(const TTimeline &timeline, IClock &clock)
    : m_timeline(timeline)
    , m_clock(clock)
{
}

void TTimelineEvents::Clear()
{
    m_window.clear();
    m_day.clear();
    WindowLastIndex = DayLastIndex = -1;
    // The next window reported is collected afresh.
    CutStartTime = CutEndTime = 0;
}

void TTimelineEvents::SetWindow(double start, double end)
{
    WindowStart = start;
    WindowEnd = end;
    const double span = end - start;
    if (start < CutStartTime || end > CutEndTime || !(span > 0) ||
        (CutEndTime - CutStartTime) / span > 3.5)
        Rebuild();
}

void TTimelineEvents::Rebuild()
{
    const double span = WindowEnd - WindowStart;
    CutStartTime = WindowStart - span;
    CutEndTime = WindowEnd + span;
    Collect(m_window, WindowLastIndex, CutStartTime, CutEndTime, false, [](int, const Dated &) {});
}

void TTimelineEvents::CollectDay(double day)
{
    CollectDayVisiting(day, [](int, const Dated &) {});
}

template <class Visit> void TTimelineEvents::CollectDayVisiting(double day, Visit &&visit)
{
    const double d = std::floor(ToLinear(day != 0 ? day : m_clock.Now()));
    Collect(m_day, DayLastIndex, d, d + 1, true, visit);
}

double TTimelineEvents::DrawFade(double length) const
{
    return fade(length, m_timeline.DaySize(), kDrawFadePixels);
}

double TTimelineEvents::LayoutFade(double length) const
{
    return fade(length, m_timeline.DaySize(), kLayoutFadePixels);
}

template <class Visit>
void TTimelineEvents::Collect(TEventsArr &list, int &lastIndex, double start, double end, bool endOpen,
                              Visit &&visit)
{
    list.clear();
    lastIndex = -1;
    if (!m_scene)
        return;
    start = std::max(start, TTimeline::TimelineMinDate());
    if (!(end >= start))
        return;
    const double now = m_clock.Now();
    const double nowLin = ToLinear(now);
    Nearest near((start + end) / 2, size_t(kMaxEntries));
    std::vector<double> reps;
    reps.reserve(kMaxPerObject + 8);

    const double centre = (start + end) / 2;
    const int year = DayCount::decodeDate(now).year;
    const int count = m_scene->TableLength();
    Dated d;
    for (int n = 0; n < count; ++n) {
        Prefetch(n + kPrefetchAhead);
        if (KnownUndated(n) || !Classify(n, d))
            continue;
        visit(n, d);
        TSceneObject *o = m_scene->Object(n);
        // Asked only of objects that would be listed.
        int8_t inBin = -1;
        auto listable = [&] {
            if (inBin < 0)
                inBin = o->InRecycleBin() ? 1 : 0;
            return inBin == 0;
        };
        if (TEventObject *ev = d.ev) {
            const double s = ToLinear(ev->StartDate);
            const bool hasEnd = ev->EndDate != 0; // 0 is no end, never a date of 1899
            const double e = hasEnd ? ToLinear(ev->EndDate) : s;
            const double len = std::max(0.0, ev->Duration());
            if (overlaps(s, e, hasEnd, start, end, endOpen) && listable())
                near.Offer(o, 0, ev->StartDate, s, len);
            if (d.rep) {
                // Only occurrences that can still be among the nearest are walked.
                const double reach = near.Reach();
                const double lo = std::max(start - len, centre - reach - len);
                const double hi = std::min(end, centre + reach);
                const Repetition::Schedule sched = d.rep->Schedule();
                if (lo <= hi && Repetition::MayOccurBetween(sched, FromLinear(lo), FromLinear(hi)) &&
                    listable()) {
                    repetitions(sched, lo, hi, endOpen && hi == end, near, len, reps);
                    for (double lin : reps)
                        near.Offer(o, 1, FromLinear(lin), lin, len);
                }
            }
            continue;
        }
        // A crowded day keeps its events before persons' lines and birthdays,
        // so that no reminder is crowded out.
        const uint8_t personTier = endOpen ? 1 : 0;
        TPersonObject *person = d.person;
        const double birth = person->BirthDate();
        if (birth == 0)
            continue;
        const double b = ToLinear(birth);
        const double age = std::max(0.0, person->GetAgeDays());
        if (person->showontimeline) {
            if (d.individuality) {
                // Without a death date an individuality lives until now.
                const double death = static_cast<TIndividuality *>(person)->deathdate;
                const double dl = death != 0 ? ToLinear(death) : nowLin;
                if (overlaps(b, dl, true, start, end, endOpen) && listable())
                    near.Offer(o, 0, birth, b, age, personTier);
            } else if (d.contact && person->HasBirthYear()) {
                if (overlaps(b, nowLin, true, start, end, endOpen) && listable())
                    near.Offer(o, 0, birth, b, age, personTier);
            }
        }
        if (person->celebratebirthday) {
            const double bd = BirthdayInYear(n, *person, now, year);
            const double bl = ToLinear(bd);
            if (bd != 0 && inRange(bl, start, end, endOpen) && listable())
                near.Offer(o, 3, bd, bl, age, personTier);
        }
    }

    std::vector<Candidate> &kept = near.Sorted();
    list.reserve(kept.size());
    for (const Candidate &c : kept) {
        TEvent e;
        e.Obj = c.obj;
        e.Kind = c.kind;
        e.Date = c.date;
        e.Linear = c.linear;
        e.Date2 = c.length;
        e.Duration = displayDuration(c.obj, c.date);
        if (c.obj->ClassKind() == TObjectKind::Task)
            e.Done = static_cast<TEventTask *>(c.obj)->IsCompletedAt(c.date);
        list.push_back(e);
    }
    lastIndex = int(list.size()) - 1;
}

namespace {

// An overdue open task without rule moves on by its action on expiration:
// 1 to today while the due time of day is still ahead, else tomorrow, the
// start keeping its time of day; 2 to now. The task keeps its length.
void carryForward(TEventTask &task, double nowLin)
{
    if (task.ActionOnExpiration != TEventTask::MoveToNextDate && task.ActionOnExpiration != TEventTask::MoveToNow)
        return;
    const double due = ToLinear(task.EndDate != 0 ? task.EndDate : task.StartDate);
    if (!(due < nowLin) || task.IsCompletedAt(0) || task.InRecycleBin())
        return;
    double newStart = nowLin;
    if (task.ActionOnExpiration == TEventTask::MoveToNextDate) {
        const double today = std::floor(nowLin);
        const double day = (nowLin - today < due - std::floor(due)) ? today : today + 1;
        const double start = ToLinear(task.StartDate);
        newStart = day + (start - std::floor(start));
    }
    // A real change: the end moves with the start, the reminder marks follow
    // the new start, and it is marked modified and posted to the server.
    task.SetStart(2, FromLinear(newStart));
}

} // namespace

void TTimelineEvents::CheckReminders()
{
    if (!m_scene)
        return;
    const double now = m_clock.Now();
    const double nowLin = ToLinear(now);
    const double dayEnd = std::floor(nowLin) + 1;
    bool opened = false;
    Dated d;

    auto open = [&](TEventObject *ev, int kind, double due) {
        opened = true;
        if (m_popups)
            m_popups->OpenReminder(ev->objNum(), kind, due);
    };
    // The marks of a repeating event stand for the latest occurrence they were
    // given for: a later occurrence starts with clear marks, an earlier one is over.
    auto ownsMarks = [&d](TEventObject *ev, double date) {
        if (!d.rep)
            return true;
        if (ev->RemindedOccurrence == 0) {
            ev->RemindedOccurrence = date; // older files: the marks are this one's
        } else if (ToLinear(date) < ToLinear(ev->RemindedOccurrence)) {
            return false;
        } else if (ToLinear(date) > ToLinear(ev->RemindedOccurrence)) {
            ev->RemindedEarlier = ev->RemindedOnStart = ev->RemindedOnEnd = false;
            ev->RemindedOccurrence = date;
        }
        return true;
    };
    // The early reminder of an occurrence: the event's reminder time, moved
    // with the occurrence for a repetition.
    auto earlyTime = [](TEventObject *ev, double date) {
        return ToLinear(date) - (ToLinear(ev->StartDate) - ToLinear(ev->RemindOn));
    };
    auto isDone = [&d](double date) { return d.task && d.task->IsCompletedAt(date); };
    // Whether today's occurrence of a repeating event still waits for its
    // start reminder. The marks stay with it until then: a later occurrence's
    // early reminder, due already, waits, so that each occurrence keeps its
    // own start reminder.
    auto startOwedToday = [&](TEventObject *ev) {
        const double today = Repetition::NextOccurrence(d.rep->Schedule(), FromLinear(std::floor(nowLin)));
        if (today == 0 || ToLinear(today) >= dayEnd || isDone(today))
            return false;
        if (ev->RemindedOccurrence == 0 || ToLinear(ev->RemindedOccurrence) < ToLinear(today))
            return true;
        return ToLinear(ev->RemindedOccurrence) == ToLinear(today) && !ev->RemindedOnStart;
    };

    // Early reminders of later occurrences that wait for today's start
    // reminder: the object's number and the occurrence.
    std::vector<std::pair<int, double>> heldBack;
    // One walk of the table: tasks are carried forward before they are
    // collected, and early reminders of later days (the day list holds only
    // today) are given on the way.
    auto visit = [&](int n, const Dated &dd) {
        d = dd;
        if (!d.ev)
            return;
        if (d.task && !d.rep)
            carryForward(*d.task, nowLin);
        TEventObject *ev = d.ev;
        // A snoozed occurrence comes back once its snooze time is reached.
        if (ev->SnoozedUntil != 0 && nowLin >= ToLinear(ev->SnoozedUntil) && !m_scene->Object(n)->InRecycleBin()) {
            const double at = ev->SnoozedUntil;
            ev->SnoozedUntil = 0;
            open(ev, 1, at);
        }
        // Early reminders about later days: the day list holds only today.
        if (!ev->HasReminder() || (ev->RemindedEarlier && !d.rep) || ToLinear(ev->RemindOn) > nowLin)
            return;
        double date = ev->StartDate;
        if (d.rep) {
            // An occurrence from the next midnight on whose reminder is due.
            const double ahead = ToLinear(ev->StartDate) - ToLinear(ev->RemindOn);
            if (nowLin + ahead < dayEnd)
                return;
            date = Repetition::NextOccurrence(d.rep->Schedule(), FromLinear(dayEnd));
            if (date == 0)
                return;
        }
        const double lin = ToLinear(date);
        if (lin < dayEnd || nowLin < earlyTime(ev, date) || m_scene->Object(n)->InRecycleBin())
            return;
        if (d.rep && startOwedToday(ev)) {
            // Today's start reminder comes first, below: this one follows it
            // in the same scan (a next scan may come only after its start).
            heldBack.push_back({n, date});
            return;
        }
        if (isDone(date) || !ownsMarks(ev, date) || ev->RemindedEarlier)
            return;
        ev->RemindedEarlier = true;
        open(ev, 0, date);
    };

    CollectDayVisiting(now, visit);
    for (int i = 0; i <= DayLastIndex && i < int(m_day.size()); ++i) {
        TEvent &entry = m_day[size_t(i)];
        if (!Classify(entry.Obj->objNum(), d) || !d.ev)
            continue; // persons are not reminded of
        TEventObject *ev = d.ev;
        entry.Date2 = std::max(0.0, entry.Date2);
        if (isDone(entry.Date) || !ownsMarks(ev, entry.Date))
            continue;
        const double date = entry.Linear;
        if (entry.Date2 >= 1 && date + entry.Date2 <= nowLin && !ev->RemindedOnEnd) {
            ev->RemindedOnEnd = true;
            open(ev, 0, entry.Date);
        }
        if (nowLin >= date && !ev->RemindedOnStart) {
            ev->RemindedEarlier = ev->RemindedOnStart = true;
            open(ev, 1, entry.Date);
        }
        if (ev->HasReminder() && nowLin >= earlyTime(ev, entry.Date) && nowLin < date &&
            !ev->RemindedEarlier) {
            ev->RemindedEarlier = true;
            open(ev, 0, entry.Date);
        }
    }

    for (const auto &[n, date] : heldBack) {
        if (!Classify(n, d) || !d.ev || !d.rep)
            continue;
        TEventObject *ev = d.ev;
        if (startOwedToday(ev) || isDone(date) || !ownsMarks(ev, date) || ev->RemindedEarlier)
            continue;
        ev->RemindedEarlier = true;
        open(ev, 0, date);
    }

    // The marks are stored with the object.
    if (opened)
        m_scene->Hooks().project->SetModified(true);
}
