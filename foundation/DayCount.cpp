/*
 * Converts between day counts and civil dates, times and Qt date types; a day count is a double
 * whose whole part counts days from day 0 and whose fraction is the time of day. Most decoders go
 * through split, which rounds the fraction to whole milliseconds before the date or time is
 * derived. Encoders give 0.0 when tryEncodeDate or tryEncodeTime rejects their input.
 */
#include "DayCount.h"

#include <algorithm>
#include <ctime>

namespace DayCount {

double encodeDate(int year, int month, int day)
{
    // Invalid input such as 30 February gives 0.0, which is itself a valid day (day 0).
    return tryEncodeDate(year, month, day).value_or(0.0);
}

double encodeTime(int hour, int minute, int second, int msec)
{
    return tryEncodeTime(hour, minute, second, msec).value_or(0.0);
}

double datePart(double dt)
{
    return std::trunc(dt);
}

double timePart(double dt)
{
    // The fraction is taken as a magnitude, so -1.25 gives 0.25 rather than -0.25.
    return std::fabs(dt - std::trunc(dt));
}

void split(double dt, qint64 &day, qint64 &msecOfDay)
{
    const qint64 msPerDay = qint64(kMsecsPerDay);
    day = qint64(std::trunc(dt));
    // Example: 2.9999999999 rounds to 86,400,000 ms, so the step below turns it into day 3 at 0
    // ms.
    msecOfDay = roundToInt(std::fabs(dt - std::trunc(dt)) * kMsecsPerDay);
    if (msecOfDay >= msPerDay) {
        msecOfDay -= msPerDay;
        // Rounded up to midnight: the next day for positive counts, the one
        // before for negative ones (whose days run towards more negative numbers).
        day += (dt >= 0) ? 1 : -1;
    }
}

CivilDate decodeDate(double dt)
{
    qint64 day, ms;
    split(dt, day, ms);
    const QDate d = QDate::fromJulianDay(day + kJulianDayOfZero);
    return {d.year(), d.month(), d.day()};
}

TimeOfDay decodeTime(double dt)
{
    qint64 day, ms;
    split(dt, day, ms);
    TimeOfDay t;
    t.msec = int(ms % 1000);
    ms /= 1000;
    t.second = int(ms % 60);
    ms /= 60;
    t.minute = int(ms % 60);
    t.hour = int(ms / 60);
    return t;
}

double encodeDateTime(const CivilDate &d, const TimeOfDay &t)
{
    return combine(encodeDate(d.year, d.month, d.day), encodeTime(t.hour, t.minute, t.second, t.msec));
}

int dayOfWeek(double dt)
{
    qint64 day, ms;
    split(dt, day, ms);
    // Day 0 (30 December 1899) was a Saturday.
    qint64 r = (day + 6) % 7;
    if (r < 0)
        r += 7;
    // Day 0 gives (0 + 6) % 7 + 1 = 7, so Saturday is 7 and Sunday is 1.
    return int(r) + 1;
}

int isoDayOfWeek(double dt)
{
    const int d = dayOfWeek(dt);
    // Sunday (1) becomes 7 and Monday (2) becomes 1.
    return d == 1 ? 7 : d - 1;
}

int dayOfYear(double dt)
{
    return toQDate(dt).dayOfYear();
}

double incMonth(double dt, int months)
{
    const CivilDate c = decodeDate(dt);
    // Counting months from year 0 lets the carry into the year fall out of the division. Example:
    // 31 January 2024 plus 1 gives 24289, which is February 2024, and the day is clamped to 29.
    qint64 total = qint64(c.year) * 12 + (c.month - 1) + months;
    int year = int(total / 12);
    int month = int(total % 12) + 1;
    // A result outside the supported years leaves the day count unchanged.
    if (year < kMinYear || year > kMaxYear)
        return dt;
    const int day = std::min(c.day, daysInMonth(year, month));
    return combine(encodeDate(year, month, day), timePart(dt));
}

double incYear(double dt, int years)
{
    return incMonth(dt, years * 12);
}

QDate toQDate(double dt)
{
    qint64 day, ms;
    split(dt, day, ms);
    return QDate::fromJulianDay(day + kJulianDayOfZero);
}

double fromQDate(const QDate &date)
{
    if (!date.isValid())
        return 0.0;
    return double(date.toJulianDay() - kJulianDayOfZero);
}

QDateTime toQDateTime(double dt)
{
    qint64 day, ms;
    split(dt, day, ms);
    return QDateTime(QDate::fromJulianDay(day + kJulianDayOfZero), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double fromQDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    return combine(fromQDate(dt.date()), dt.time().msecsSinceStartOfDay() / kMsecsPerDay);
}

double now()
{
    // localtime_r reads the time-zone rules once; QDateTime::currentDateTime()
    // looks them up on every call, which made stamping each object of a large
    // project the slowest part of loading it.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    const time_t secs = ts.tv_sec;
    if (!localtime_r(&secs, &local))
        return fromQDateTime(QDateTime::currentDateTime());
    const double date = encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // tm_sec can be 60 during a leap second, which is out of range for a time of day.
    const double time = encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ts.tv_nsec / 1000000));
    return combine(date, time);
}

double today()
{
    // Only the date is returned, with no time fraction.
    return fromQDate(QDate::currentDate());
}

} // namespace DayCount
