#include "Repetition.h"

#include "foundation/DayCount.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace Repetition {
namespace {

// Day counts before 1899 keep the time of day as a positive fraction of a
// negative day, so they do not order as plain numbers. The searches below work
// on a linear form instead: the day number plus the time of day.
double toLinear(double dt)
{
    const double day = std::trunc(dt);
    return day + std::fabs(dt - day);
}

double fromLinear(double lin)
{
    const double day = std::floor(lin);
    return DayCount::combine(day, lin - day);
}

// The time of day to the millisecond, so that a time taken from a date equals
// the same time encoded on its own.
double timeOfDay(double dt)
{
    qint64 day = 0, ms = 0;
    DayCount::split(dt, day, ms);
    return double(ms) / DayCount::kMsecsPerDay;
}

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

double daily(const TRecurrenceRule &r, double lin, double finalLin, bool hasFinal)
{
    const double day = std::floor(lin);
    const double rt = timeOfDay(r.rrrTime);
    const double result = (lin - day <= rt) ? day + rt : day + 1 + rt;
    if (hasFinal && result >= finalLin)
        return 0;
    return result;
}

double weekly(const TRecurrenceRule &r, double lin)
{
    const int pattern = r.rrweekPattern & kWeekBits;
    if (pattern == 0)
        return 0;
    const qint64 day = qint64(std::floor(lin));
    const double rt = timeOfDay(r.rrrTime);
    // D's own day counts when its occurrence is not yet over.
    if ((pattern >> weekdayOfDay(day) & 1) && lin - double(day) <= rt)
        return double(day) + rt;
    for (int i = 1; i <= 7; ++i) {
        if (pattern >> weekdayOfDay(day + i) & 1)
            return double(day + i) + rt;
    }
    return 0;
}

// How far the searches of the monthly and yearly-by-week rules look ahead.
constexpr int kMonthlySearchDays = 1500;
constexpr int kYearlyByWeekSearchDays = 500;

double monthly(const TRecurrenceRule &r, double start, double lin)
{
    const int pattern = r.rrmonthPattern & kMonthBits;
    if (pattern == 0)
        return 0;
    qint64 day = 0, ms = 0;
    DayCount::split(start, day, ms);
    const int startDay = civilOfDay(day).day;
    const double rt = timeOfDay(r.rrrTime);
    const qint64 dDay = qint64(std::floor(lin));
    const qint64 limit = dDay + kMonthlySearchDays;
    Civil c = civilOfDay(dDay);
    c.day = 1;
    // Month by month: a month without the start's day of month is skipped, it
    // never spills over into the next month.
    for (;;) {
        if (!yearInRange(c.year))
            return 0;
        if ((pattern >> (c.month - 1) & 1) && startDay <= DayCount::daysInMonth(c.year, c.month)) {
            const qint64 cand = dayOfCivil(c.year, c.month, startDay);
            if (cand > limit)
                return 0;
            if (double(cand) + rt >= lin)
                return double(cand) + rt;
        } else if (dayOfCivil(c.year, c.month, 1) > limit) {
            return 0;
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

double yearlyByWeek(const TRecurrenceRule &r, double start, double lin)
{
    const int weeks = r.rrweekPattern & kWeekBits;
    const int months = r.rrmonthPattern & kMonthBits;
    if (weeks == 0 || months == 0 || r.rrweekNo > kLastWeekOfMonth)
        return 0;
    const double t = timeOfDay(start);
    const qint64 dDay = qint64(std::floor(lin));
    const qint64 limit = dDay + kYearlyByWeekSearchDays;
    Civil c = civilOfDay(dDay);
    for (;;) {
        if (!yearInRange(c.year) || dayOfCivil(c.year, c.month, 1) > limit)
            return 0;
        if (months >> (c.month - 1) & 1) {
            double best = 0;
            for (int w = 0; w < 7; ++w) {
                if (!(weeks >> w & 1))
                    continue;
                weekdaysOfMonth(c.year, c.month, w, r.rrweekNo, [&](int d) {
                    const double cand = double(dayOfCivil(c.year, c.month, d)) + t;
                    if (cand >= lin && (best == 0 || cand < best))
                        best = cand;
                });
            }
            if (best != 0)
                return best > double(limit) + 1 ? 0 : best;
        }
        if (++c.month > 12) {
            c.month = 1;
            ++c.year;
        }
    }
}

double yearlyByDate(const TRecurrenceRule &r, double lin)
{
    if (r.rrRCM == 0 || r.rrRCD == 0)
        return 0;
    int month = r.rrRCM, day = r.rrRCD;
    if (month == 2 && day == 29)
        day = 28;
    const DayCount::TimeOfDay tod = DayCount::decodeTime(r.rrrTime);
    const double t = (tod.hour * 60.0 + tod.minute) / 1440.0;
    const int year = civilOfDay(qint64(std::floor(lin))).year;
    for (int y = year; y <= year + 1; ++y) {
        if (!DayCount::isValidDate(y, month, day))
            return 0;
        const double cand = double(dayOfCivil(y, month, day)) + t;
        if (cand >= lin)
            return cand;
    }
    return 0;
}

double everyN(const TRecurrenceRule &r, double start, double lin)
{
    if (r.rrInterval == 0)
        return 0;
    const double s = toLinear(start);
    if (r.rrIM == imDays || r.rrIM == imWeeks) {
        const double step = double(r.rrInterval) * (r.rrIM == imWeeks ? 7 : 1);
        double k = std::floor((lin - s) / step);
        double cand = s + k * step;
        if (cand < lin)
            cand = s + (k + 1) * step;
        return cand;
    }
    if (r.rrIM != imMonths && r.rrIM != imYears)
        return 0;
    // Each step is taken from the start, so a start on the 31st stays on the
    // 31st wherever the month has one.
    const qint64 step = qint64(r.rrInterval) * (r.rrIM == imYears ? 12 : 1);
    const qint64 sDay = qint64(std::floor(s));
    const double t = s - double(sDay);
    const Civil sc = civilOfDay(sDay);
    const Civil dc = civilOfDay(qint64(std::floor(lin)));
    const qint64 months = std::max<qint64>(0, monthIndex(dc) - monthIndex(sc));
    for (qint64 k = months / step; k <= months / step + 1; ++k) {
        Civil c{};
        if (!addMonths(sc, k * step, c))
            return 0;
        const double cand = double(dayOfCivil(c.year, c.month, c.day)) + t;
        if (cand >= lin)
            return cand;
    }
    return 0;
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

double NextOccurrence(const Schedule &s, double d)
{
    const TRecurrenceRule &r = s.rule;
    const double lin = toLinear(d);
    const bool hasFinal = s.finalDate != 0;
    const bool hasRuleFinal = r.rrRfinalDate != 0;
    const double finalLin = toLinear(s.finalDate);
    const double ruleFinalLin = toLinear(r.rrRfinalDate);
    if ((hasFinal && lin >= finalLin) || (hasRuleFinal && lin >= ruleFinalLin))
        return 0;
    if (lin < toLinear(s.start))
        return s.start;

    double result = 0;
    switch (r.ruleType) {
    case rtDaily: result = daily(r, lin, finalLin, hasFinal); break;
    case rtWeekly: result = weekly(r, lin); break;
    case rtMonthly: result = monthly(r, s.start, lin); break;
    case rtYearlyByWeek: result = yearlyByWeek(r, s.start, lin); break;
    case rtYearlyByDate: result = yearlyByDate(r, lin); break;
    case rtEveryN: result = everyN(r, s.start, lin); break;
    default: return 0;
    }
    if (result == 0) // 0 is "none" for every rule
        return 0;
    if ((hasRuleFinal && result > ruleFinalLin) || (hasFinal && result > finalLin))
        return 0;
    return fromLinear(result);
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
    const double lin = toLinear(d);
    if (!IsRepeating(s.rule)) {
        if (s.end != 0)
            return toLinear(s.end) <= lin;
        return toLinear(s.start) <= lin;
    }
    if (s.rule.rrRfinalDate != 0 && toLinear(s.rule.rrRfinalDate) < lin)
        return true;
    const double next = NextOccurrence(s, fromLinear(std::floor(lin)));
    return next == 0 || toLinear(next) < lin;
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
    const double maxEnd = toLinear(start) + days;
    return toLinear(end) > maxEnd ? fromLinear(maxEnd) : end;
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
