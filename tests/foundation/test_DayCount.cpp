/*
 * Checks that DayCount maps fractional day counts to civil dates and times and back. The integer
 * part counts days from 30 Dec 1899, and the fraction is the time of day taken without its sign,
 * even for negative counts. The table cases round-trip in both directions. The other tests cover
 * rounding near midnight, calendar validation, a day-by-day comparison with QDate, weekday and
 * month arithmetic, ties-to-even rounding, Qt conversions and now().
 */
#include "foundation/DayCount.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace DayCount;

namespace {

struct CivilCase {
    double count;
    CivilDate date;
    TimeOfDay time;
};

class DayCountCivil : public ::testing::TestWithParam<CivilCase> {};

TEST_P(DayCountCivil, DecodesByTheNegativeDateConvention)
{
    const auto &c = GetParam();
    EXPECT_EQ(decodeDate(c.count), c.date);
    EXPECT_EQ(decodeTime(c.count), c.time);
    // Encoding is compared with EXPECT_DOUBLE_EQ because the count is a double, while decoded
    // dates and times compare exactly.
    EXPECT_DOUBLE_EQ(encodeDateTime(c.date, c.time), c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayCountCivil, ::testing::Values(
    CivilCase{0.0, {1899, 12, 30}, {0, 0, 0, 0}},
    CivilCase{2.0, {1900, 1, 1}, {0, 0, 0, 0}},
    CivilCase{2.75, {1900, 1, 1}, {18, 0, 0, 0}},
    CivilCase{-1.25, {1899, 12, 29}, {6, 0, 0, 0}},
    CivilCase{-2.5, {1899, 12, 28}, {12, 0, 0, 0}},
    CivilCase{36526.0, {2000, 1, 1}, {0, 0, 0, 0}},
    CivilCase{45000.5, {2023, 3, 15}, {12, 0, 0, 0}},
    CivilCase{-693593.0, {1, 1, 1}, {0, 0, 0, 0}},
    CivilCase{2958465.0, {9999, 12, 31}, {0, 0, 0, 0}}));

TEST(DayCount, TimeRoundingUpToMidnightMovesTheDay)
{
    // The fraction 0.9999999999 rounds to 24:00, so the time wraps to 00:00 and the date advances
    // from day 1 to day 2, which is 1 Jan 1900. For the negative count the day moves from -1 to
    // -2, which is 28 Dec 1899.
    EXPECT_EQ(decodeDate(1.9999999999), (CivilDate{1900, 1, 1}));
    EXPECT_EQ(decodeTime(1.9999999999), (TimeOfDay{0, 0, 0, 0}));
    EXPECT_EQ(decodeDate(-1.9999999999), (CivilDate{1899, 12, 28}));
}

TEST(DayCount, InvalidDatesAreRefused)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 does; years 0
    // and 10000 are refused.
    EXPECT_FALSE(tryEncodeDate(2023, 2, 29));
    EXPECT_TRUE(tryEncodeDate(2024, 2, 29));
    EXPECT_FALSE(tryEncodeDate(1900, 2, 29));
    EXPECT_TRUE(tryEncodeDate(2000, 2, 29));
    EXPECT_FALSE(tryEncodeDate(0, 1, 1));
    EXPECT_FALSE(tryEncodeDate(10000, 1, 1));
    EXPECT_FALSE(tryEncodeTime(24, 0));
    EXPECT_FALSE(tryEncodeTime(0, 60));
}

// Every day of the supported years is encoded as the calendar of QDate counts it.
TEST(DayCount, EveryDayEncodesAsQDateCountsIt)
{
    const QDate last(kMaxYear, 12, 31);
    int wrong = 0;
    // Stops after five mismatches so a systematic error does not flood the output.
    for (QDate d(kMinYear, 1, 1); d <= last && wrong < 5; d = d.addDays(1)) {
        const std::optional<double> count = tryEncodeDate(d.year(), d.month(), d.day());
        // A valid count equals the QDate Julian day less kJulianDayOfZero.
        if (!count || *count != double(d.toJulianDay() - kJulianDayOfZero)) {
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString();
            ++wrong;
        }
    }
}

TEST(DayCount, WeekdaysAndMonths)
{
    // dayOfWeek runs from Sunday as 1 to Saturday as 7, whereas isoDayOfWeek gives Tuesday as 2.
    EXPECT_EQ(dayOfWeek(0), 7);             // 30 Dec 1899 was a Saturday
    EXPECT_EQ(dayOfWeek(encodeDate(2026, 12, 15)), 3); // a Tuesday
    EXPECT_EQ(isoDayOfWeek(encodeDate(2026, 12, 15)), 2);
    EXPECT_EQ(dayOfWeek(-1), 6);
    EXPECT_EQ(dayOfWeek(-7), 7);
    // Month steps clamp the day to the target month's length: 31 Jan 2024 plus one month is 29
    // Feb, and 31 Mar 2024 minus 13 months is 28 Feb 2023. incYear keeps the 0.25 time fraction.
    EXPECT_DOUBLE_EQ(incMonth(encodeDate(2024, 1, 31), 1), encodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(incMonth(encodeDate(2024, 3, 31), -13), encodeDate(2023, 2, 28));
    EXPECT_DOUBLE_EQ(incYear(encodeDate(2024, 2, 29) + 0.25, 1), encodeDate(2025, 2, 28) + 0.25);
}

TEST(DayCount, RoundingTiesToEven)
{
    EXPECT_EQ(roundToInt(0.5), 0);
    EXPECT_EQ(roundToInt(1.5), 2);
    EXPECT_EQ(roundToInt(2.5), 2);
    EXPECT_EQ(roundToInt(-2.5), -2);
}

TEST(DayCount, QtConversionsRoundTrip)
{
    const QDateTime t(QDate(2026, 12, 15), QTime(19, 30, 15, 250));
    EXPECT_EQ(toQDateTime(fromQDateTime(t)), t);
    EXPECT_EQ(toQDate(-1.25), QDate(1899, 12, 29));
    // An invalid QDate converts to count 0.
    EXPECT_DOUBLE_EQ(fromQDate(QDate()), 0.0);
}

TEST(DayCount, NowAgreesWithTheLocalClock)
{
    const double before = fromQDateTime(QDateTime::currentDateTime());
    const double n = now();
    const double after = fromQDateTime(QDateTime::currentDateTime());
    // Within the two readings, give or take a millisecond of rounding.
    EXPECT_GE(n, before - 1.0 / kMsecsPerDay);
    EXPECT_LE(n, after + 1.0 / kMsecsPerDay);
}

} // namespace
