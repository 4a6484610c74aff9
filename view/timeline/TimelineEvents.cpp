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
    double distance;
    int64_t seq;
    TSceneObject *obj;
    uint8_t kind;
    double date, linear, length;
};

bool fartherFirst(const Candidate &a, const Candidate &b)
{
    return a.distance != b.distance ? a.distance < b.distance : a.seq < b.seq;
}

class Nearest {
public:
    Nearest(double centre, size_t cap) : m_centre(centre), m_cap(cap) { m_heap.reserve(cap + 1); }

    // The distance beyond which nothing more is kept (infinite until full).
    double Reach() const
    {
        return m_heap.size() < m_cap ? std::numeric_limits<double>::infinity() : m_heap.front().distance;
    }
    // Distance of an entry [linear, linear + length] from the middle.
    double DistanceOf(double linear, double length) const
    {
        if (linear > m_centre)
            return linear - m_centre;
        return std::max(0.0, m_centre - (linear + length));
    }
    void Offer(TSceneObject *obj, uint8_t kind, double date, double linear, double length)
    {
        Candidate c{DistanceOf(linear, length), m_seq++, obj, kind, date, linear, length};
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
    Collect(m_window, WindowLastIndex, CutStartTime, CutEndTime, false);
}

void TTimelineEvents::CollectDay(double day)
{
    const double d = std::floor(ToLinear(day != 0 ? day : m_clock.Now()));
    Collect(m_day, DayLastIndex, d, d + 1, true);
}

double TTimelineEvents::DrawFade(double length) const
{
    return fade(length, m_timeline.DaySize(), kDrawFadePixels);
}

double TTimelineEvents::LayoutFade(double length) const
{
    return fade(length, m_timeline.DaySize(), kLayoutFadePixels);
}

void TTimelineEvents::Collect(TEventsArr &list, int &lastIndex, double start, double end, bool endOpen)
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

    const int count = m_scene->TableLength();
    for (int n = 0; n < count; ++n) {
        TSceneObject *o = m_scene->Object(n);
        if (!o || !o->FeedsEventLists() || o->InRecycleBin())
            continue;
        if (auto *ev = dynamic_cast<TEventObject *>(o)) {
            const double s = ToLinear(ev->StartDate);
            const bool hasEnd = ev->EndDate != 0; // 0 is no end, never a date of 1899
            const double e = hasEnd ? ToLinear(ev->EndDate) : s;
            const double len = std::max(0.0, ev->Duration());
            if (overlaps(s, e, hasEnd, start, end, endOpen))
                near.Offer(o, 0, ev->StartDate, s, len);
            auto *rep = dynamic_cast<TRepeatedEvent *>(o);
            if (rep && rep->IsRepeating()) {
                // Only occurrences that can still be among the nearest are walked.
                const double reach = near.Reach();
                const double centre = (start + end) / 2;
                const double lo = std::max(start - len, centre - reach - len);
                const double hi = std::min(end, centre + reach);
                if (lo <= hi) {
                    repetitions(rep->Schedule(), lo, hi, endOpen && hi == end, near, len, reps);
                    for (double lin : reps)
                        near.Offer(o, 1, FromLinear(lin), lin, len);
                }
            }
            continue;
        }
        auto *person = dynamic_cast<TPersonObject *>(o);
        if (!person)
            continue;
        const double birth = person->BirthDate();
        if (birth == 0)
            continue;
        const double b = ToLinear(birth);
        const double age = std::max(0.0, person->GetAgeDays());
        if (person->showontimeline) {
            if (auto *ind = dynamic_cast<TIndividuality *>(o)) {
                // Without a death date an individuality lives until now.
                const double death = ind->deathdate != 0 ? ToLinear(ind->deathdate) : nowLin;
                if (overlaps(b, death, true, start, end, endOpen))
                    near.Offer(o, 0, birth, b, age);
            } else if (dynamic_cast<TContact *>(o)) {
                if (overlaps(b, nowLin, true, start, end, endOpen))
                    near.Offer(o, 0, birth, b, age);
            }
        }
        if (person->celebratebirthday) {
            const double bd = person->BirthdayInYear(now);
            const double bl = ToLinear(bd);
            if (bd != 0 && inRange(bl, start, end, endOpen))
                near.Offer(o, 3, bd, bl, age);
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
        if (auto *task = dynamic_cast<TEventTask *>(c.obj))
            e.Done = task->IsCompletedAt(c.date);
        list.push_back(e);
    }
    lastIndex = int(list.size()) - 1;
}

void TTimelineEvents::CarryForwardTasks(double now)
{
    if (!m_scene)
        return;
    const double nowLin = ToLinear(now);
    const double today = std::floor(nowLin);
    const int count = m_scene->TableLength();
    for (int n = 0; n < count; ++n) {
        auto *task = dynamic_cast<TEventTask *>(m_scene->Object(n));
        if (!task || task->IsRepeating() || task->ActionOnExpiration == TEventTask::Leave)
            continue;
        const double due = ToLinear(task->EndDate != 0 ? task->EndDate : task->StartDate);
        if (!(due < nowLin) || task->InRecycleBin() || task->IsCompletedAt(0))
            continue;
        const double start = ToLinear(task->StartDate);
        double newStart;
        if (task->ActionOnExpiration == TEventTask::MoveToNextDate) {
            // Today while the due time of day is still ahead, else tomorrow;
            // the start keeps its time of day and the task its length.
            const double dueTime = due - std::floor(due);
            const double day = (nowLin - today < dueTime) ? today : today + 1;
            newStart = day + (start - std::floor(start));
        } else if (task->ActionOnExpiration == TEventTask::MoveToNow) {
            newStart = nowLin;
        } else {
            continue;
        }
        // A real change: the end moves with the start, the reminder marks
        // follow the new start, and it is marked modified and posted.
        task->SetStart(2, FromLinear(newStart));
    }
}

void TTimelineEvents::CheckReminders()
{
    if (!m_scene)
        return;
    const double now = m_clock.Now();
    CarryForwardTasks(now);
    CollectDay(now);
    const double nowLin = ToLinear(now);
    const double dayEnd = std::floor(nowLin) + 1;
    bool opened = false;

    auto open = [&](TEventObject *ev, int kind, double due) {
        opened = true;
        if (m_popups)
            m_popups->OpenReminder(ev->objNum(), kind, due);
    };
    // The marks of a repeating event stand for the latest occurrence they were
    // given for: a later occurrence starts with clear marks, an earlier one is over.
    auto ownsMarks = [](TEventObject *ev, double date) {
        auto *rep = dynamic_cast<TRepeatedEvent *>(ev);
        if (!rep || !rep->IsRepeating())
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
    auto isDone = [](TEventObject *ev, double date) {
        auto *task = dynamic_cast<TEventTask *>(ev);
        return task && task->IsCompletedAt(date);
    };

    for (int i = 0; i <= DayLastIndex && i < int(m_day.size()); ++i) {
        TEvent &entry = m_day[size_t(i)];
        auto *ev = dynamic_cast<TEventObject *>(entry.Obj);
        if (!ev)
            continue;
        entry.Date2 = std::max(0.0, entry.Date2);
        if (isDone(ev, entry.Date) || !ownsMarks(ev, entry.Date))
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

    // Early reminders about later days: the day list holds only today.
    const int count = m_scene->TableLength();
    for (int n = 0; n < count; ++n) {
        TSceneObject *o = m_scene->Object(n);
        if (!o || !o->FeedsEventLists())
            continue;
        auto *ev = dynamic_cast<TEventObject *>(o);
        if (!ev || !ev->HasReminder() || ToLinear(ev->RemindOn) > nowLin)
            continue;
        double date = ev->StartDate;
        if (auto *rep = dynamic_cast<TRepeatedEvent *>(ev); rep && rep->IsRepeating()) {
            if (!(ToLinear(ev->RemindOn) < ToLinear(ev->StartDate)))
                continue; // no reminder ahead of an occurrence
            date = Repetition::NextOccurrence(rep->Schedule(), FromLinear(dayEnd));
            if (date == 0)
                continue;
        }
        const double lin = ToLinear(date);
        if (lin < dayEnd || nowLin < earlyTime(ev, date) || o->InRecycleBin())
            continue;
        if (isDone(ev, date) || !ownsMarks(ev, date) || ev->RemindedEarlier)
            continue;
        ev->RemindedEarlier = true;
        open(ev, 0, date);
    }

    // The marks are stored with the object.
    if (opened)
        m_scene->Hooks().project->SetModified(true);
}
