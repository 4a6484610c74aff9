/*
 * Tests the Repetition recurrence functions on Schedule values: NextOccurrence, NextDate, IsPast,
 * AsksRule, NormalizeLeapDay, LimitEnd, MoveToDate, SnapDate and the weekday and month bit
 * helpers. Times are day counts whose integer part is the day and whose fraction is the time of
 * day, built through DayCount by at and hm. Small builders fill in only the fields each rule type
 * reads. A table of cases, each giving a rule, a start, a final date, the time asked and the
 * expected answer, drives NextOccurrence, where an answer of 0 means no occurrence. A final
 * fixture test checks that a repeated event stores a leap-day rule as the 28th only when its rule
 * was actually consulted.
 */
#include "records_fixture.h"
#include "scene/Events.h"
#include "scene/Repetition.h"
#include "foundation/DayCount.h"

#include <gtest/gtest.h>

using namespace Repetition;

namespace {

// Combines a date and a time of day through DayCount::combine rather than plain addition. The time
// defaults to midnight.
double at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return DayCount::combine(DayCount::encodeDate(y, m, d), DayCount::encodeTime(hh, mm, ss));
}

// Gives only a time-of-day fraction, with no date, as rule times need.
double hm(int hh, int mm) { return DayCount::encodeTime(hh, mm); }

// Each builder sets the rule type and the fields that type reads. The other fields keep the
// TRecurrenceRule defaults.
TRecurrenceRule daily(double time)
{
    TRecurrenceRule r;
    r.ruleType = rtDaily;
    r.rrrTime = time;
    return r;
}

// The pattern holds one bit per weekday, using the kSun to kFri constants below.
TRecurrenceRule weekly(uint8_t pattern, double time)
{
    TRecurrenceRule r;
    r.ruleType = rtWeekly;
    r.rrweekPattern = pattern;
    r.rrrTime = time;
    return r;
}

// The pattern holds one bit per month. The day of the month comes from the schedule start, as the
// table's monthly cases show.
TRecurrenceRule monthly(uint16_t months, double time)
{
    TRecurrenceRule r;
    r.ruleType = rtMonthly;
    r.rrmonthPattern = months;
    r.rrrTime = time;
    return r;
}

// No time is set, so the occurrence takes the start's time of day. In the table, week number 5
// means the last such weekday and 0 means every one.
TRecurrenceRule byWeek(uint8_t weekNo, uint8_t weekdays, uint16_t months)
{
    TRecurrenceRule r;
    r.ruleType = rtYearlyByWeek;
    r.rrweekNo = weekNo;
    r.rrweekPattern = weekdays;
    r.rrmonthPattern = months;
    return r;
}

TRecurrenceRule byDate(uint8_t month, uint8_t day, double time)
{
    TRecurrenceRule r;
    r.ruleType = rtYearlyByDate;
    r.rrRCM = month;
    r.rrRCD = day;
    r.rrrTime = time;
    return r;
}

// The unit is one of the im constants. The table's results show that the step counts from the
// start and keeps the start's time of day.
TRecurrenceRule everyN(uint16_t n, uint8_t unit)
{
    TRecurrenceRule r;
    r.ruleType = rtEveryN;
    r.rrInterval = n;
    r.rrIM = unit;
    return r;
}

// Sets the rule's own final date, which is checked separately from the schedule's finalDate.
TRecurrenceRule withFinal(TRecurrenceRule r, double finalDate)
{
    r.rrRfinalDate = finalDate;
    return r;
}

// Weekday bits begin with Sunday at bit 0, so Saturday is 1 << 6.
constexpr uint8_t kSun = 1, kMon = 2, kTue = 4, kWed = 8, kThu = 16, kFri = 32;
// Month bits begin with January at bit 0, so kAllMonths covers the twelve months and bits from 1
// << 12 upward lie outside the year.
constexpr uint16_t kFeb = 2, kMar = 4, kAllMonths = 0x0FFF;

// One table row. finalDate 0 sets no schedule limit, and expected 0 means that no occurrence is
// due.
struct Case {
    const char *what;
    TRecurrenceRule rule;
    double start;
    double finalDate;
    double asked;
    double expected;
};

// 1 March 2026 is a Sunday; 2 March a Monday.
const Case kCases[] = {
    // daily
    {"daily at the rule time is that day", daily(hm(9, 0)), at(2026, 3, 1, 8), 0, at(2026, 3, 10, 9), at(2026, 3, 10, 9)},
    {"daily after the rule time is the next day", daily(hm(9, 0)), at(2026, 3, 1, 8), 0, at(2026, 3, 10, 9, 1), at(2026, 3, 11, 9)},
    {"daily result at the final date is none", daily(hm(9, 0)), at(2026, 3, 1, 8), at(2026, 3, 11, 9), at(2026, 3, 10, 10), 0},
    {"before the start gives the start", daily(hm(9, 0)), at(2026, 3, 1, 8), 0, at(2026, 2, 1), at(2026, 3, 1, 8)},
    {"at the final date gives none", daily(hm(9, 0)), at(2026, 3, 1, 8), at(2026, 4, 1), at(2026, 4, 1), 0},
    {"after the rule's final date gives none", withFinal(daily(hm(9, 0)), at(2026, 3, 20)), at(2026, 3, 1, 8), 0, at(2026, 3, 25), 0},
    {"a result after the rule's final date is none", withFinal(daily(hm(9, 0)), at(2026, 3, 20, 8)), at(2026, 3, 1, 8), 0, at(2026, 3, 20), 0},
    // weekly
    {"weekly Mon+Wed asked on Tuesday gives Wednesday", weekly(kMon | kWed, hm(10, 0)), at(2026, 3, 1), 0, at(2026, 3, 10), at(2026, 3, 11, 10)},
    {"weekly asked on its day before the time gives that day", weekly(kMon, hm(10, 0)), at(2026, 3, 1), 0, at(2026, 3, 9, 9), at(2026, 3, 9, 10)},
    {"weekly at midnight on its own day is that day", weekly(kMon | kWed, hm(0, 0)), at(2026, 3, 1), 0, at(2026, 3, 9), at(2026, 3, 9)},
    {"weekly after the time on its day gives the next one", weekly(kMon, hm(10, 0)), at(2026, 3, 1), 0, at(2026, 3, 9, 11), at(2026, 3, 16, 10)},
    {"weekly Sunday only", weekly(kSun, hm(7, 30)), at(2026, 1, 1), 0, at(2026, 3, 2), at(2026, 3, 8, 7, 30)},
    {"weekly empty pattern gives none", weekly(0, hm(10, 0)), at(2026, 3, 1), 0, at(2026, 3, 9), 0},
    {"weekly bit outside the week is ignored", weekly(0x80, hm(10, 0)), at(2026, 3, 1), 0, at(2026, 3, 9), 0},
    {"weekly 50 years from the start", weekly(kFri, hm(18, 0)), at(2000, 1, 1), 0, at(2050, 1, 1), at(2050, 1, 7, 18)},
    // monthly
    {"monthly on the 31st skips February", monthly(kAllMonths, hm(10, 0)), at(2026, 1, 31, 10), 0, at(2026, 2, 10), at(2026, 3, 31, 10)},
    {"monthly on the 31st skips April", monthly(kAllMonths, hm(10, 0)), at(2026, 1, 31, 10), 0, at(2026, 4, 1), at(2026, 5, 31, 10)},
    {"monthly same month before the day", monthly(kAllMonths, hm(10, 0)), at(2026, 1, 15, 10), 0, at(2026, 6, 15, 9), at(2026, 6, 15, 10)},
    {"monthly same day after the time", monthly(kAllMonths, hm(10, 0)), at(2026, 1, 15, 10), 0, at(2026, 6, 15, 11), at(2026, 7, 15, 10)},
    {"monthly on the 29th meets 29 February of a leap year", monthly(kAllMonths, hm(8, 0)), at(2027, 1, 29, 8), 0, at(2028, 2, 1), at(2028, 2, 29, 8)},
    {"monthly on the 29th skips February of a common year", monthly(kAllMonths, hm(8, 0)), at(2027, 1, 29, 8), 0, at(2027, 2, 1), at(2027, 3, 29, 8)},
    {"monthly in March only", monthly(kMar, hm(12, 0)), at(2026, 1, 5, 12), 0, at(2026, 4, 1), at(2027, 3, 5, 12)},
    {"monthly bits outside the year are ignored", monthly(0xF000, hm(12, 0)), at(2026, 1, 5, 12), 0, at(2026, 4, 1), 0},
    {"monthly February only on the 30th never occurs", monthly(kFeb, hm(12, 0)), at(2026, 1, 30, 12), 0, at(2026, 4, 1), 0},
    // yearly by week
    {"second Tuesday of March asked on 1 March", byWeek(2, kTue, kMar), at(2026, 3, 10, 10), 0, at(2027, 3, 1), at(2027, 3, 9, 10)},
    {"second Tuesday of March asked on that day early", byWeek(2, kTue, kMar), at(2026, 3, 10, 10), 0, at(2027, 3, 9), at(2027, 3, 9, 10)},
    {"second Tuesday of March asked after it", byWeek(2, kTue, kMar), at(2026, 3, 10, 10), 0, at(2027, 3, 9, 11), at(2028, 3, 14, 10)},
    {"week number 5 is the last such weekday", byWeek(5, kFri, kFeb), at(2026, 1, 1, 8), 0, at(2026, 2, 1), at(2026, 2, 27, 8)},
    {"week number 5 on a fifth weekday", byWeek(5, kSun, kMar), at(2026, 1, 1, 8), 0, at(2026, 3, 1), at(2026, 3, 29, 8)},
    {"any week number takes every such weekday", byWeek(0, kThu, kMar), at(2026, 1, 1, 8), 0, at(2026, 3, 6), at(2026, 3, 12, 8)},
    {"yearly by week with no weekday gives none", byWeek(1, 0x80, kMar), at(2026, 1, 1), 0, at(2026, 3, 6), 0},
    // yearly by date
    {"10 May at midnight asked then", byDate(5, 10, hm(0, 0)), at(2020, 1, 1), 0, at(2026, 5, 10), at(2026, 5, 10)},
    {"10 May at midnight asked a minute later", byDate(5, 10, hm(0, 0)), at(2020, 1, 1), 0, at(2026, 5, 10, 0, 1), at(2027, 5, 10)},
    {"10 May at 08:00 asked at midnight", byDate(5, 10, hm(8, 0)), at(2020, 1, 1), 0, at(2026, 5, 10), at(2026, 5, 10, 8)},
    {"the rule time drops its seconds", byDate(5, 10, DayCount::encodeTime(8, 0, 30)), at(2020, 1, 1), 0, at(2026, 5, 1), at(2026, 5, 10, 8)},
    {"29 February occurs on 28 February", byDate(2, 29, hm(9, 0)), at(2020, 1, 1), 0, at(2027, 3, 1), at(2028, 2, 28, 9)},
    {"a date that never exists gives none", byDate(4, 31, hm(9, 0)), at(2020, 1, 1), 0, at(2027, 3, 1), 0},
    {"no month gives none", byDate(0, 5, hm(9, 0)), at(2020, 1, 1), 0, at(2027, 3, 1), 0},
    // every N
    {"every 2 weeks from 1 March asked on 20 March", everyN(2, imWeeks), at(2026, 3, 1, 10), 0, at(2026, 3, 20), at(2026, 3, 29, 10)},
    {"every 3 days lands on the step itself", everyN(3, imDays), at(2026, 3, 1, 10), 0, at(2026, 3, 7, 10), at(2026, 3, 7, 10)},
    {"every month from the 31st does not drift", everyN(1, imMonths), at(2026, 1, 31, 9), 0, at(2026, 3, 1), at(2026, 3, 31, 9)},
    {"every month from the 31st in February", everyN(1, imMonths), at(2026, 1, 31, 9), 0, at(2026, 2, 1), at(2026, 2, 28, 9)},
    {"every 5 months", everyN(5, imMonths), at(2026, 1, 15, 9), 0, at(2026, 6, 16), at(2026, 11, 15, 9)},
    {"every year from 29 February in a common year", everyN(1, imYears), at(2024, 2, 29, 9), 0, at(2027, 1, 1), at(2027, 2, 28, 9)},
    {"every year from 29 February in a leap year", everyN(1, imYears), at(2024, 2, 29, 9), 0, at(2028, 1, 1), at(2028, 2, 29, 9)},
    {"every day 50 years from the start", everyN(1, imDays), at(2000, 1, 1, 6), 0, at(2050, 1, 1, 7), at(2050, 1, 2, 6)},
    {"every month 50 years from the start", everyN(1, imMonths), at(2000, 1, 31, 6), 0, at(2050, 4, 1), at(2050, 4, 30, 6)},
    {"every N with interval 0 gives none", everyN(0, imDays), at(2026, 3, 1), 0, at(2026, 3, 5), 0},
    {"every N without a unit gives none", everyN(2, imNone), at(2026, 3, 1), 0, at(2026, 3, 5), 0},
    {"every N result after the final date is none", everyN(1, imWeeks), at(2026, 3, 1), at(2026, 3, 10), at(2026, 3, 9), 0},
    // no rule
    {"no rule gives none", TRecurrenceRule{}, at(2026, 3, 1), 0, at(2026, 3, 5), 0},
};

// Each row of kCases runs as its own test, and the row's description is printed when it fails.
class NextOccurrenceTable : public ::testing::TestWithParam<Case> {};

TEST_P(NextOccurrenceTable, Expected)
{
    const Case &c = GetParam();
    // Only the rule, the start and the final date come from the row; the schedule's end keeps its
    // default.
    Schedule s;
    s.rule = c.rule;
    s.start = c.start;
    s.finalDate = c.finalDate;
    // The answer must be exactly equal up to a few ulps, so any drift in the day and time
    // arithmetic fails the test.
    EXPECT_DOUBLE_EQ(NextOccurrence(s, c.asked), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Rules, NextOccurrenceTable, ::testing::ValuesIn(kCases));

// Builds a schedule with a rule and a start only; finalDate and end keep their defaults.
Schedule scheduleOf(TRecurrenceRule r, double start)
{
    Schedule s;
    s.rule = r;
    s.start = start;
    return s;
}

TEST(Repetition, OccurrencesBeforeEighteenNinetyNineKeepTheirOrder)
{
    // Negative day counts carry the time as a positive fraction.
    const Schedule s = scheduleOf(daily(hm(18, 0)), at(1890, 1, 1, 6));
    // The asked time lies before the 18:00 rule time on the same day, so the answer falls on that
    // day. Asking at 19:00 moves it to the next day.
    const double next = NextOccurrence(s, at(1890, 5, 3, 12));
    EXPECT_DOUBLE_EQ(next, at(1890, 5, 3, 18));
    EXPECT_DOUBLE_EQ(NextOccurrence(s, at(1890, 5, 3, 19)), at(1890, 5, 4, 18));
}

// A weekly rule with an empty pattern has no occurrences, so NextDate falls back to the rule's
// final date. With no rule at all, it gives the start.
TEST(Repetition, NextDateFallsBackToTheRuleFinalDate)
{
    Schedule s = scheduleOf(withFinal(weekly(0, hm(9, 0)), at(2026, 6, 1)), at(2026, 3, 1));
    EXPECT_DOUBLE_EQ(NextDate(s, at(2026, 4, 1)), at(2026, 6, 1));
    s.rule = TRecurrenceRule{};
    EXPECT_DOUBLE_EQ(NextDate(s, at(2026, 4, 1)), at(2026, 3, 1));
}

// Without a rule, an event is past from its start on. Once an end is set, it is past only from
// that end.
TEST(Repetition, PastTest)
{
    Schedule plain = scheduleOf(TRecurrenceRule{}, at(2026, 3, 1, 10));
    EXPECT_FALSE(IsPast(plain, at(2026, 3, 1, 9)));
    EXPECT_TRUE(IsPast(plain, at(2026, 3, 1, 10)));
    plain.end = at(2026, 3, 1, 12);
    EXPECT_FALSE(IsPast(plain, at(2026, 3, 1, 11)));
    EXPECT_TRUE(IsPast(plain, at(2026, 3, 1, 12)));

    Schedule rep = scheduleOf(weekly(kMon, hm(10, 0)), at(2026, 3, 1));
    EXPECT_FALSE(IsPast(rep, at(2030, 1, 1))) << "a rule without final date still has occurrences";
    // Today's occurrence began at 10:00 of a Monday: past for the rest of the
    // day, though next Monday's remains; not past before it or the next day.
    EXPECT_TRUE(IsPast(rep, at(2026, 3, 9, 11)));
    EXPECT_FALSE(IsPast(rep, at(2026, 3, 9, 9)));
    EXPECT_FALSE(IsPast(rep, at(2026, 3, 10, 0)));
    // With the rule ending before the next Monday, 09:00 is still before that day's 10:00
    // occurrence, but 11:00 leaves nothing to come.
    rep.rule.rrRfinalDate = at(2026, 3, 12);
    EXPECT_FALSE(IsPast(rep, at(2026, 3, 9, 9)));
    EXPECT_TRUE(IsPast(rep, at(2026, 3, 9, 11))) << "no occurrence left before the rule ends";
    rep.rule.rrRfinalDate = at(2026, 4, 1);
    // A day after the rule's final date, the event is past.
    EXPECT_TRUE(IsPast(rep, at(2026, 4, 2)));
}

// Every rule type reads alike: an occurrence that began earlier on the day
// asked makes the event past until midnight, also when later ones remain.
TEST(Repetition, PastForTheRestOfTheOccurrencesDayWhateverTheRule)
{
    struct Case {
        const char *name;
        TRecurrenceRule rule;
        double start;
        double occurrence; // a day with an occurrence at 10:00
    };
    const Case cases[] = {
        {"daily", daily(hm(10, 0)), at(2026, 3, 1, 10), at(2027, 3, 9, 10)},
        {"weekly", weekly(kTue, hm(10, 0)), at(2026, 3, 3, 10), at(2027, 3, 9, 10)},
        {"monthly", monthly(kAllMonths, hm(10, 0)), at(2026, 1, 9, 10), at(2027, 3, 9, 10)},
        {"yearly by week", byWeek(2, kTue, kMar), at(2026, 3, 10, 10), at(2027, 3, 9, 10)},
        {"yearly by date", byDate(3, 9, hm(10, 0)), at(2026, 3, 9, 10), at(2027, 3, 9, 10)},
        {"every 7 days", everyN(7, 1), at(2027, 3, 2, 10), at(2027, 3, 9, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Schedule s = scheduleOf(c.rule, c.start);
        // Flooring the occurrence gives that day's midnight, from which the other asked times are
        // built.
        const double day = std::floor(c.occurrence);
        EXPECT_FALSE(IsPast(s, day + hm(9, 0))) << "before the day's occurrence";
        EXPECT_FALSE(IsPast(s, c.occurrence)) << "at its start";
        EXPECT_TRUE(IsPast(s, day + hm(11, 0))) << "after it, on its day";
        EXPECT_TRUE(IsPast(s, day + hm(23, 59)));
        EXPECT_FALSE(IsPast(s, day + 1)) << "from the next midnight on, the next one counts";
    }
}

TEST(Repetition, RuleTimesCompareInWholeMilliseconds)
{
    // Asked exactly at the rule time, every day gives that day, whatever bits
    // the sum of day and time happens to round to.
    const Schedule d = scheduleOf(daily(hm(10, 15)), at(1990, 1, 1, 8));
    // The weekly rule uses the kWeekBits pattern, so every asked day is checked against both rule
    // types.
    const Schedule w = scheduleOf(weekly(kWeekBits, hm(10, 15)), at(1990, 1, 1, 8));
    int dailyWrong = 0, weeklyWrong = 0;
    // Runs 20000 consecutive days from the start date. Mismatches are counted instead of stopping
    // at the first, so a failure shows how many days round wrongly.
    for (int i = 0; i < 20000; ++i) {
        const double asked = DayCount::combine(DayCount::encodeDate(1990, 1, 1) + i, hm(10, 15));
        // Compared with != because the answer must be the exact double that was asked.
        dailyWrong += NextOccurrence(d, asked) != asked;
        weeklyWrong += NextOccurrence(w, asked) != asked;
    }
    EXPECT_EQ(dailyWrong, 0);
    EXPECT_EQ(weeklyWrong, 0);
}

TEST(Repetition, MonthlyTakesTheStartOffsetInTheAskedMonth)
{
    // The month asked in keeps the start's day and time of day; the months
    // after it take the start's day at the rule time.
    const Schedule s = scheduleOf(monthly(kAllMonths, hm(14, 0)), at(2026, 1, 15, 10));
    // In the asked month, the start's 10:00 is used rather than the rule's 14:00.
    EXPECT_DOUBLE_EQ(NextOccurrence(s, at(2026, 6, 1)), at(2026, 6, 15, 10));
    EXPECT_DOUBLE_EQ(NextOccurrence(s, at(2026, 6, 15, 10)), at(2026, 6, 15, 10));
    // Once that month's occurrence has passed, the next month uses the rule time of 14:00.
    EXPECT_DOUBLE_EQ(NextOccurrence(s, at(2026, 6, 15, 10, 30)), at(2026, 7, 15, 14));
}

// AsksRule is true from the start up to the final date, excluding the final date itself.
TEST(Repetition, AsksRuleOnlyBetweenStartAndFinalDates)
{
    Schedule s = scheduleOf(byDate(2, 29, hm(9, 0)), at(2030, 1, 1));
    s.finalDate = at(2040, 1, 1);
    EXPECT_FALSE(AsksRule(s, at(2027, 1, 1))) << "before the start the answer is the start";
    EXPECT_TRUE(AsksRule(s, at(2030, 1, 1)));
    EXPECT_FALSE(AsksRule(s, at(2040, 1, 1)));
}

TEST(Repetition, LeapDayRuleIsStoredAsTwentyEighth)
{
    TRecurrenceRule r = byDate(2, 29, hm(9, 0));
    // Returns true when it changed day 29 to 28. The second call returns false because there is
    // nothing left to change.
    EXPECT_TRUE(NormalizeLeapDay(r));
    EXPECT_EQ(r.rrRCD, 28);
    EXPECT_FALSE(NormalizeLeapDay(r));
}

// LimitEnd caps an event's end by rule type. From a Sunday start at 10:00, the weekly cap is one
// day later, the monthly cap 28 days later and the yearly-by-date cap 365 days later. A daily end
// within the same day, every-N and no rule leave the end unchanged.
TEST(Repetition, EndLimitsByRuleType)
{
    const double start = at(2026, 3, 1, 10);
    EXPECT_DOUBLE_EQ(LimitEnd(rtWeekly, start, at(2026, 3, 5)), at(2026, 3, 2, 10));
    EXPECT_DOUBLE_EQ(LimitEnd(rtDaily, start, at(2026, 3, 1, 12)), at(2026, 3, 1, 12));
    EXPECT_DOUBLE_EQ(LimitEnd(rtMonthly, start, at(2026, 5, 1)), at(2026, 3, 29, 10));
    EXPECT_DOUBLE_EQ(LimitEnd(rtYearlyByDate, start, at(2028, 1, 1)), start + 365);
    EXPECT_DOUBLE_EQ(LimitEnd(rtEveryN, start, at(2028, 1, 1)), at(2028, 1, 1));
    EXPECT_DOUBLE_EQ(LimitEnd(rtNone, start, at(2028, 1, 1)), at(2028, 1, 1));
}

TEST(Repetition, DraggingAWeeklyMondayToThursday)
{
    Schedule s = scheduleOf(weekly(kMon, hm(10, 0)), at(2026, 3, 2, 10));
    // The arguments are the schedule, the new date and the occurrence being moved. The weekday bit
    // of the new date replaces the old one, and the rule time takes the new time of day.
    MoveToDate(s, at(2026, 3, 12, 15), at(2026, 3, 9, 10));
    EXPECT_EQ(s.rule.rrweekPattern, kThu);
    EXPECT_DOUBLE_EQ(s.rule.rrrTime, hm(15, 0));
    EXPECT_DOUBLE_EQ(s.start, at(2026, 3, 2, 10)) << "only a monthly rule moves the start";
}

TEST(Repetition, DraggingAMonthlyOccurrenceKeepsTheStartValid)
{
    Schedule s = scheduleOf(monthly(kAllMonths, hm(10, 0)), at(2026, 2, 10, 10));
    // The start moves to the target's day of the month in the start's own month. February has no
    // 31st, so the start becomes its last day, the 28th, keeping 10:00, while the rule time takes
    // 14:00.
    MoveToDate(s, at(2026, 3, 31, 14), at(2026, 3, 10, 10));
    EXPECT_DOUBLE_EQ(s.start, at(2026, 2, 28, 10));
    EXPECT_DOUBLE_EQ(s.rule.rrrTime, hm(14, 0));
    s.start = at(2026, 4, 10, 10);
    // April likewise has no 31st, so a start in April becomes the 30th.
    MoveToDate(s, at(2026, 5, 31, 14), at(2026, 5, 10, 10));
    EXPECT_DOUBLE_EQ(s.start, at(2026, 4, 30, 10));
}

TEST(Repetition, DraggingYearlyRules)
{
    Schedule w = scheduleOf(byWeek(2, kTue, kMar), at(2026, 3, 10, 10));
    // The target is the fifth Thursday of its month, so the week number becomes 5, the weekday
    // becomes Thursday and the month becomes April's bit.
    MoveToDate(w, at(2026, 4, 30), at(2026, 3, 10, 10)); // 30 April 2026: a Thursday
    EXPECT_EQ(w.rule.rrweekNo, 5);
    EXPECT_EQ(w.rule.rrweekPattern, kThu);
    EXPECT_EQ(w.rule.rrmonthPattern, 1 << 3);

    // A yearly-by-date rule takes the month and day of the target.
    Schedule d = scheduleOf(byDate(5, 10, 0), at(2026, 5, 10));
    MoveToDate(d, at(2026, 7, 4), at(2026, 5, 10));
    EXPECT_EQ(d.rule.rrRCM, 7);
    EXPECT_EQ(d.rule.rrRCD, 4);

    Schedule n = scheduleOf(everyN(2, imDays), at(2026, 5, 10));
    const TRecurrenceRule before = n.rule;
    MoveToDate(n, at(2026, 7, 4), at(2026, 5, 10));
    // An every-N rule is left unchanged by a move.
    EXPECT_EQ(n.rule, before);
}

// mode and level select how SnapDate rounds in to give out.
struct SnapCase {
    int mode;
    int level;
    double in;
    double out;
};

class SnapTable : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTable, Expected)
{
    const SnapCase &c = GetParam();
    EXPECT_DOUBLE_EQ(SnapDate(c.mode, c.in, c.level), c.out);
}

// In mode 0, level 1 rounds to the hour, level 2 to the half hour, levels 3, 5 and 9 to whole
// days, and level 10 leaves the time unchanged. Mode 1 at level 0 gives midnight for 11:00, and
// mode 2 leaves the time unchanged.
INSTANTIATE_TEST_SUITE_P(Snapping, SnapTable,
    ::testing::Values(SnapCase{0, 1, at(2026, 3, 1, 10, 15), at(2026, 3, 1, 10, 0)},
        SnapCase{0, 1, at(2026, 3, 1, 10, 45), at(2026, 3, 1, 11, 0)},
        SnapCase{0, 2, at(2026, 3, 1, 10, 44, 59), at(2026, 3, 1, 10, 30)},
        SnapCase{0, 1, at(2026, 3, 1, 23, 50), at(2026, 3, 2)},
        // Noon goes to the even day count: 1 March 2026 is day 46082.
        SnapCase{0, 3, at(2026, 3, 1, 12, 0), at(2026, 3, 1)},
        SnapCase{0, 9, at(2026, 3, 2, 12, 0), at(2026, 3, 3)},
        SnapCase{0, 5, at(2026, 3, 1, 13, 0), at(2026, 3, 2)},
        SnapCase{1, 0, at(2026, 3, 1, 11, 0), at(2026, 3, 1)},
        SnapCase{0, 10, at(2026, 3, 1, 11, 7), at(2026, 3, 1, 11, 7)},
        SnapCase{2, 1, at(2026, 3, 1, 11, 7), at(2026, 3, 1, 11, 7)}));

TEST(Repetition, WeekdayAndMonthBits)
{
    // WeekdayBit maps Sunday to bit 0 and Saturday to 1 << 6, and MonthBit maps December to 1 <<
    // 11.
    EXPECT_EQ(WeekdayBit(at(2026, 3, 1)), kSun);
    EXPECT_EQ(WeekdayBit(at(2026, 3, 7)), 1 << 6);
    EXPECT_EQ(MonthBit(at(2026, 12, 1)), 1 << 11);
    // OccurrenceInMonth counts how often the date's weekday has occurred in its month so far: the
    // 7th gives 1, the 8th gives 2 and the 29th gives 5.
    EXPECT_EQ(OccurrenceInMonth(at(2026, 3, 7)), 1);
    EXPECT_EQ(OccurrenceInMonth(at(2026, 3, 8)), 2);
    EXPECT_EQ(OccurrenceInMonth(at(2026, 3, 29)), 5);
}

} // namespace

namespace {

class RepeatedEventRule : public records_test::RecordsFixture {};

// The leap-day rule is only rewritten to the 28th when NextOccurrence actually consults it.
TEST_F(RepeatedEventRule, LeapDayRuleIsStoredOnlyWhenTheRuleIsAsked)
{
    TEventPrompt *e = make<TEventPrompt>(root(), "leap");
    e->StartDate = records_test::dt(2030, 2, 1, 9);
    e->rule = byDate(2, 29, hm(9, 0));
    // The asked date lies before the start, so the answer is the start and the rule is not
    // consulted.
    EXPECT_DOUBLE_EQ(e->NextOccurrence(records_test::dt(2027, 1, 1)), e->StartDate);
    EXPECT_EQ(e->rule.rrRCD, 29) << "the answer was the start: the rule stays";
    // A final date is set before asking after it, so the answer is none without consulting the
    // rule.
    e->FinalDate = records_test::dt(2031, 1, 1);
    EXPECT_DOUBLE_EQ(e->NextOccurrence(records_test::dt(2032, 1, 1)), 0);
    EXPECT_EQ(e->rule.rrRCD, 29) << "the answer was none after the final date";
    EXPECT_DOUBLE_EQ(e->NextOccurrence(records_test::dt(2030, 3, 1)), 0) << "28 February 2031 is after the final date";
    // This time the rule was consulted, so it now stores the 28th even though the answer was none.
    EXPECT_EQ(e->rule.rrRCD, 28);
}

} // namespace
