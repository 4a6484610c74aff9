#pragma once
#include <QDate>
#include <QDateTime>
#include <cmath>
#include <optional>

// Dates are day counts: whole days since 30 December 1899, the time of day as
// the fraction. For negative counts the whole part still names the day and the
// fraction's absolute value is the time of day, so -1.25 is 29 December 1899,
// 06:00. Every civil-date conversion of the program goes through here.
namespace DayCount {

constexpr double kMsecsPerDay = 86400000.0;
constexpr qint64 kJulianDayOfZero = 2415019; // 30 December 1899
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    bool operator==(const CivilDate &) const = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    bool operator==(const TimeOfDay &) const = default;
};

// The dates the program keeps: 1 January 0001 up to the last millisecond of
// 31 December 9999 (the whole part names the day also below zero).
constexpr double kMinSupported = -693593.0 - 86399999.0 / kMsecsPerDay;
constexpr double kMaxSupported = 2958465.0 + 86399999.0 / kMsecsPerDay;

// A date read from a file or a record, brought into that range: a value beyond
// an end becomes that end, one that is not a number becomes 0 (no date). Every
// reader of stored dates passes them through here, and the project writer too,
// so nothing is written that the reader refuses.
inline double clampToSupported(double dt)
{
    if (std::isnan(dt))
        return 0;
    return dt < kMinSupported ? kMinSupported : dt > kMaxSupported ? kMaxSupported : dt;
}

// Rounding to the nearest whole number, ties to even, as the program rounds everywhere.
inline double roundEven(double v) { return std::nearbyint(v); }
inline qint64 roundToInt(double v) { return qint64(std::nearbyint(v)); }

// Inline, with the two encoders below: a project load encodes every date
// it holds, several per object.
inline bool isLeapYear(int year)
{
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

inline int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

inline bool isValidDate(int year, int month, int day)
{
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1
        && day <= daysInMonth(year, month);
}

// The day count of a civil date; nullopt outside 1..9999 or for a day the month lacks.
inline std::optional<double> tryEncodeDate(int year, int month, int day)
{
    if (!isValidDate(year, month, day))
        return std::nullopt;
    // Days of the proleptic Gregorian calendar counted in whole 400-year
    // cycles from 1 March of year 0, as QDate counts them, without its
    // checks.
    const int y = year - (month <= 2);
    const int era = y / 400; // years from 1 on: never negative
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr qint64 kDayOfZero = 693899; // 30 December 1899 from 1 March of year 0
    return double(qint64(era) * 146097 + dayOfEra - kDayOfZero);
}
// As tryEncodeDate, with an invalid date giving 0.
double encodeDate(int year, int month, int day);
// Fraction of a day; nullopt for hours >= 24, minutes or seconds >= 60, msec >= 1000.
inline std::optional<double> tryEncodeTime(int hour, int minute, int second = 0, int msec = 0)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0
        || msec > 999)
        return std::nullopt;
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecsPerDay;
}
double encodeTime(int hour, int minute, int second = 0, int msec = 0);

// Whole-day part (towards zero) and the time of day, by the negative-date convention.
double datePart(double dt);
double timePart(double dt);
// Joins a date and a time of day, by the negative-date convention.
inline double combine(double date, double time)
{
    const double d = std::trunc(date);
    const double t = std::fabs(time - std::trunc(time));
    return d >= 0 ? d + t : d - t;
}

// Splits a day count into its day and milliseconds of the day, rounding to the
// nearest millisecond (a time that rounds up to midnight moves to the next day).
void split(double dt, qint64 &day, qint64 &msecOfDay);

CivilDate decodeDate(double dt);
TimeOfDay decodeTime(double dt);
double encodeDateTime(const CivilDate &d, const TimeOfDay &t);

// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(double dt);
// 1 = Monday ... 7 = Sunday.
int isoDayOfWeek(double dt);
int dayOfYear(double dt);

// Adds months, keeping the day of month where the target month has it and
// otherwise taking the month's last day; the time of day stays.
double incMonth(double dt, int months);
double incYear(double dt, int years);

QDate toQDate(double dt);
double fromQDate(const QDate &date);
QDateTime toQDateTime(double dt);
double fromQDateTime(const QDateTime &dt);

double now();
double today();

} // namespace DayCount
