#include "Repetition.h"

#include "foundation/DayCount.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Repetition {
namespace {

// Every comparison of times works on whole milliseconds: a time of day taken
// from a date and the same time encoded on its own are then equal, where their
// floating-point fractions may differ in the last bit. Linear milliseconds run
// from 30 December 1899 and order as plain numbers also before it (day counts
// there keep the time of day as a positive fraction of a negative day).
using Ms = qint64;
constexpr Ms kDayMs = 86400000;
constexpr Ms kNone = std::numeric_limits<Ms>::min();

Ms toMs(double dt)
{
    qint64 day = 0, ms = 0;
    DayCount::split(dt, day, ms);
    return day * kDayMs + ms;
}

Ms floorDiv(Ms a, Ms b)
{
    Ms q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

Ms dayOf(Ms t) { return floorDiv(t, kDayMs); }
Ms msOfDay(Ms t) { return t - dayOf(t) * kDayMs; }

double fromMs(Ms t)
{
    const Ms day = dayOf(t);
    return DayCount::combine(double(day), double(t - day * kDayMs) / DayCount::kMsecsPerDay);
}

// The time of day of a date-time in milliseconds, and as a fraction of a day.
Ms timeOfDayMs(double dt) { return msOfDay(toMs(dt)); }
double timeOfDay(double dt) { return double(timeOfDayMs(dt)) / DayCount::kMsecsPerDay; }

// Snapping rounds on the linear form.
double toLinear(double dt) { return ToLinear(dt); }
double fromLinear(double lin) { return FromLinear(lin); }

struct Civil {
    int year, month, day;
};

Civil civilOfDay(qint64 day)
{
    const QDate d = QDate::fromJulianDay(day + DayCount::kJulianDayOfZero);
    return {d.year(), d.month(), d.day()};
}

qint64 dayOfCivil(int year, int month, int day)
{
    return QDate(year, month, day).toJulianDay() - DayCount::kJulianDayOfZero;
}

// 0 = Sunday ... 6 = Saturday.
int weekdayOfDay(qint64 day)
{
    qint64 r = (day + 6) % 7; // day 0 was a Saturday
    if (r < 0)
        r += 7;
    return int(r);
}

bool yearInRange(int y) { return y >= DayCount::kMinYear && y <= DayCount::kMaxYear; }

// The start of a monthly or yearly step: month index since year 0.
int monthIndex(const Civil &c) { return c.year * 12 + (c.month - 1); }

// The start moved by whole months, the day kept where the month has it and the
// month's last day otherwise; false when the year leaves 1..9999.
bool addMonths(const Civil &start, qint64 months, Civil &out)
{
    const qint64 total = qint64(monthIndex(start)) + months;
    const qint64 year = total / 12;
    if (year < DayCount::kMinYear || year > DayCount::kMaxYear)
        return false;
    out.year = int(year);
    out.month = int(total % 12) + 1;
    out.day = std::min(start.day, DayCount::daysInMonth(out.year, out.month));
    return true;
}

Ms daily(const TRecurrenceRule &r, Ms t)
{
    const Ms day = dayOf(t);
    const Ms rt = timeOfDayMs(r.rrrTime);
    return (t - day * kDayMs <= rt) ? day * kDayMs + rt : (day + 1) * kDayMs + rt;
}

Ms weekly(const TRecurrenceRule &r, Ms t)
{
    const int pattern = r.rrweekPattern & kWeekBits;
    if (pattern == 0)
        return kNone;
    const Ms day = dayOf(t);
    const Ms rt = timeOfDayMs(r.rrrTime);
    // D's own day counts when its occurrence is not yet over.
    if ((pattern >> weekdayOfDay(day) & 1) && t - day * kDayMs <= rt)
        return day * kDayMs + rt;
    for (int i = 1; i <= 7; ++i) {
        if (pattern >> weekdayOfDay(day + i) & 1)
            return (day + i) * kDayMs + rt;
    }
    return kNone;
}

// How far the searches of the monthly and yearly-by-week rules look ahead.
constexpr int kMonthlySearchDays = 1500;
constexpr int kYearlyByWeekSearchDays = 500;

Ms monthly(const TRecurrenceRule &r, double start, Ms t)
{
    const int pattern = r.rrmonthPattern & kMonthBits;
    if (pattern == 0)
        return kNone;
    const Ms startMs = toMs(start);
    const int startDay = civilOfDay(dayOf(startMs)).day;
    const Ms startTime = msOfDay(startMs);
    const Ms rt = timeOfDayMs(r.rrrTime);
    const qint64 dDay = dayOf(t);
    const qint64 limit = dDay + kMonthlySearchDays;
    Civil c = civilOfDay(dDay);
    c.day = 1;
    // D's own month takes the start's offset into its month (day and time of
    // day); the months after it take the start's day at the rule's time. A
    // month without the start's day of month is skipped, it never spills over
    // into the next month.
    for (bool ownMonth = true;; ownMonth = false) {
        if (!yearInRange(c.year))
            return kNone;
        if ((pattern >> (c.month - 1) & 1) && startDay <= DayCount::daysInMonth(c.year, c.month)) {
            const qint64 cand = dayOfCivil(c.year, c.month, startDay);
            if (cand > limit)
                return kNone;
            const Ms candMs = cand * kDayMs + (ownMonth ? startTime : rt);
            if (candMs >= t)
                return candMs;
        } else if (dayOfCivil(c.year, c.month, 1) > limit) {
            return kNone;
        }
        if (++c.month > 12) {
            c.month = 1;
            ++c.year;
        }
    }
}

// The days of a month that are weekday w (0 = Sunday) and occurrence weekNo
// (0 = any, 5 = last); calls f for each in ascending order.
template <typename F>
void weekdaysOfMonth(int year, int month, int w, int weekNo, F f)
{
    const int firstWeekday = weekdayOfDay(dayOfCivil(year, month, 1));
    const int first = 1 + (w - firstWeekday + 7) % 7;
    const int dim = DayCount::daysInMonth(year, month);
    if (weekNo == 0) {
        for (int d = first; d <= dim; d += 7)
            f(d);
    } else if (weekNo == kLastWeekOfMonth) {
        f(first + 7 * ((dim - first) / 7));
    } else {
        f(first + 7 * (weekNo - 1)); // weeks 1-4 always exist
    }
}

Ms yearlyByWeek(const TRecurrenceRule &r, double start, Ms t)
{
    const int weeks = r.rrweekPattern & kWeekBits;
    const int months = r.rrmonthPattern & kMonthBits;
    if (weeks == 0 || months == 0 || r.rrweekNo > kLastWeekOfMonth)
        return kNone;
    const Ms tod = timeOfDayMs(start);
    const qint64 dDay = dayOf(t);
    const qint64 limit = dDay + kYearlyByWeekSearchDays;
    Civil c = civilOfDay(dDay);
    for (;;) {
        if (!yearInRange(c.year) || dayOfCivil(c.year, c.month, 1) > limit)
            return kNone;
        if (months >> (c.month - 1) & 1) {
            Ms best = kNone;
            for (int w = 0; w < 7; ++w) {
                if (!(weeks >> w & 1))
                    continue;
                weekdaysOfMonth(c.year, c.month, w, r.rrweekNo, [&](int d) {
                    const Ms cand = dayOfCivil(c.year, c.month, d) * kDayMs + tod;
                    if (cand >= t && (best == kNone || cand < best))
                        best = cand;
                });
            }
            if (best != kNone)
                return dayOf(best) > limit ? kNone : best;
        }
        if (++c.month > 12) {
            c.month = 1;
            ++c.year;
        }
    }
}

Ms yearlyByDate(const TRecurrenceRule &r, Ms t)
{
    if (r.rrRCM == 0 || r.rrRCD == 0)
        return kNone;
    int month = r.rrRCM, day = r.rrRCD;
    if (month == 2 && day == 29)
        day = 28;
    // Hours and minutes of the rule time; its seconds do not count.
    const Ms rt = timeOfDayMs(r.rrrTime) / 60000 * 60000;
    const int year = civilOfDay(dayOf(t)).year;
    for (int y = year; y <= year + 1; ++y) {
        if (!DayCount::isValidDate(y, month, day))
            return kNone;
        const Ms cand = dayOfCivil(y, month, day) * kDayMs + rt;
        if (cand >= t)
            return cand;
    }
    return kNone;
}

// The length of one step of an every-N rule counted in days or weeks; 0 for
// the calendar units.
Ms fixedStep(const TRecurrenceRule &r)
{
    if (r.rrIM == imDays)
        return Ms(r.rrInterval) * kDayMs;
    if (r.rrIM == imWeeks)
        return Ms(r.rrInterval) * 7 * kDayMs;
    return 0;
}

Ms everyN(const TRecurrenceRule &r, double start, Ms t)
{
    if (r.rrInterval == 0)
        return kNone;
    const Ms s = toMs(start);
    if (const Ms step = fixedStep(r)) {
        const Ms k = floorDiv(t - s, step);
        Ms cand = s + k * step;
        if (cand < t)
            cand += step;
        return cand;
    }
    if (r.rrIM != imMonths && r.rrIM != imYears)
        return kNone;
    // Each step is taken from the start, so a start on the 31st stays on the
    // 31st wherever the month has one.
    const qint64 step = qint64(r.rrInterval) * (r.rrIM == imYears ? 12 : 1);
    const qint64 sDay = dayOf(s);
    const Ms tod = s - sDay * kDayMs;
    const Civil sc = civilOfDay(sDay);
    const Civil dc = civilOfDay(dayOf(t));
    const qint64 months = std::max<qint64>(0, monthIndex(dc) - monthIndex(sc));
    for (qint64 k = months / step; k <= months / step + 1; ++k) {
        Civil c{};
        if (!addMonths(sc, k * step, c))
            return kNone;
        const Ms cand = dayOfCivil(c.year, c.month, c.day) * kDayMs + tod;
        if (cand >= t)
            return cand;
    }
    return kNone;
}

// The rule's answer at t, before the final dates cut it; kNone = none.
Ms ruleStep(const Schedule &s, Ms t)
{
    const TRecurrenceRule &r = s.rule;
    switch (r.ruleType) {
    case rtDaily: return daily(r, t);
    case rtWeekly: return weekly(r, t);
    case rtMonthly: return monthly(r, s.start, t);
    case rtYearlyByWeek: return yearlyByWeek(r, s.start, t);
    case rtYearlyByDate: return yearlyByDate(r, t);
    case rtEveryN: return everyN(r, s.start, t);
    default: return kNone;
    }
}

// A result the final dates allow: a daily result at the event's final date is
// none already, every other one only after it (and after the rule's final date).
bool withinFinals(const Schedule &s, Ms result)
{
    if (s.rule.rrRfinalDate != 0 && result > toMs(s.rule.rrRfinalDate))
        return false;
    if (s.finalDate != 0) {
        const Ms fin = toMs(s.finalDate);
        if (result > fin || (s.rule.ruleType == rtDaily && result >= fin))
            return false;
    }
    return true;
}

} // namespace

uint8_t WeekdayBit(double dt)
{
    return uint8_t(1u << (DayCount::dayOfWeek(dt) - 1));
}

uint16_t MonthBit(double dt)
{
    return uint16_t(1u << (DayCount::decodeDate(dt).month - 1));
}

int OccurrenceInMonth(double dt)
{
    return (DayCount::decodeDate(dt).day - 1) / 7 + 1;
}

bool AsksRule(const Schedule &s, double d)
{
    const Ms t = toMs(d);
    if ((s.finalDate != 0 && t >= toMs(s.finalDate)) ||
        (s.rule.rrRfinalDate != 0 && t >= toMs(s.rule.rrRfinalDate)))
        return false;
    return t >= toMs(s.start);
}

double NextOccurrence(const Schedule &s, double d)
{
    if (!AsksRule(s, d)) {
        const Ms t = toMs(d);
        const bool ended = (s.finalDate != 0 && t >= toMs(s.finalDate)) ||
                           (s.rule.rrRfinalDate != 0 && t >= toMs(s.rule.rrRfinalDate));
        return ended ? 0 : s.start;
    }
    const Ms result = ruleStep(s, toMs(d));
    if (result == kNone || !withinFinals(s, result))
        return 0;
    return fromMs(result);
}

double NextAfter(const Schedule &s, double occurrence)
{
    const TRecurrenceRule &r = s.rule;
    const Ms o = toMs(occurrence);
    Ms next = kNone;
    if (o >= toMs(s.start)) {
        switch (r.ruleType) {
        case rtDaily:
            // An occurrence at the rule time steps a whole day.
            if (msOfDay(o) != timeOfDayMs(r.rrrTime))
                return NextOccurrence(s, fromMs(o + 1));
            next = (dayOf(o) + 1) * kDayMs + timeOfDayMs(r.rrrTime);
            break;
        case rtWeekly: {
            const int pattern = r.rrweekPattern & kWeekBits;
            if (pattern == 0)
                return 0;
            const Ms day = dayOf(o);
            const Ms rt = timeOfDayMs(r.rrrTime);
            // The occurrence's own day again when the rule time is still ahead.
            if (msOfDay(o) < rt && (pattern >> weekdayOfDay(day) & 1)) {
                next = day * kDayMs + rt;
                break;
            }
            for (int i = 1; i <= 7; ++i) {
                if (pattern >> weekdayOfDay(day + i) & 1) {
                    next = (day + i) * kDayMs + rt;
                    break;
                }
            }
            break;
        }
        case rtEveryN:
            if (const Ms step = fixedStep(r)) {
                // Occurrences lie on the start's grid; one not on it steps to the grid.
                const Ms s0 = toMs(s.start);
                next = s0 + (floorDiv(o - s0, step) + 1) * step;
                break;
            }
            [[fallthrough]];
        default:
            return NextOccurrence(s, fromMs(o + 1));
        }
    } else {
        return NextOccurrence(s, fromMs(o + 1));
    }
    if (next == kNone || !withinFinals(s, next))
        return 0;
    return fromMs(next);
}

bool MayOccurBetween(const Schedule &s, double from, double to)
{
    const TRecurrenceRule &r = s.rule;
    const Ms a = toMs(from), b = toMs(to);
    if (b < a)
        return false;
    const qint64 firstDay = dayOf(a), lastDay = dayOf(b);
    // Only windows of less than a month are looked at closely.
    if (lastDay - firstDay > 27 || r.ruleType == rtDaily || r.ruleType == rtEveryN)
        return true;
    if (toMs(s.start) >= a)
        return true; // the start itself may be the answer
    for (qint64 day = firstDay; day <= lastDay; ++day) {
        const Civil c = civilOfDay(day);
        const bool monthIn = r.rrmonthPattern >> (c.month - 1) & 1;
        switch (r.ruleType) {
        case rtWeekly:
            if (r.rrweekPattern >> weekdayOfDay(day) & 1)
                return true;
            break;
        case rtMonthly:
            if (monthIn && c.day == civilOfDay(dayOf(toMs(s.start))).day)
                return true;
            break;
        case rtYearlyByWeek:
            if (monthIn && (r.rrweekPattern >> weekdayOfDay(day) & 1))
                return true;
            break;
        case rtYearlyByDate:
            if (c.month == r.rrRCM && (c.day == r.rrRCD || (r.rrRCM == 2 && r.rrRCD == 29 && c.day == 28)))
                return true;
            break;
        default: return true;
        }
    }
    return false;
}

double NextDate(const Schedule &s, double d)
{
    if (!IsRepeating(s.rule))
        return s.start;
    const double next = NextOccurrence(s, d);
    return next != 0 ? next : s.rule.rrRfinalDate;
}

bool IsPast(const Schedule &s, double d)
{
    const Ms t = toMs(d);
    if (!IsRepeating(s.rule))
        return toMs(s.end != 0 ? s.end : s.start) <= t;
    if (s.rule.rrRfinalDate != 0 && toMs(s.rule.rrRfinalDate) < t)
        return true;
    // Past when the occurrence of d's own day (the first one from its
    // midnight on) began before d, or none is left: an event stays greyed for
    // the rest of its occurrence's day, whatever its rule type.
    const double next = NextOccurrence(s, fromMs(dayOf(t) * kDayMs));
    return next == 0 || toMs(next) < t;
}

bool NormalizeLeapDay(TRecurrenceRule &r)
{
    if (r.ruleType == rtYearlyByDate && r.rrRCM == 2 && r.rrRCD == 29) {
        r.rrRCD = 28;
        return true;
    }
    return false;
}

double LimitEnd(uint8_t ruleType, double start, double end)
{
    double days = 0;
    switch (ruleType) {
    case rtDaily:
    case rtWeekly: days = 1; break;
    case rtMonthly: days = 28; break;
    case rtYearlyByWeek:
    case rtYearlyByDate: days = 365; break;
    default: return end;
    }
    if (end == 0)
        return end;
    const Ms maxEnd = toMs(start) + Ms(days) * kDayMs;
    return toMs(end) > maxEnd ? fromMs(maxEnd) : end;
}

void DeriveYearlyByWeek(TRecurrenceRule &r, double start)
{
    r.rrweekNo = uint8_t(OccurrenceInMonth(start));
    r.rrmonthPattern = MonthBit(start);
    r.rrweekPattern = WeekdayBit(start);
}

void MoveToDate(Schedule &s, double newDate, double oldDate)
{
    TRecurrenceRule &r = s.rule;
    const double newTime = timeOfDay(newDate);
    switch (r.ruleType) {
    case rtDaily: r.rrrTime = newTime; break;
    case rtWeekly:
        r.rrweekPattern = uint8_t((r.rrweekPattern & ~WeekdayBit(oldDate)) | WeekdayBit(newDate));
        r.rrrTime = newTime;
        break;
    case rtMonthly: {
        r.rrrTime = newTime;
        const DayCount::CivilDate sc = DayCount::decodeDate(s.start);
        int day = DayCount::decodeDate(newDate).day;
        if (sc.month == 2)
            day = std::min(day, 28);
        else if (sc.month == 4 || sc.month == 6 || sc.month == 9 || sc.month == 11)
            day = std::min(day, 30);
        s.start = DayCount::combine(DayCount::encodeDate(sc.year, sc.month, day), timeOfDay(s.start));
        break;
    }
    case rtYearlyByWeek: DeriveYearlyByWeek(r, newDate); break;
    case rtYearlyByDate: {
        const DayCount::CivilDate c = DayCount::decodeDate(newDate);
        r.rrRCM = uint8_t(c.month);
        r.rrRCD = uint8_t(c.day);
        break;
    }
    default: break;
    }
}

double SnapDate(int snapMode, double date, int timelineScaleLevel)
{
    const bool toHalfHour = snapMode == 0 && (timelineScaleLevel == 1 || timelineScaleLevel == 2);
    const bool toMidnight =
        snapMode == 1 || (snapMode == 0 && timelineScaleLevel >= 3 && timelineScaleLevel <= 9);
    const double lin = toLinear(date);
    if (toHalfHour) {
        const double day = std::floor(lin);
        const DayCount::TimeOfDay t = DayCount::decodeTime(date);
        const double halfHours = DayCount::roundEven((t.hour * 60 + t.minute) / 30.0);
        // 23:45 rounds to 24:00, which is the next midnight.
        return fromLinear(day + halfHours * 30 / 1440.0);
    }
    if (toMidnight)
        return fromLinear(DayCount::roundEven(lin));
    return date;
}

} // namespace Repetition
